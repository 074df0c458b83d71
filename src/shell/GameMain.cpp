#include "shell/GameMain.h"

#include "engine/core/GameState.h"
#include "engine/draw/FrameFlags.h"
#include "platform/DxCore.h"
#include "platform/DxExit.h"
#include "shell/FramePacing.h"
#include "engine/input/Input.h"
#include "engine/resources/AsyncLoader.h"
#include "online/RankingScreen.h"
#include "online/update/StartUpScene.h"
#include "online/update/VersionCheck.h"
#include "engine/resources/FontSprite.h"
#include "engine/resources/ImageGroupLoad.h"
#include "menus/TitleServices.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "save/KeyMap.h"
#include "save/SaveDataFile.h"
#include "save/GlobalSaveFile.h"
#include "stage/StageServices.h"
#include "talk/ADVManager.h"
#include "shell/StartUp.h"

namespace {
bool g_titleShown = false;

void ResetGameMain() {
    g_titleShown = false;
}
REGISTER_STATE_RESET(ResetGameMain);
}  // namespace

void DispatchScene(int sceneId) {
    switch (sceneId) {
        case eSceneId::Title:
            UpdateTitle();
            // Scripts that drive the real binary (CI's start-and-stop run) wait for this.
            if (!g_titleShown) LogInfo("the title shows");
            g_titleShown = true;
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
        Velmora::Resource::UpdateTaskList();
        g_LoopWorkTime = DxGetMicroseconds() - passStart;
        WaitFrame();
        UpdateInput();
        ++g_FrameCount64;
        CountPlayTime();
        dispatch(g_SceneId);
    }
}

namespace {
SceneDispatchFn g_gameMainDispatch = DispatchScene;

void ResetGameMainDispatch() {
    g_gameMainDispatch = DispatchScene;
}
REGISTER_STATE_RESET(ResetGameMainDispatch);

// Each shutdown step is logged, so that a maintainer (and the tests) can see the order.
void ShutdownStep(const char* name) {
    LogInfo("shutdown: %s", name);
}

void WritePlayerFiles() {
    WriteGlobalSave();
    WriteSaveData();
    WriteKeyMap();
}
}  // namespace

void SetGameMainDispatch(SceneDispatchFn dispatch) {
    g_gameMainDispatch = dispatch ? dispatch : DispatchScene;
}

int GameMain() {
    const bool carryOn = StartUp();
    if (!carryOn) {
        StopVersionCheck();
        return 0;
    }
    if (!InitApplication()) {
        StopVersionCheck();
        LogError("the game cannot run without its window and renderer: %s", DxInitFailureReason().c_str());
        return 1;
    }
    if (!CheckStartUpFiles()) {
        StopVersionCheck();
        return 1;
    }
    DxEnableDepthTest(0);
    DxEnableDepthWrite(0);
    // Every load from here on completes inside its call.
    DxSetAsyncLoading(0);
    SetupGameResources();
    g_FramePacingOn = 1;
    // From here the player's files are loaded: a library that ends the process (Xlib on a
    // lost display) must not lose them.
    DxSetExitHook(&WritePlayerFiles);
    RunGameLoop(g_gameMainDispatch);
    DxSetExitHook(nullptr);
    // However the loop ended (a signal, the window, the title's exit), scripts that still run
    // at shutdown (the talk scripts' finalisers) see the game quitting and stop at once.
    DxRequestQuit();

    ShutdownStep("WriteGlobalSave");
    WriteGlobalSave();
    ShutdownStep("WriteSaveData");
    WriteSaveData();
    ShutdownStep("ClearTitleLoadList");
    g_TitleLoadList.Clear();
    ShutdownStep("ReleaseImageGroups0to69");
    for (int slot = 0; slot < 70; ++slot) ReleaseImageGroup(GetImageGroup(slot));
    ShutdownStep("DeleteMapObjects");
    DeleteMapObjects();
    DeleteEffectRing();
    ShutdownStep("ReleaseGameSounds");
    ReleaseGameSounds();
    ShutdownStep("FinalizeTalk");
    // Before the sound engine, the mixer and the image table go: the manager holds voices,
    // fonts and images of theirs.
    ADVManager::Destroy();
    ShutdownStep("WriteKeyMap");
    WriteKeyMap();
    ShutdownStep("DeleteFonts0and2");
    Velmora::g_FontSprites[0].reset();
    Velmora::g_FontSprites[2].reset();
    // The clients' destructors wait for a request still running; their time caps bound that.
    DestroyRankingScreen();
    StopVersionCheck();
    return 0;
}
