#pragma once
// The stage run's state between frames: one record with static storage, reset field by
// field at program start; starting a stage resets its per-stage part. The score lives in
// its own record, g_Score, since menus, ranking and sharing read it too.
#include <cstdint>

#include "engine/resources/AsyncLoadResourceList.h"

namespace SoundPlayer {
class ISoundPlayer;
}

// The in-stage state (the first field of g_StageStatus), used as plain ints.
namespace StageStateNum {
enum : int {
    Start = 0,
    Play = 1,
    Pause = 2,
    OutOfLives = 3,
    StageClear = 4,
    ToStageSelect = 5,
    Talk = 6,
    ToTitle = 7,
    Result = 8,
};
}

enum eStageRefusal : uint8_t { kStagePlayable = 0, kStageFileRefused = 1, kStageWithoutRouteStart = 2 };

constexpr int kHudPopupCount = 10;
constexpr int kRankTitleLength = 128;

struct stPauseMenu {
    int cursor = 0;  // 0 continue, 1 retry, 2 quit
    int frames = 0;
    int subMode = 0;     // 0 the menu, 1 the yes/no confirmation
    int confirmRow = 0;  // 0 yes, 1 no
    int slideX = -1085;
    int alpha = 0;
    int confirmSlideX = -1085;
    int confirmAlpha = 0;
};

// The stage clear emblem: the main disc shrinking onto its place while four pieces grow in
// behind it. Index 0 is the main disc, 1..4 the pieces; sizes in pixels, angles 65536 a turn.
constexpr int kEmblemParts = 5;
struct stClearEmblem {
    int size[kEmblemParts] = {};
    int angle[kEmblemParts] = {};
    float centreX[kEmblemParts] = {};
    float centreY[kEmblemParts] = {};
};

struct stStageStatus {
    int state = StageStateNum::Start;
    int rank = 1;
    int maxRank = 0;
    int levelsSinceRankUp = 0;  // 0..4
    int level = 1;              // one level is one wave
    float waveAnchorX = 1020.0f;
    float waveAnchorY = 1020.0f;
    int wavePattern = 0;
    int spawnBudget = 10;  // the factory subtracts each kind's cost
    int playFrames = 0;
    uint8_t sharePosted = 0;
    int specialWave = 0;
    int specialWaveChance = 1;  // in 257ths
    int waveAngle = 0;
    int waveSweepAngle = 0;
    int directorCounter = 0;
    int levelFrames = 0;
    float waveSpawnX = 0.0f;
    float waveSpawnY = 0.0f;
    float waveColumnX = 0.0f;
    int waveRoll = 0;
    int hudWidth = 202;  // the right-hand HUD panel; the play view is the rest of 1280
    int popupValue[kHudPopupCount] = {};
    float popupMultiplier[kHudPopupCount] = {};
    int popupAge[kHudPopupCount] = {};
    int popupHeight[kHudPopupCount] = {150, 150, 150, 150, 150, 150, 150, 150, 150, 150};
    int popupCursor = 0;
    int popupStartHeight = 150;
    int gemFlash[3] = {};
    stPauseMenu pauseMenu;
    int resultFrames = 0;
    int clearMusicFrames = 0;
    int outOfLivesFrames = 0;
    int outOfLivesStep = 0;
    int gameOverAlpha = 0;
    uint8_t forcedGameOver = 0;
    int forcedGameOverFrames = 0;
    int damageCount = 0;
    int gemsCollected[3] = {};
    int clearStep = 0;
    int tries = 0;
    int hitStop = 0;
    char16_t rankTitle[kRankTitleLength] = {};
    uint32_t bestScore = 0;
    int clearBonus = 0;
    int bonusLabelAlpha = 0;
    stClearEmblem clearEmblem;
    uint8_t noDamage = 0;
    float tension = 1.0f;
    float tensionScale = 30.0f;
    uint8_t returnToTitle = 0;
    // Why this stage could not be played (eStageRefusal); the run then leaves through ToTitle.
    uint8_t stageRefused = 0;
    int stateFrames = 0;
    uint8_t checkpointReached = 0;
    int resultFade = 255;
    uint8_t tensionMaxArmed = 0;
    uint8_t preloadDone = 0;
    // Set only by the stage-object test fixture: the wave director and the level-end test stay
    // out, so a test's objects are the only ones and the level never ends under it.
    uint8_t wavesHeld = 0;
    // Read by the fields other scenes use.
    uint8_t eventVoiceFlag = 0;   // an event voice of the information object plays
    int specialAttackCount = 0;   // special attacks released in this stage
    uint8_t talkBannerShown = 0;  // the in-stage talk banner
    int talkBannerTextAlpha = 0;
    int talkBannerAlpha = 0;
    int talkBannerSpeakerRow = 0;
};

// Lists are kept apart from the record so ResetGameState can assign the plain fields.
extern stStageStatus g_StageStatus;
extern Velmora::Resource::AsyncLoadResourceList g_StagePreloadList;

// The run's score: awards go to target (saved, ranked, shared); displayed rolls up to it.
struct stScore {
    uint32_t target = 0;
    uint32_t displayed = 0;
};
extern stScore g_Score;

// The one way to award points (defeats, gems, bosses, popups, clear bonus): adds to the
// target score, saturating at 2^32 - 1; a negative amount takes points off down to 0.
void AddScore(int64_t points);

// Program-start values of the whole record.
void ResetGameState();

// Sound-effect rate limiters, counted down once a stage frame.
constexpr int kSeCooldownCount = 20;
extern int g_SeCooldown[kSeCooldownCount];
// Plays the sound only while the limiter is below 1, then adds to it. False when it stayed
// silent (or the index is outside the table).
bool PlaySeLimited(SoundPlayer::ISoundPlayer* sound, int limiter, int add);
