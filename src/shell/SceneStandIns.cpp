#include "shell/SceneStandIns.h"

#include "engine/draw/SceneDraw.h"

// Until the scenes themselves arrive, each one shows an empty frame.
namespace {
void DrawEmptyFrame() {
    DrawSceneFrame(0xFF000000u, [] {});
}
}  // namespace

void UpdateTitle() { DrawEmptyFrame(); }
void UpdateStageSelect() { DrawEmptyFrame(); }
void UpdateStageScene() { DrawEmptyFrame(); }
// The start-up scene resets the title before handing over to it.
void ResetTitle() {}
