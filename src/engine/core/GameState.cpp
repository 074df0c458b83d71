/*
 * Defines the scene, quit, frame-count, save-folder, posting and settings globals, and registers a
 * reset that returns each to its declared starting value.
 */
#include "engine/core/GameState.h"

#include "engine/core/GlobalSave.h"
#include "platform/StateReset.h"

int g_SceneId = 0;
uint8_t g_QuitRequested = 0;
uint64_t g_FrameCount64 = 0;
std::u16string g_SaveFolder;
PostMessageFn g_PostTwitterMessage = nullptr;
stGlobalSave g_GlobalSave;

namespace {
void ResetGameState() {
    g_SceneId = 0;
    g_QuitRequested = 0;
    g_FrameCount64 = 0;
    g_SaveFolder.clear();
    g_PostTwitterMessage = nullptr;
    g_GlobalSave = stGlobalSave{};
}
REGISTER_STATE_RESET(ResetGameState);
}  // namespace
