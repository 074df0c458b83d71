#include "engine/resources/AsyncLoader.h"

#include "platform/StateReset.h"

namespace Velmora {
namespace Resource {

// Never destroyed: exit() may come from inside a library at any moment, and the destructor
// would reach tables of other files that may already be gone.
std::vector<std::shared_ptr<IAsyncLoader>>& g_TaskList = *new std::vector<std::shared_ptr<IAsyncLoader>>;

namespace {
void ResetTaskList() {
    g_TaskList.clear();
}
REGISTER_STATE_RESET(ResetTaskList);
}  // namespace

void AddTask(std::shared_ptr<IAsyncLoader> loader) {
    if (loader) g_TaskList.push_back(std::move(loader));
}

void UpdateTaskList() {
    for (size_t i = 0; i < g_TaskList.size();) {
        // Hold a reference: a loader's callback may add tasks and reallocate the list.
        std::shared_ptr<IAsyncLoader> loader = g_TaskList[i];
        loader->Update();
        if (loader->GetState() != -1) {
            g_TaskList.erase(g_TaskList.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace Resource
}  // namespace Velmora
