/*
 * Runs a stage's life outside its frame loop: queueing its image groups, starting or restarting a
 * run, advancing waves and ranks, and leaving to the title or the stage select. StartStage resets
 * the shared g_StageStatus, clears the old objects, loads the stage and routes the camera, then
 * picks Play or, for a stage that cannot be played, ToTitle. AdvanceWave changes the level, rank,
 * spawn budget, music and special-wave draw. EndStage clears the objects and voices and writes the
 * save on either way out.
 */
#include <algorithm>

#include "engine/core/GameState.h"
#include "engine/core/GlobalSave.h"
#include "engine/core/ResultRanking.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/ImageGroup.h"
#include "engine/draw/Wipe.h"
#include "engine/input/Input.h"
#include "engine/math/Convert.h"
#include "engine/math/Random.h"
#include "engine/resources/ImageGroupLoad.h"
#include "engine/sound/SoundHandles.h"
#include "platform/Log.h"
#include "stage/Camera.h"
#include "stage/CameraRoute.h"
#include "stage/CharacterManager.h"
#include "stage/DrawLayers.h"
#include "stage/EventVoices.h"
#include "stage/Player.h"
#include "stage/StageCallouts.h"
#include "stage/StageDraw.h"
#include "stage/StageLoad.h"
#include "stage/StageMusic.h"
#include "stage/StageScene.h"
#include "stage/StageStates.h"
#include "stage/StageStatus.h"

