/*
 * Runs the start-up scene as a small state machine over g_UpdaterScene: Wait polls the version
 * check, Launch shows the hand-over text and then starts the updater, and Leave keeps entering the
 * title. Each update runs the state's step, then counts the frame and draws. The counter is reset
 * on each state change, so every limit counts frames spent in the current state. The test hook
 * turns the wait into a blocking join of the check thread.
 */
#include "online/update/StartUpScene.h"

#include "engine/core/GameState.h"
#include "engine/draw/SceneDraw.h"
#include "engine/resources/FontSprite.h"
#include "menus/TitleServices.h"
#include "online/update/UpdaterHandOver.h"
#include "online/update/VersionCheck.h"
#include "platform/Log.h"
#include "platform/StateReset.h"

stUpdaterScene g_UpdaterScene;

namespace {
constexpr int kMaxWaitFrames = 180;
constexpr int kLaunchDelayFrames = 60;
constexpr int32_t kTextDepth = 100;
const char16_t kHandOverText[] = u"新しいバージョンがあります。アップデーターを起動します…";

bool g_waitsForCheck = false;

void ResetStartUpScene() {
    g_UpdaterScene = stUpdaterScene();
    g_waitsForCheck = false;
}
REGISTER_STATE_RESET(ResetStartUpScene);

void EnterTitle() {
    ResetTitle();
    g_SceneId = eSceneId::Title;
}

void GoToTitle() {
    g_UpdaterScene.state = eUpdaterState::Leave;
    g_UpdaterScene.frames = 0;
    EnterTitle();
}
}  // namespace

void SetStartUpSceneWaitsForCheck(bool on) {
    g_waitsForCheck = on;
}

void UpdateStartUpScene() {
    stUpdaterScene& scene = g_UpdaterScene;
    if (!scene.started) {
        scene.started = true;
        scene.state = eUpdaterState::Wait;
        scene.frames = 0;
        // With no update address there is no check to wait for, so the first frame already enters
        // the title.
        if (g_NoUpdateUrl) {
            EnterTitle();
            return;
        }
    }

    switch (scene.state) {
        case eUpdaterState::Wait: {
            if (g_waitsForCheck) StopVersionCheck();
            const bool ended = VersionCheckHasEnded();
            // The timeout is tested before the result, so on the frame the counter passes 180 a
            // check that has just ended is ignored. Counting from 0 on the first update, that is
            // the 182nd update.
            if (scene.frames > kMaxWaitFrames) {
                LogInfo("version check: no answer within %d frames; starting normally", kMaxWaitFrames);
                GoToTitle();
            } else if (ended) {
                if (!g_VersionCheckFailure.empty()) {
                    LogWarning("version check failed: %s; starting normally", g_VersionCheckFailure.c_str());
                }
                const uint64_t remote = g_RemoteVersion;
                // A failed fetch leaves the remote number at 0, which is never greater, so a
                // failure always leads to the title. E.g. installed 12 and published 13 starts the
                // updater.
                if (remote > g_LocalVersion) {
                    LogInfo("version check: version %llu is published (installed %llu); starting the updater",
                            static_cast<unsigned long long>(remote),
                            static_cast<unsigned long long>(g_LocalVersion));
                    scene.state = eUpdaterState::Launch;
                    scene.frames = 0;
                } else {
                    GoToTitle();
                }
            }
            break;
        }
        case eUpdaterState::Launch:
            if (scene.frames >= kLaunchDelayFrames) {
                if (StartUpdater()) {
                    LogInfo("the updater was started; the game ends to let it work");
                    g_QuitRequested = 1;
                } else {
                    // Quitting now would leave the player with neither game nor update.
                    LogError("the updater could not be started; starting normally");
                    GoToTitle();
                }
            }
            break;
        case eUpdaterState::Leave:
            EnterTitle();
            break;
    }
    ++scene.frames;
    DrawUpdaterFrame();
}

void DrawUpdaterFrame() {
    DrawSceneFrame(0xFF000000u, [] {
        // The window closes at the end of the hand-over: the player is told why.
        if (g_UpdaterScene.state == eUpdaterState::Launch) {
            Velmora::DrawFontText(0, kHandOverText, 40, 650, kTextDepth, 0xFFFFFFFFu);
        }
    });
}
