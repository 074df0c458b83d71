#include "stage/StageScene.h"

#include <algorithm>

#include "engine/core/GameState.h"
#include "engine/core/GlobalSave.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/Wipe.h"
#include "engine/input/Input.h"
#include "engine/math/Convert.h"
#include "engine/math/Random.h"
#include "engine/resources/ImageGroupLoad.h"
#include "engine/sound/SoundHandles.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/CameraRoute.h"
#include "stage/CharacterManager.h"
#include "stage/EventVoices.h"
#include "stage/ObjectKinds.h"
#include "stage/Player.h"
#include "stage/StageCallouts.h"
#include "stage/StageDraw.h"
#include "stage/StageLoad.h"
#include "stage/StageMusic.h"
#include "stage/StageStates.h"
#include "stage/StageStatus.h"
#include "stage/SurvivalWaves.h"

namespace {
constexpr int kStartStateFrames = 50;
constexpr int kLevelFrameLimit = 3600;

// Frames the preload wait has lasted; the wait gives up on unfinished items after a limit.
int g_preloadWaitFrames = 0;

void ResetStageScene() {
    g_preloadWaitFrames = 0;
}
REGISTER_STATE_RESET(ResetStageScene);

bool BossActive(const std::unique_ptr<cBossBase>& boss) {
    return boss && boss->active;
}

// A boss that has finished stays in its slot until the next boss replaces it, often many
// levels later. It fights no more, so it must not keep the frame limit from ending the levels
// that follow: a special wave's two unopened chests would hold the run forever.
bool BossInPlay(const std::unique_ptr<cBossBase>& boss) {
    return boss && !boss->finished;
}

// Every 1 in the roll-up is unsigned and each step compares against the score as already
// raised, so the displayed score slows down as it nears the target.
void RollUpScore() {
    uint64_t displayed = g_Score.displayed;
    const uint64_t target = g_Score.target;
    if (displayed < target) displayed += 1;
    if (target > displayed + 30) displayed += 10;
    if (target > displayed + 100) displayed += 20;
    if (target > displayed + 1000) displayed += 150;
    if (target > displayed + 10000) displayed += 1200;
    if (target > displayed + 100000) displayed += 11100;
    displayed = std::min<uint64_t>(displayed, target);
    displayed = std::min<uint64_t>(displayed, kScoreCap);
    g_Score.displayed = static_cast<uint32_t>(displayed);
    g_Score.target = std::min(g_Score.target, kScoreCap);
}

// The level ends once its budget is spent and nothing that counts is left: scroll points,
// tutorial signs and shielded objects never count; a living boss counts once per listed object.
// A sign stays active for good and nothing removes it, so counting it would hold every level
// of a stage with signs open until the time limit.
void CheckLevelEnd() {
    stStageStatus& s = g_StageStatus;
    if (s.spawnBudget > 0) return;
    ++s.levelFrames;
    const auto& objects = g_CharacterManager.mapObjects;
    int count = 0;
    for (const auto& o : objects) {
        if (o->active && !o->shielded && o->kind != kScrollPointKind && o->kind != kTutorialSignKind) ++count;
        if (BossActive(g_CurrentBoss)) ++count;
        if (BossActive(g_SecondBoss)) ++count;
    }
    const bool timeUp =
        s.levelFrames >= kLevelFrameLimit && !BossInPlay(g_CurrentBoss) && !BossInPlay(g_SecondBoss);
    if (objects.empty() || count <= 0 || timeUp) AdvanceWave();
}

void RunPlayFrame() {
    stStageStatus& s = g_StageStatus;
    CountDownStageTimers();
    ++s.playFrames;
    RollUpScore();
    if (s.hitStop > 0) --s.hitStop;
    if (s.forcedGameOver) return;
    if (g_InputState[0].pressed & Button::MENU) {
        s.stateFrames = 0;
        s.state = StageStateNum::Pause;
        ResetPauseMenu();
        PlaySe(g_SeMenuopen);
    }
    if (s.hitStop > 0) return;
    if (!s.wavesHeld) {
        UpdateSurvivalWaves();
        CheckLevelEnd();
    }
    g_Player.Move();
    UpdateMapObjects();
    g_Player.Update();
    UpdateScrollRoute();
    UpdateCameraFollow();
    g_CharacterManager.UpdateMapObjectsAI();
    g_CharacterManager.MovePlayerBullets();
    if (BossActive(g_CurrentBoss)) {
        g_CurrentBoss->Update();
        g_CurrentBoss->TrackStock();
    }
    if (BossActive(g_SecondBoss)) {
        g_SecondBoss->Update();
        g_SecondBoss->TrackStock();
    }
    g_Player.BeginHitFrame();
    g_Player.UpdateHitsAndBounds();
    g_Player.ProcessEnemyBulletContacts();
    g_CharacterManager.CollideMapObjects();
    g_CharacterManager.CollideEnemyBullets();
    g_CharacterManager.UpdatePlayerBullets();
    g_CharacterManager.CollideJems();
    if (BossActive(g_CurrentBoss)) g_CurrentBoss->Collide();
    if (BossActive(g_SecondBoss)) g_SecondBoss->Collide();
    if (s.hitStop <= 0) g_Player.PushHistory();
    g_CharacterManager.StepMapObjects();
    if (BossActive(g_CurrentBoss)) g_CurrentBoss->KnockBack();
    if (BossActive(g_SecondBoss)) g_SecondBoss->KnockBack();
}

// Each test reads the state anew, so a state entered by an earlier step runs this frame.
void RunStateStep() {
    stStageStatus& s = g_StageStatus;
    if (s.state == StageStateNum::ToStageSelect) LeaveToStageSelect();
    if (s.state == StageStateNum::ToTitle) UpdateToTitle();
    if (s.state == StageStateNum::Pause) UpdatePauseMenu();
    if (s.state == StageStateNum::StageClear) {
        UpdateScreenShake();
        UpdateStageClear();
    }
    if (s.state == StageStateNum::Talk) UpdateTalkState();
    if (s.state == StageStateNum::Result) {
        UpdateStageResult();
    } else if (s.state == StageStateNum::OutOfLives) {
        UpdateOutOfLives();
    }
}

// Failed items count as done; an item that never finishes is given up after a limit, so a
// stuck load cannot hold the scene (undrawn) for ever.
bool WaitForPreload() {
    stStageStatus& s = g_StageStatus;
    if (s.preloadDone) return true;
    // Both lists are polled every frame (no short cut), so each makes progress.
    const bool imagesLoaded = g_StagePreloadList.IsLoaded();
    const bool backgroundLoaded = g_StageBackgroundList.IsLoaded();
    if (!imagesLoaded || !backgroundLoaded) {
        if (++g_preloadWaitFrames < kPreloadWaitLimit) return false;
        for (auto* list : {&g_StagePreloadList, &g_StageBackgroundList}) {
            for (size_t i = 0; i < list->Size(); ++i) {
                if (!list->At(i).Poll()) {
                    LogError(
                        "stage preload: item %zu of %s still loading after %d frames; going on without it", i,
                        list == &g_StagePreloadList ? "the images" : "the background", kPreloadWaitLimit);
                }
            }
        }
    }
    g_preloadWaitFrames = 0;
    s.preloadDone = 1;
    return true;
}

void ReturnToTitle() {
    stStageStatus& s = g_StageStatus;
    s.pauseMenu.cursor = 0;
    s.pauseMenu.frames = 0;
    g_StageCallouts.writeSaveData();
    EndStage();
    g_SceneId = eSceneId::Title;
    g_StageCallouts.resetTitle();
}
}  // namespace

void UpdateStageScene() {
    stStageStatus& s = g_StageStatus;
    if (!WaitForPreload()) return;
    ++s.stateFrames;
    if (s.state == StageStateNum::Start) {
        if (s.stateFrames >= kStartStateFrames) {
            s.state = StageStateNum::Play;
            s.stateFrames = 0;
        }
    } else {
        if (s.state == StageStateNum::Play) RunPlayFrame();
        RunStateStep();
    }
    CompactMapObjects();
    // The forced game over ends once, on the frame its count reaches the limit.
    if (s.forcedGameOver) {
        ++s.forcedGameOverFrames;
        if (s.forcedGameOverFrames == kForcedGameOverFrames) {
            g_StageCallouts.writeSaveData();
            s.state = StageStateNum::Result;
            s.stateFrames = 0;
        }
    }
    DrawStageScene();
    if (s.returnToTitle) ReturnToTitle();
}
