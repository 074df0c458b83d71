#include "shell/GameMain.h"

#include "engine/core/GameState.h"
#include "engine/draw/FrameFlags.h"
#include "platform/DxCore.h"
#include "shell/FramePacing.h"
#include "shell/LoopHooks.h"
#include "online/OnlineServices.h"
#include "shell/SceneStandIns.h"
#include "shell/StartUp.h"

void DispatchScene(int sceneId) {
    switch (sceneId) {
        case eSceneId::Title:
            UpdateTitle();
            break;
        case eSceneId::StageSelect:
            UpdateStageSelect();
            break;
        case eSceneId::Stage:
            UpdateStageScene();
            break;
        case eSceneId::StartUp:
            UpdateStartUpScene();
            break;
        default:
            break;
    }
}

void RunGameLoop(SceneDispatchFn dispatch) {
    while (!g_QuitRequested) {
        const int64_t passStart = DxGetMicroseconds();
        DxFlushTypedChars();
        if (DxPumpMessages() != 0) break;
        RunTaskListUpdate();
        g_LoopWorkTime = DxGetMicroseconds() - passStart;
        WaitFrame();
        RunInputUpdate();
        ++g_FrameCount64;
        RunPlayTimeCount();
        dispatch(g_SceneId);
    }
}

int GameMain() {
    StartUp();
    if (!InitApplication()) return 0;
    DxEnableDepthTest(0);
    DxEnableDepthWrite(0);
    // Every load from here on completes inside its call.
    DxSetAsyncLoading(0);
    SetupGameResources();
    g_FramePacingOn = 1;
    RunGameLoop();
    return 0;
}
