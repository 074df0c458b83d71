#include "engine/resources/HandleCache.h"

#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index_container.hpp>
#include <mutex>
#include <vector>

#include "platform/StateReset.h"

namespace Velmora {
namespace Resource {

namespace {
namespace bmi = boost::multi_index;

struct ByName {};
struct ByHandle {};

using HandleTable = bmi::multi_index_container<
    CachedHandle,
    bmi::indexed_by<
        bmi::hashed_unique<bmi::tag<ByName>, bmi::member<CachedHandle, std::u16string, &CachedHandle::name>>,
        bmi::hashed_unique<bmi::tag<ByHandle>, bmi::member<CachedHandle, int32_t, &CachedHandle::handle>>>>;

// Plain mutex: loaders and deleters run under it and must not call back into the cache.
std::mutex g_HandleCacheLock;
// Never destroyed: fonts and images may still release into it while exit() runs.
HandleTable& g_HandleCache = *new HandleTable;

void ResetHandleCache() {
    std::lock_guard<std::mutex> lock(g_HandleCacheLock);
    g_HandleCache.clear();
}
REGISTER_STATE_RESET(ResetHandleCache);
}  // namespace

int32_t LoadCachedHandle(const HandleLoader& loader, const HandleDeleter& deleter,
                         const std::u16string& name) {
    std::lock_guard<std::mutex> lock(g_HandleCacheLock);
    auto& byName = g_HandleCache.get<ByName>();
    auto it = byName.find(name);
    if (it != byName.end()) {
        byName.modify(it, [](CachedHandle& e) { ++e.count; });
        return it->handle;
    }
    const int32_t handle = loader ? loader(name) : -1;
    if (handle == -1) return -1;
    auto inserted = g_HandleCache.insert(CachedHandle{handle, name, 1, deleter});
    if (!inserted.second) {
        // The library gave out a handle that is already cached under another name:
        // count it there rather than losing track of a reference.
        auto& byHandle = g_HandleCache.get<ByHandle>();
        auto same = byHandle.find(handle);
        if (same != byHandle.end()) byHandle.modify(same, [](CachedHandle& e) { ++e.count; });
    }
    return handle;
}

int32_t ReleaseCachedHandle(int32_t handle) {
    std::lock_guard<std::mutex> lock(g_HandleCacheLock);
    auto& byHandle = g_HandleCache.get<ByHandle>();
    auto it = byHandle.find(handle);
    if (it == byHandle.end()) return -1;
    if (it->count - 1 > 0) {
        byHandle.modify(it, [](CachedHandle& e) { --e.count; });
        return 0;
    }
    HandleDeleter deleter = it->deleter;
    const int32_t result = deleter ? deleter(handle) : 0;
    byHandle.erase(it);
    return result;
}

int32_t CachedHandleCount(int32_t handle) {
    std::lock_guard<std::mutex> lock(g_HandleCacheLock);
    auto& byHandle = g_HandleCache.get<ByHandle>();
    auto it = byHandle.find(handle);
    return it == byHandle.end() ? 0 : it->count;
}

}  // namespace Resource
}  // namespace Velmora
