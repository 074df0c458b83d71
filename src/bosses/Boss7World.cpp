/*
 * Runs the last boss as a chain of bound actions, each passing control on with Bind. Intro glides
 * in and starts the fight with talk 10. Unlock turns to Battle, which pins the boss at the view's
 * middle and lays speed fields until its stock ends. Rise starts stock 3 and lowers the damage
 * factor for Endure, and Endure settles it. Breakup starts stock 4 and explodes, and after talk 7
 * Closing raises the save's highest world and sends the stage to the title. Draw stacks the
 * animated body, two counter-turning halos and, late in the chain, sparkles.
 */
#include "bosses/Boss7World.h"

#include <algorithm>
#include <cstdint>

#include "bosses/BossRegistration.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/core/Title.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Random.h"
#include "engine/sound/SoundHandles.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMath.h"
#include "stage/StageBoards.h"
#include "stage/StageStatus.h"

namespace {
constexpr int kKind = 263;

constexpr int kOpeningTalk = 10;
constexpr int kClosingTalk = 7;
constexpr int kIntroLength = 260;
constexpr float kIntroX = 900.0f, kRiseX = 1000.0f, kCentreY = 360.0f;  // world points
constexpr float kGlide = 2.0f;
// Pinned at the middle of the view left of the HUD.
constexpr float kPinX = 535.0f, kPinY = 360.0f;
constexpr int kFieldFrame = 800;
constexpr int kFieldCycle = 2000;
constexpr int kSpeedField = 428;
constexpr float kFieldSetting = 202.0f;
constexpr int kRiseLength = 180;
constexpr float kEndureFactor = 0.4f;
constexpr int kLastStock = 3, kBreakupStock = 4;
constexpr int kTalkAfter = 300;

constexpr int kBodyCells = 6;
constexpr int kBodyStep = 8;  // draws a cell
constexpr float kBodyRow = 525.0f;
constexpr float kCell = 100.0f;
struct stHalo {
    stDrawRect source;
    int turn;
    uint32_t colour;
};
constexpr stHalo kInnerHalo{{727, 158, 216, 216}, 50, WhiteWithAlpha(200)};
constexpr stHalo kOuterHalo{{253, 397, 338, 338}, -70, WhiteWithAlpha(150)};
constexpr int kSparkleKind = 83;

// Set once the bad-cursor error has been logged, so it is written at most once until the
// registered state reset clears it.
bool g_loggedSlotCursor = false;
void ResetSlotCursorLog() {
    g_loggedSlotCursor = false;
}
REGISTER_STATE_RESET(ResetSlotCursorLog);

void Effect(float x, float y, int kind, float p1 = 0, float p2 = 0, float p3 = 0, float p4 = 0,
            float p5 = 0) {
    g_CharacterManager.CreateEffect(x, y, kind, p1, p2, p3, p4, p5);
}

// `count` effects of `kind` flying out in random directions at base + RandRangeF(0, span)
// (the direction drawn first).
void Scatter(float x, float y, int kind, int count, float base, float span) {
    for (int i = 0; i < count; ++i) {
        const int angle = RandRange(0, 65536);
        const float speed = RandRangeF(base, base + span);
        Effect(x, y, kind, speed, static_cast<float>(angle));
    }
}
}  // namespace

Boss_7World::Boss_7World() {
    // Five stock HP presets: the first also seeds the body's HP, and all five are copied into
    // stockMaxHp.
    static constexpr float kPresets[5] = {500.0f, 550.0f, 600.0f, 700.0f, 700.0f};
    SetEnemyBody(*this, 50, 50, 50, kKind, kPresets[0], 1000);
    std::copy(std::begin(kPresets), std::end(kPresets), stockMaxHp);
    Bind(&Boss_7World::Intro);
}

void Boss_7World::Init() {
    // Each stock: HP, frames, score, gems.
    static constexpr stWorldStock kStocks[4] = {
        {800.0f, 6000, 10000000, {20, 8, 0}},
        {700.0f, 9000, 11000000, {23, 10, 0}},
        {650.0f, 9000, 13000000, {26, 12, 0}},
        {2400.0f, 48000, 20000000, {30, 15, 1}},
    };
    SetWorldStocks(kStocks);
    g_Camera.scrollLock = 1;
    moveAngle = 0;
}

