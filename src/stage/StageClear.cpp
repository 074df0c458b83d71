// The stage clear: the jingle, the clear bonus, the spinning emblem with its sparks and the
// stage's result board, then the wipe back to the hub.
#include <algorithm>
#include <climits>

#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/Wipe.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/sound/ISound.h"
#include "engine/sound/SoundHandles.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/DrawLayers.h"
#include "stage/Player.h"
#include "stage/StageBoards.h"
#include "stage/StageMusic.h"
#include "stage/StageStates.h"
#include "stage/StageStatus.h"

namespace {

constexpr int kClearVoice = 7;
constexpr int kStepEmblem = 1;
constexpr int kStepBoard = 2;
constexpr int kStepWipe = 3;
constexpr int kStepLeaving = 6;
// The count-up on the board runs this long; a press before it only skips it.
constexpr int kBoardCountUpFrames = 120;
constexpr int kBoardFrame = 84;
constexpr int kSparkFrame = 60;
constexpr int kSparkCount = 100;
constexpr int kSparkEffect = 96;
constexpr int kLeaveFrames = 40;
constexpr int kClearWipe = 12;
constexpr int kMusicRestoreFrame = 360;
constexpr int kBonusFadeFrame = 180;

constexpr int kSmallGemBonus = 1000;
constexpr int kMediumGemBonus = 10000;
constexpr int kNoDamageBonus = 1000000;

constexpr int kBurstEffect = 28;
constexpr int kBurstPerObject = 5;

constexpr int kEmblemSize = 488;
constexpr int kEmblemStartSize = 1280;
constexpr float kEmblemX = 600.0f;
// Per part (0 the main disc): spin per frame, its centre's y, and the divisor that places
// its top edge above that centre as it grows (a half centres it; the upper pieces rise less).
constexpr int kPieceSpin[kEmblemParts] = {6000, 50, 100, 200, 300};
constexpr float kPieceCentreY[kEmblemParts] = {360.0f, 360.0f, 270.0f, 240.0f, 220.0f};
constexpr int kPieceRise[kEmblemParts] = {2, 2, 3, 4, 5};

int64_t ClearBonus(const stStageStatus& s) {
    int64_t bonus =
        int64_t{s.gemsCollected[0]} * kSmallGemBonus + int64_t{s.gemsCollected[1]} * kMediumGemBonus;
    if (s.noDamage) bonus += kNoDamageBonus;
    return bonus;
}

void StartClear(stStageStatus& s) {
    if (g_Bgm) g_Bgm->Fade(0.0f, 0.16f, 0.3f);
    s.bonusLabelAlpha = 255;
    g_Player.PlayVoice(kClearVoice);
    ResetEffects();
    SpawnTreasureBurst();
    PlaySe(g_SeStageclear);
    s.clearStep = kStepEmblem;
    s.resultFrames = 0;
    s.clearMusicFrames = 0;

    // Points still rolling up count before the bonus lands on the same, settled score.
    SettleRunScore();
    const int64_t bonus = ClearBonus(s);
    s.clearBonus = static_cast<int>(std::min<int64_t>(bonus, INT_MAX));
    AddScore(bonus);
    SettleRunScore();
    RaiseStageBestScore(g_Score.target);
}

void InitEmblem(stClearEmblem& e) {
    e = stClearEmblem{};
    e.size[0] = kEmblemStartSize;
    for (int i = 0; i < kEmblemParts; ++i) {
        e.centreX[i] = kEmblemX;
        e.centreY[i] = kPieceCentreY[i];
    }
}

void StepEmblem(stClearEmblem& e) {
    e.size[0] -= 15;
    e.angle[0] += kPieceSpin[0];
    if (e.size[0] <= kEmblemSize) {
        e.size[0] = kEmblemSize;
        e.angle[0] = 0;
    }
    for (int i = 1; i < kEmblemParts; ++i) {
        e.size[i] = std::min(e.size[i] + 9, kEmblemSize);
        e.angle[i] += kPieceSpin[i];
    }
}

void DrawEmblemPart(const stClearEmblem& e, int i) {
    const float size = static_cast<float>(e.size[i]);
    const stDrawRect source =
        i == 0 ? stDrawRect{0, 0, kEmblemSize, kEmblemSize}
               : stDrawRect{static_cast<float>(kEmblemSize * (i - 1)), kEmblemSize, kEmblemSize, kEmblemSize};
    const float x = kEmblemX - static_cast<float>(e.size[i] / 2);
    const float y = kPieceCentreY[i] - static_cast<float>(e.size[i] / kPieceRise[i]);
    EnqueueSpriteEx(kClearImageGroup, source, stDrawRect{x, y, size, size}, kHudDepth,
                    static_cast<uint32_t>(e.angle[i]), 0.5f, 0.5f, 0xFFFFFFFFu, 0);
}

// Each spark's draws go last argument first: angle, speed, then the y and x offsets.
void SpawnSparks(const stClearEmblem& e) {
    for (int k = 0; k < kSparkCount; ++k) {
        const float angle = static_cast<float>((GenRand() / 2) % 65537);
        const float speed = 6.0f + 24.0f * static_cast<float>(GenRand() % 100000001) / 100000000.0f;
        const int offsetY = RandRange(-60, 60);
        const int offsetX = RandRange(-60, 60);
        g_CharacterManager.CreateEffect(e.centreX[0] + g_Camera.scrollX + static_cast<float>(offsetX),
                                        e.centreY[0] + g_Camera.scrollY + static_cast<float>(offsetY),
                                        kSparkEffect, speed, angle, 0.0f, 0.0f, 0.0f);
    }
}

void DrawClearBoard(stStageStatus& s) {
    BoardSprite(kStageResultImageGroup, 0, 0, 1024, 720, 0, 0, 0xFFFFFFFFu);
    BoardScore(g_Score.displayed, 270, 170);
    if (g_Score.displayed >= StageBestScore())
        BoardSprite(kStageResultImageGroup, 0, 720, 219, 53, 270, 100, 0xFFFFFFFFu);
    if (s.stateFrames >= kBonusFadeFrame) s.bonusLabelAlpha = std::max(s.bonusLabelAlpha - 5, 0);
    const uint32_t bonusColour = WhiteWithAlphaByte(s.bonusLabelAlpha);
    BoardCaption(u"(Bonus+", 400, 170, bonusColour);
    BoardNumber("%d", s.clearBonus, 520, 170, bonusColour);
    for (int kind = 0; kind < 3; ++kind) BoardNumber("%d", s.gemsCollected[kind], 400 + 100 * kind, 270);
    BoardNumber("%d", s.tries, 300, 370);
    BoardNumber("%d", s.damageCount, 480, 470);
    BoardNumber("%d", s.specialAttackCount, 640, 570);
}

}  // namespace