namespace {
constexpr int kToTitleFrames = 240;
constexpr int kLevelsPerRank = 5;
constexpr int kBossMusic = 21;
constexpr int kSpecialWaveOdds = 257;
constexpr int kLevelCaptionEffect = 116;
constexpr int kRankUpCaptionEffect = 117;
constexpr float kCaptionOffsetX = -600.0f;
constexpr float kCaptionOffsetY = 340.0f;
constexpr int kCheckpointKind = 209;
constexpr int kScrollBranchKind = 226;
constexpr int kCheckpointInvincibleFrames = 30;
constexpr float kScreenWidth = 1280.0f;
constexpr float kScreenHeight = 720.0f;

// Captions appear at a fixed offset from the camera's scroll position.
void SpawnCaption(int effectKind) {
    g_CharacterManager.CreateEffect(g_Camera.scrollX + kCaptionOffsetX, g_Camera.scrollY + kCaptionOffsetY,
                                    effectKind, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

struct stStageImage {
    int group;
    const char16_t* path;
    int blendId;
};
constexpr stStageImage kStageImages[] = {
    {kHudImageGroup, u"img/system/main_set_Sorban.png", 1},
    {kGaugeImageGroup, u"img/system/main_system_gage.png", 1},
    {kPortraitImageGroup, u"img/system/mainsystem_pomeri.png", 1},
    {kGameOverImageGroup, u"img/system/gameover.png", 1},
    {kClearImageGroup, u"img/system/stageclear_set.png", 1},
    {kStageResultImageGroup, u"img/system/stageresult.png", 1},
    {kMapChipImageGroup, u"img/dot/mapchip.png", 1},
    {kStageAddEffectImageGroup, u"img/addeffect.png", 2},
    {kEnemyBulletImageGroup, u"img/dot/enemybullet.png", 1},
    {kCharacterIconImageGroup, u"img/dot/charactericon.png", 1},
    {kEnemyImageGroup, u"img/dot/enemy_set.png", 1},
    {kWorld1EnemyImageGroup, u"img/dot/world1enemy.png", 1},
    {kObjectImageGroup, u"img/dot/object.png", 1},
    {kStaffrollImageGroup, u"img/dot/staffset.png", 1},
    {kTutorialImageGroup, u"img/system/tutorial.png", 1},
};

int Slot() {
    return g_CurrentSlot;
}

void ClearPopupRing(stStageStatus& s) {
    for (int i = 0; i < kHudPopupCount; ++i) {
        s.popupValue[i] = 0;
        s.popupMultiplier[i] = 0.0f;
        s.popupAge[i] = 0;
        s.popupHeight[i] = s.popupStartHeight;
    }
}

void ZeroPauseMenu(stStageStatus& s) {
    s.pauseMenu.cursor = 0;
    s.pauseMenu.frames = 0;
}
}  // namespace

void CountDownStageTimers() {
    // Each sound-effect cooldown drops by one per call and stops at 0.
    for (int& c : g_SeCooldown) {
        if (c > 0) --c;
    }
}

void LoadStageImages() {
    // Marked not done before the groups are queued into the shared preload list, with the additive
    // effects using blend id 2.
    g_StageStatus.preloadDone = 0;
    for (const stStageImage& image : kStageImages) {
        LoadImageGroupAsync(g_StagePreloadList, image.path, GetImageGroup(image.group), image.blendId);
    }
}

void StartStage() {
    stStageStatus& s = g_StageStatus;
    ResetPlayerForStage();
    ResetPauseMenu();

    // The level and the checkpoint flag are not reset here, so a retry keeps them; only the
    // attempt's counters start again.
    ++s.tries;
    s.wavePattern = 0;
    s.waveAngle = 0;
    s.waveSweepAngle = 0;
    s.waveSpawnX = 0.0f;
    s.waveSpawnY = 0.0f;
    s.waveColumnX = 0.0f;
    s.waveRoll = 0;
    s.directorCounter = 0;
    s.levelFrames = 0;
    s.playFrames = 0;
    s.levelsSinceRankUp = 0;
    s.sharePosted = 0;
    s.popupCursor = 0;
    s.damageCount = 0;
    s.forcedGameOver = 0;
    s.forcedGameOverFrames = 0;
    g_Score.displayed = 0;
    s.hitStop = 0;
    s.maxRank = 1;
    s.rank = 1;
    s.waveAnchorX = 1020.0f;
    s.waveAnchorY = 1020.0f;
    // The first budget follows the level carried into the run: level 0 gives (0 + 2) * 5 = 10.
    s.spawnBudget = (s.level + 2) * 5;
    s.specialWaveChance = 1;
    // A retry in the middle of a conversation must not leave the banner held: later
    // conversations would wait for it and her voice lines would stay silent.
    s.talkBannerShown = 0;
    s.talkBannerSpeakerRow = 0;
    s.talkBannerAlpha = 0;
    s.talkBannerTextAlpha = 0;
    s.eventVoiceFlag = 0;
    g_GlobalSave.m_StageStartCount = SaturatingIncrement(g_GlobalSave.m_StageStartCount);

    ClearStageObjects();
    const bool loaded = LoadStage();
    g_CharacterManager.ResetPlayerBullets();
    // The camera route is set up even when the stage failed to load; both results then decide the
    // refusal reason.
    const bool routed = InitCameraFromScrollPoint();
    s.stageRefused = !loaded ? kStageFileRefused : !routed ? kStageWithoutRouteStart : kStagePlayable;
    if (loaded && !routed) {
        LogError("stage %d_%d has no point 0 on its scroll route: the run ends", g_StageSelect.world,
                 g_StageSelect.stage);
    }

    // A run that reached a checkpoint resumes there and no longer counts as undamaged.
    if (s.checkpointReached) {
        s.noDamage = 0;
        RestartAtCheckpoint();
    } else {
        s.noDamage = 1;
    }

    s.clearStep = 0;
    s.clearMusicFrames = 0;
    s.outOfLivesFrames = 0;
    s.outOfLivesStep = 0;
    s.pauseMenu.cursor = 0;
    s.resultFrames = 0;
    s.stateFrames = 0;
    g_Score.displayed = 0;
    g_Score.target = 0;
    s.clearBonus = 0;
    s.returnToTitle = 0;
    for (int& f : s.gemFlash) f = 0;
    ClearPopupRing(s);
    g_StageBackground.frameCounter = 0;
    g_WipeManager.WipeSet(cWipeManager::None);

    // A stage that cannot be played still starts (it counts, its map is reset), then leaves at
    // once through the way back to the title, which records no ranking row and says why.
    s.state = s.stageRefused ? StageStateNum::ToTitle : StageStateNum::Play;
    const int world = g_StageSelect.world;
    const int stage = g_StageSelect.stage;
    // The best score and the start count are read and written for the current slot, world and
    // stage; the slot is marked used only when it is a save slot.
    s.bestScore = ReadStageEntry(g_SaveData.m_StageBestScore, Slot(), world, stage);
    WriteStageEntry(g_SaveData.m_StageStarts, Slot(), world, stage,
                    SaturatingIncrement(ReadStageEntry(g_SaveData.m_StageStarts, Slot(), world, stage)));
    if (IsSaveSlot(Slot())) g_SaveData.m_Used[Slot()] = 1;

    if (!s.stageRefused) SpawnCaption(kLevelCaptionEffect);
}

void RestartAtCheckpoint() {
    // Assigning through the base class copies the saved route state and leaves the checkpoint
    // record itself in place.
    static_cast<stScrollRouteState&>(g_ScrollRoute) = g_ScrollRoute.checkpoint;
    g_Camera.scrollX = g_Camera.checkpointScrollX;
    g_Camera.scrollY = g_Camera.checkpointScrollY;
    g_Player.posX = g_Player.checkpointX;
    g_Player.posY = g_Player.checkpointY;
    // SetPosition takes whole pixels, so the restored position is truncated.
    g_Player.SetPosition(static_cast<int>(g_Player.posX), static_cast<int>(g_Player.posY));
    g_Player.invincibleTimer = kCheckpointInvincibleFrames;

    // The heroine must not restart inside enemies: whatever is in view goes, except the
    // checkpoint itself and the route's markers.
    const float left = g_Camera.scrollX;
    // The cleared band stops short of the HUD: with scrollX 2000 and a HUD 256 wide, objects with
    // x from 2000 up to 3024 go.
    const float right = g_Camera.scrollX + kScreenWidth - static_cast<float>(g_StageStatus.hudWidth);
    for (auto& o : g_CharacterManager.mapObjects) {
        if (o->factoryKind == kCheckpointKind || o->kind == kScrollPointKind ||
            o->kind == kScrollBranchKind) {
            continue;
        }
        const float half = static_cast<float>(o->halfHeight);
        const bool inX = o->x >= left && o->x < right;
        // Vertically, the band is widened by each object's half height, so an object just above or
        // below the screen edge goes too.
        const bool inY = o->y >= g_Camera.scrollY - half && o->y < g_Camera.scrollY + kScreenHeight + half;
        if (inX && inY) o->finished = true;
    }
}

void EndStage() {
    ClearStageObjects();
    InitCameraFromScrollPoint();
    g_StageCallouts.writeSaveData();
    g_EventVoiceLoadList.Clear();
    ForgetEventVoices();
}

void AdvanceWave() {
    stStageStatus& s = g_StageStatus;
    ++s.level;
    if (IsSaveSlot(Slot()) && g_SaveData.m_BestLevel[Slot()] < s.level)
        g_SaveData.m_BestLevel[Slot()] = s.level;
    // The ranking's level column has 20 entries while its result count keeps growing.
    const int row = g_ResultRanking.m_Count;
    // Rows past the column's end are skipped, so the count can exceed the column without writing
    // out of range.
    if (row >= 0 && row < kRankingEntries) {
        g_ResultRanking.m_Level[row] = SaturatingIncrement(g_ResultRanking.m_Level[row]);
    }

    // Every fifth level raises the rank; maxRank keeps the run's highest rank for the result
    // board.
    if (++s.levelsSinceRankUp >= kLevelsPerRank) {
        ++s.rank;
        s.levelsSinceRankUp = 0;
        s.maxRank = std::max(s.maxRank, s.rank);
        SpawnCaption(kRankUpCaptionEffect);
    }

    s.levelFrames = 0;
    s.directorCounter = -60;
    // The budget grows with rank and level: rank 2 at level 11 gives (16 - 6 + 11) * 5 = 105.
    s.spawnBudget = (s.rank * 8 - 6 + s.level) * 5;

    // Levels 10, 20, … switch to the boss music, and each level after them (11, 21, …) switches
    // back to one of the four world themes, picked at random.
    if (s.level % 10 == 0) {
        PlayBgm(kBossMusic);
    } else if (s.level % 10 == 1 && s.level > 10) {
        PlayBgm(1 + static_cast<int>((GenRand() / 2) % 4));
    }

    // The draw is skipped on boss levels, so a special ninth level keeps its flag into the
    // tenth (which then brings chests).
    if (s.level % 10 != 0) {
        // r takes one of 257 values, and the wave is special when r is at most the chance; a
        // chance of 1 wins on 2 of them, and the chance grows by one for each level without a
        // special wave.
        const int r = static_cast<int>((GenRand() / 2) % kSpecialWaveOdds);
        if (r <= s.specialWaveChance) {
            s.specialWave = 1;
            PlaySe(g_SeSecretmoon);
        } else {
            s.specialWave = 0;
            PlaySe(g_SeMagicget);
        }
    }
    if (s.specialWave == 1) {
        // After a special wave the chance falls to 0, which still leaves r = 0 as a win.
        s.specialWaveChance = 0;
    } else {
        ++s.specialWaveChance;
    }

    SpawnCaption(kLevelCaptionEffect);
}

void UpdateTalkState() {
    stStageStatus& s = g_StageStatus;
    // Creates and updates the conversation each frame; when it finishes, it is reset and play
    // resumes with the state's frame count at 0.
    g_StageCallouts.advCreate();
    g_StageCallouts.advUpdate();
    if (g_StageCallouts.advIsFinished()) {
        g_StageCallouts.advReset();
        s.state = StageStateNum::Play;
        s.stateFrames = 0;
    }
}

void LeaveToStageSelect() {
    stStageStatus& s = g_StageStatus;
    ZeroPauseMenu(s);
    ClearStageObjects();
    EndStage();
    s.outOfLivesFrames = 0;
    s.outOfLivesStep = 0;
    s.gameOverAlpha = 0;
    g_StageCallouts.enterStageSelect();
    g_WipeManager.counter = -1;
    // The scene switch comes last, after EndStage has cleared the stage and written the save.
    g_SceneId = eSceneId::StageSelect;
}

void UpdateToTitle() {
    stStageStatus& s = g_StageStatus;
    const bool pressed = (g_InputState[0].pressed & (Button::DECIDE | Button::CANCEL)) != 0;
    // Leaves after 240 frames in this state, or sooner on decide or cancel.
    if (s.stateFrames < kToTitleFrames && !pressed) return;
    ZeroPauseMenu(s);
    g_StageCallouts.writeSaveData();
    EndStage();
    g_SceneId = eSceneId::Title;
    g_StageCallouts.resetTitle();
}