void Boss_7World::Intro() {
    if (!InIntroView()) return;
    timer += 1;
    subKind = 0;
    invincible = true;
    // Init runs on the first frame spent in the intro view, since the timer only counts while
    // InIntroView holds.
    if (timer == 1) Init();
    Approach(kIntroX, kCentreY, kGlide);
    // The last boss leaves the heroine's no-damage mark as it stands.
    if (timer >= kIntroLength) StartWorldFight(ActionOf(&Boss_7World::Unlock), kOpeningTalk, false);
}

void Boss_7World::Unlock() {
    stickHittable = false;
    Bind(&Boss_7World::Battle);
    // Zeroing the timer here starts Battle's field cycle at 0, so the first fields come 800 frames
    // into the fight.
    timer = 0;
}

void Boss_7World::Battle() {
    const int f = timer;
    const float camX = g_Camera.scrollX;
    const float camY = g_Camera.scrollY;
    invincible = false;
    stickHittable = false;
    // The boss is re-pinned from the camera each frame, so it follows any scroll instead of
    // keeping a world position.
    x = camX + kPinX;
    y = camY + kPinY;
    if (f == kFieldFrame) {
        struct stField {
            int variant;
            float x, y;
        };
        const stField fields[8] = {
            {0, camX + 970.0f, prevY},        {0, camX + 820.0f, prevY},
            {0, camX + 100.0f, prevY},        {0, camX + 250.0f, prevY},
            {1, camX + kPinX, camY + 100.0f}, {1, camX + kPinX, camY + 250.0f},
            {1, camX + kPinX, camY - 100.0f}, {1, camX + kPinX, camY - 250.0f},
        };
        // Four variant-0 fields sit on the boss's previous row at camera x 970, 820, 100 and 250.
        // Four variant-1 fields sit on its column at camera y 100, 250, -100 and -250. All are
        // made with speed 0 and the setting 202.
        for (const stField& s : fields)
            g_CharacterManager.CreateMapObject(s.x, s.y, kSpeedField, s.variant, Moving(0.0f, kFieldSetting));
    }
    // Looping the timer back makes the fields return at frame 800 of each new cycle.
    if (f >= kFieldCycle) timer = 0;
    if (!FightOver()) return;
    subKind = 0;
    ClearField();
    state = 0;
    // HP at zero means the stock was beaten rather than timed out, and only then is a life-up
    // dropped.
    const bool beaten = hp <= 0.0f;
    if (beaten) DropLifeUp();
    SettleStock();
    Bind(&Boss_7World::Rise);
}

void Boss_7World::Rise() {
    Approach(kRiseX, kCentreY, kGlide);
    invincible = true;
    if (timer <= 1) StartStock(kLastStock);
    if (timer > kRiseLength) {
        state = 0;
        // Endure's stock is fought at a damage factor of 0.4.
        damageFactor = kEndureFactor;
        timer = 0;
        invincible = false;
        Bind(&Boss_7World::Endure);
    }
}

void Boss_7World::Endure() {
    if (!FightOver()) return;
    subKind = 0;
    ClearField();
    SettleStock();
    Bind(&Boss_7World::Breakup);
}

void Boss_7World::Breakup() {
    const int f = timer;
    invincible = true;
    // Stock 4 is never settled: its time and value run on unseen until the stage leaves.
    if (f <= 1) StartStock(kBreakupStock);
    // Two equal bursts at frames 30 and 60: 13 effects of kind 72 at speed 5 to 10 and 26 of kind
    // 77 at 6 to 12, with the small death sound.
    if (f == 30 || f == 60) {
        Effect(prevX, prevY, 85, 50, 0, 20, 25, 0);
        Effect(prevX, prevY, 70);
        Scatter(prevX, prevY, 72, 13, 5.0f, 5.0f);
        Scatter(prevX, prevY, 77, 26, 6.0f, 6.0f);
        PlaySe(g_SeEnemydead_m);
    }
    // The last, larger burst has 19 and 36 effects at speeds 5 to 20 and 6 to 30, with the
    // boss-break sound.
    if (f == 110) {
        Effect(prevX, prevY, 85, 50, 0, 30, 45, 0);
        Effect(prevX, prevY, 70);
        Scatter(prevX, prevY, 72, 19, 5.0f, 15.0f);
        Scatter(prevX, prevY, 77, 36, 6.0f, 24.0f);
        PlaySe(g_SeBossbrake);
    }
    if (f > kTalkAfter) {
        StartTalk(kClosingTalk);
        Bind(&Boss_7World::Settle);
    }
}