void UpdateStageClear() {
    stStageStatus& s = g_StageStatus;
    ++s.resultFrames;
    const ButtonMask pressed = g_InputState[0].pressed;
    if (s.clearStep == 0) {
        StartClear(s);
    } else if (s.clearStep == kStepBoard) {
        if (pressed & (Button::DECIDE | Button::CANCEL)) {
            if (s.resultFrames >= kBoardCountUpFrames) {
                s.resultFrames = 0;
                s.clearStep = kStepWipe;
                g_WipeManager.WipeSet(kClearWipe);
            } else {
                s.resultFrames = kBoardCountUpFrames;
            }
        }
    } else if (s.clearStep == kStepWipe) {
        s.clearStep = kStepLeaving;
    } else if (s.clearStep == kStepLeaving && s.resultFrames >= kLeaveFrames) {
        s.state = StageStateNum::ToStageSelect;
    }
    if (s.clearMusicFrames >= 0) {
        ++s.clearMusicFrames;
        if (s.clearMusicFrames >= kMusicRestoreFrame) {
            if (g_Bgm) g_Bgm->Fade(0.0f, 0.3f, 1.0f);
            s.clearMusicFrames = -1;
        }
    }
}

// The burst's offsets come from the 15-bit generator, so the clear leaves the gameplay
// generator where the stage left it.
void SpawnTreasureBurst() {
    for (const auto& o : g_CharacterManager.mapObjects) {
        if (!o->damageable) continue;
        for (int k = 0; k < kBurstPerObject; ++k) {
            const float x = o->x - 50.0f + static_cast<float>(GameRand() % 100);
            g_CharacterManager.CreateEffect(x, o->y, kBurstEffect, 2.0f, 0.0f, 40.0f, 40.0f, 255.0f);
        }
        o->finished = true;
    }
}

void DrawStageResult() {
    stStageStatus& s = g_StageStatus;
    if (s.clearStep < kStepEmblem) return;
    stClearEmblem& e = s.clearEmblem;
    if (s.clearStep == kStepEmblem && s.resultFrames <= 1) InitEmblem(e);
    StepEmblem(e);
    for (int i = 1; i < kEmblemParts; ++i) DrawEmblemPart(e, i);
    DrawEmblemPart(e, 0);
    if (s.resultFrames == kSparkFrame) SpawnSparks(e);
    // The board appears once, when the emblem has settled; later steps keep their own state.
    if (s.clearStep == kStepEmblem && s.resultFrames >= kBoardFrame) {
        s.clearStep = kStepBoard;
        s.stateFrames = 0;
    }
    if (s.clearStep >= kStepBoard) DrawClearBoard(s);
}
