#include <cstdint>
#include <memory>
#include <vector>

#include "engine/files/SyncReadFile.h"
#include "platform/StateReset.h"
#include "stage/StageLoad.h"

namespace {

// Nothing is ever added: the file's header is read for its side effects on the file layer
// only. The list owns its entries and empties itself at exit.
std::vector<std::unique_ptr<CStageInfo>> g_stageList;

void ResetStageList() {
    g_stageList.clear();
}
REGISTER_STATE_RESET(ResetStageList);

}  // namespace

void InitStageList() {
    g_stageList.clear();
}

size_t StageListCount() {
    return g_stageList.size();
}

void LoadStageList() {
    Velmora::File::SyncReadFile file(u"mirabostage/stagelist.bin");
    if (!file.IsReady() || !file.IsOpen()) return;
    uint8_t header[8];
    file.Read(header, sizeof header);
}
