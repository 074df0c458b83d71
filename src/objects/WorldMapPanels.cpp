/*
 * Sets up the hub's four panel classes and ties their kinds to factories. On each collision step,
 * a stage or world panel recomputes `active` from the save data of the slot in play. Each draw
 * queues the panel's sprite centred on its last position. The stage panel also keeps its own draw
 * count for sparkles, and spins a badge when the save marks its stage. Shop and customise panels
 * only draw, with kPanelAlpha250.
 */
#include "objects/WorldMapPanels.h"

#include <cstdint>
#include <limits>

#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/math/Convert.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMaker.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/ObjectMath.h"

namespace {
constexpr int kSparkleEffect = 12;
constexpr int kSparkleEvery = 40;
constexpr int kBadgeSpin = 300;
constexpr uint32_t kPanelAlpha250 = WhiteWithAlpha(250);

// The hub's numbers come from data: the stage before a panel's is worked out in 64 bits, and
// one that names no int names no entry either (read as 0).
uint32_t BestScoreOfStage(int64_t stage) {
    if (stage < std::numeric_limits<int>::min() || stage > std::numeric_limits<int>::max()) return 0;
    return ReadStageEntry(g_SaveData.m_StageBestScore, CurrentSlotOrFirst(), g_StageSelect.world,
                          static_cast<int>(stage));
}

// halfW and halfH only place the top-left corner; the drawn size is always the source's.
void PanelSprite(const cEnemyObjectBase& o, const stDrawRect& source, float halfW, float halfH,
                 uint32_t colour) {
    const stDrawRect dest{o.prevX - halfW - g_Camera.scrollX, o.prevY - halfH - g_Camera.scrollY, source.w,
                          source.h};
    EnqueueSpriteEx(kWorldMapImageGroup, source, dest, kWorldMapPanelDepth, 0, 0.5f, 0.5f, colour, 0);
}

void SetUpPanel(cEnemyObjectBase& o, int kind, int radius) {
    SetBodyWithoutHits(o, radius, 30, 30, kind, 1.0f, 1000);
    o.alwaysActive = true;
}
}  // namespace

StageSelectPanel::StageSelectPanel() {
    SetUpPanel(*this, kStageSelectPanelKind, 60);
}

void StageSelectPanel::Collide() {
    // Modes 0 and 1 always show. A later stage n shows once stage n - 1 has a non-zero best score,
    // so mode 3 asks for stage 2.
    if (mode == 0 || mode == 1) {
        active = true;
        return;
    }
    // Widening before the subtraction keeps mode INT_MIN from overflowing; that stage names no
    // int, reads as 0, and the panel stays hidden.
    active = BestScoreOfStage(static_cast<int64_t>(mode) - 1) != 0;
}

void StageSelectPanel::Draw() {
    PanelSprite(*this, stDrawRect{0.0f, 314.0f, 108.0f, 96.0f}, 54.0f, 48.0f, 0xFFFFFFFFu);

    // On top of the pass's own count: every 20 frames, every 40 once the pass stops at 10000.
    if (drawFrames < std::numeric_limits<int32_t>::max()) ++drawFrames;
    // Sparkles appear only while the hub is in its walking state.
    if (g_StageSelect.state == eStageSelectState::WalkMap && drawFrames % kSparkleEvery == 0) {
        // The sparkle is shifted sideways: a draw of 61 gives -30, and one of 60 gives 30.
        const float offset = ToFloat(HalfRand() % 61 - 30);
        g_CharacterManager.CreateEffect(prevX + offset, prevY, kSparkleEffect, 1.0f, -16384.0f, 0.0f, 0.0f,
                                        0.0f);
    }

    // The badge is drawn for any stage whose mark in the slot in play is above 0.
    if (ReadStageEntry(g_SaveData.m_StageMark, CurrentSlotOrFirst(), g_StageSelect.world, mode) > 0) {
        // The badge spins for as long as the hub stays open: kept to one turn.
        angle = WrapAngle(static_cast<int64_t>(angle) + kBadgeSpin);
        const stDrawRect source{110.0f, 0.0f, 43.0f, 43.0f};
        // The 43 px badge sits 21 px left of the centre and 61 px above it, rotated by the
        // accumulated angle.
        const stDrawRect dest{prevX - g_Camera.scrollX - 21.0f, prevY - g_Camera.scrollY - 61.0f, 43.0f,
                              43.0f};
        EnqueueSpriteEx(kAddEffectImageGroup, source, dest, kEffectDepth, static_cast<uint32_t>(angle), 0.5f,
                        0.5f, 0xFFFFFFFFu, 0);
    }
}

WorldSelectPanel::WorldSelectPanel() {
    SetUpPanel(*this, kWorldSelectPanelKind, 40);
}

void WorldSelectPanel::Collide() {
    const int opened = g_SaveData.m_HighestWorld[CurrentSlotOrFirst()];
    // Modes 9, above 10 or below 0 match no branch and leave `active` as it was.
    if (mode == 0 || mode == 1) {
        active = true;
    } else if (mode >= 2 && mode <= 8) {
        // With 3 worlds opened, modes 2, 3 and 4 show.
        active = mode - 1 <= opened;
    } else if (mode == 10) {
        // The way back shows in any world but 1, and in world 1 once at least one world is opened.
        active = g_StageSelect.world != 1 || opened >= 1;
    }
}

void WorldSelectPanel::Draw() {
    if (mode == 10) {
        PanelSprite(*this, stDrawRect{609.0f, 171.0f, 107.0f, 94.0f}, 53.0f, 47.0f, 0xFFFFFFFFu);
        return;
    }
    // Worlds sit in a row of 108 px cells: mode 1 takes x 0, and mode 3 takes x 216. The product
    // is taken in 64 bits.
    const float sourceX = static_cast<float>(static_cast<int64_t>(mode) * 108 - 108);
    PanelSprite(*this, stDrawRect{sourceX, 314.0f, 108.0f, 96.0f}, 54.0f, 48.0f, 0xFFFFFFFFu);
}

ShopPanel::ShopPanel() {
    SetUpPanel(*this, kShopPanelKind, 48);
}

void ShopPanel::Draw() {
    PanelSprite(*this, stDrawRect{520.0f, 171.0f, 89.0f, 89.0f}, 49.0f, 49.0f, kPanelAlpha250);
}

CustomPanel::CustomPanel() {
    SetUpPanel(*this, kCustomPanelKind, 48);
}

void CustomPanel::Draw() {
    PanelSprite(*this, stDrawRect{420.0f, 171.0f, 100.0f, 94.0f}, 50.0f, 47.0f, kPanelAlpha250);
}

bool RegisterWorldMapPanels() {
    // Every kind is tried; the result is false if any registration failed.
    bool ok = RegisterObjectKind(kStageSelectPanelKind, &MakeObject<StageSelectPanel>);
    ok &= RegisterObjectKind(kWorldSelectPanelKind, &MakeObject<WorldSelectPanel>);
    ok &= RegisterObjectKind(kShopPanelKind, &MakeObject<ShopPanel>);
    ok &= RegisterObjectKind(kCustomPanelKind, &MakeObject<CustomPanel>);
    return ok;
}