void Boss_7World::Settle() {
    // Settle only binds Closing, so Closing runs on a later update than the one that started the
    // talk.
    Bind(&Boss_7World::Closing);
}

// Runs once: the stage leaves Play in this frame, and only Play updates the bosses.
void Boss_7World::Closing() {
    bossState = eBossState::Defeated;
    // The cursor is also the title's copy and delete entries, and start-up reads it from the
    // settings file: only a slot number may index the table.
    const int slot = g_Title.slotCursor;
    if (IsSaveSlot(slot)) {
        // std::max keeps the record from falling: a recorded 7 stays 7 when the stage's world is
        // 5.
        g_SaveData.m_HighestWorld[slot] = std::max(g_SaveData.m_HighestWorld[slot], g_StageSelect.world);
    } else if (!g_loggedSlotCursor) {
        LogError("slot cursor %d names no save slot; the highest world is not raised", slot);
        g_loggedSlotCursor = true;
    }
    g_StageStatus.state = StageStateNum::ToTitle;
    RaiseStageBestScore(g_Score.target);
}

void Boss_7World::Draw() {
    if (bossState == eBossState::Fighting) DrawHud();
    const float sx = prevX - g_Camera.scrollX;
    const float sy = prevY - g_Camera.scrollY;
    DrawBody(sx, sy);
    DrawHalos(sx, sy);
    // Only after three beaten stocks; the chain beats at most two.
    if (stockCount <= 1 && drawFrames % 10 == 0) {
        const int a = RandRange(0, 65536);
        const int s = RandRange(1, 3);
        Effect(prevX, prevY, kSparkleKind, static_cast<float>(s), static_cast<float>(a));
    }
}

void Boss_7World::DrawBody(float sx, float sy) {
    drawFrames += 1;
    if (subKind != lastPose) drawFrames = 0;
    lastPose = subKind;
    if (subKind == 0 && drawFrames >= kBodyCells * kBodyStep) drawFrames = 0;
    // Each cell lasts eight frames: drawFrames 20 shows cell 2, from source x 200 on row 525. Pose
    // 0 wraps after 48 frames, the six cells.
    const float cell = static_cast<float>(drawFrames / kBodyStep);
    EnqueueDrawCommand(GetImageGroup(kBoss1ImageGroup), {kCell * cell, kBodyRow, kCell, kCell},
                       {sx - kCell / 2.0f, sy - kCell / 2.0f, kCell, kCell}, kObjectDepth, 0, 0.5f, 0.5f,
                       0xFFFFFFFFu, 0);
}

void Boss_7World::DrawHalos(float sx, float sy) {
    // Each drawn frame turns the inner halo by 50 and the outer by -70, so they spin opposite ways
    // at different rates.
    haloSpinA = AddToAngle(haloSpinA, kInnerHalo.turn);
    haloSpinB = AddToAngle(haloSpinB, kOuterHalo.turn);
    for (const auto& [halo, spin] : {std::pair{kInnerHalo, haloSpinA}, std::pair{kOuterHalo, haloSpinB}}) {
        const float w = halo.source.w, h = halo.source.h;
        // Each halo is centred on the boss at its source size, 216 or 338 pixels square. Its spin
        // is the rotation and its alpha-tinted white is drawn on the additive image group.
        EnqueueDrawCommand(GetImageGroup(kAddEffectImageGroup), halo.source,
                           {sx - w / 2.0f, sy - h / 2.0f, w, h}, kEffectDepth, static_cast<uint32_t>(spin),
                           0.5f, 0.5f, halo.colour, 0);
    }
}

bool RegisterWorld7Boss() {
    return RegisterBossKind<Boss_7World>(kKind);
}
