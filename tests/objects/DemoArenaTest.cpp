// The generated arena (stage 1_1, where the title leads) run with the game's own kinds at
// level 1: she starts clear of everything placed, the placements leave the wave part of the
// level's budget, an idle heroine outlives the first 1,800 frames, a spinning or wandering one
// never brings her stick to a solid chip, a fighting one ends the level well before its time
// limit, and no chip of the field breaks on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/input/Input.h"
#include "objects/Tutorial.h"
#include "stage/Camera.h"
#include "stage/CameraRoute.h"
#include "stage/CharacterManager.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectKinds.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"

namespace {

constexpr float kClearRadius = 400.0f;
constexpr int kLevelFrameLimit = 3600;
// The stick points that the map chips test, and how much closer than the game's own contact
// distance a point may not come: more than she moves in a frame, so a contact between the
// frames' checks cannot slip through.
constexpr int kChipTestedPoints = 7;
constexpr float kChipMargin = 8.0f;
// The fighter walks from the signs toward the centre and a little back up, where her view
// takes in the ring on which the first wave's walkers come.
constexpr int kWalkToCentreFrames = 80;
constexpr int kStepBackUpFrames = 40;

// The first stick point that a solid chip touches (with the margin), or -1: full chips by the
// distance to their centre, slopes by their box, as the stick's chip test reaches them.
int StickPointNearChip() {
    for (int i = 0; i < kChipTestedPoints; ++i) {
        const float px = g_Player.stickPointX[i];
        const float py = g_Player.stickPointY[i];
        if (px == -100.0f && py == -100.0f) continue;
        for (const auto& c : g_CharacterManager.tileHitObjects) {
            if (!c->solid || !c->visible) continue;
            const float reach = static_cast<float>(c->halfSize + g_Player.pickupReach) + kChipMargin;
            const bool near = c->slope == 0
                                  ? std::hypot(px - c->x, py - c->y) <= reach
                                  : px > c->hitLeft - kChipMargin && px < c->hitRight + kChipMargin &&
                                        py > c->hitTop - kChipMargin && py < c->hitBottom + kChipMargin;
            if (near) return i;
        }
    }
    return -1;
}

// The wanderer: every 45 frames a 12-frame move, then turning in place (the turn button
// alternating), the moves taking the eight directions in turn so that she roams about her start.
std::vector<ButtonMask> WandererScript(int frames) {
    const ButtonMask directions[8] = {
        Button::RIGHT, Button::RIGHT | Button::DOWN, Button::DOWN, Button::DOWN | Button::LEFT,
        Button::LEFT,  Button::LEFT | Button::UP,    Button::UP,   Button::UP | Button::RIGHT};
    std::vector<ButtonMask> script;
    for (int f = 0; f < frames; ++f) {
        const int move = f / 45;
        const ButtonMask turn = move % 2 == 0 ? Button::TURN_R : Button::TURN_L;
        script.push_back(f % 45 < 12 ? directions[(move * 3) % 8] : turn);
    }
    return script;
}

// What a run did to her: the frames on which she lost HP, and those on which a stick point
// came near a solid chip.
struct stRunLog {
    std::vector<int> hurtFrames;
    std::vector<int> chipFrames;
    int deadAt = 0;
    int hpAt1800 = -1;
};

class DemoArenaTest : public HeadlessTest {
protected:
    void StartArena(uint32_t seed) {
        replay::ReplaySetup setup;
        setup.dataDir = std::string(GAME_BINARY_DIR) + "/data";
        setup.seed = seed;
        setup.level = 1;
        setup.kinds = replay::eReplayKinds::Game;
        std::string error;
        ASSERT_TRUE(run_.Start(setup, &error)) << error;
        chips_ = g_CharacterManager.tileHitObjects.size();
        ASSERT_GT(chips_, 0u);
    }

    void ExpectFieldWhole() {
        EXPECT_EQ(g_CharacterManager.tileHitObjects.size(), chips_);
        for (const auto& c : g_CharacterManager.tileHitObjects)
            EXPECT_FALSE(c->broken) << c->x << "," << c->y;
    }

    stRunLog Play(const std::vector<ButtonMask>& script) {
        stRunLog log;
        for (size_t i = 0; i < script.size() && log.deadAt == 0; ++i) {
            const int frame = static_cast<int>(i) + 1;
            const int hp = g_Player.hp;
            run_.Step(script[i]);
            if (g_Player.hp < hp) log.hurtFrames.push_back(frame);
            if (StickPointNearChip() >= 0) log.chipFrames.push_back(frame);
            if (g_Player.hp <= 0 || g_StageStatus.state != StageStateNum::Play) log.deadAt = frame;
            if (frame == 1800) log.hpAt1800 = g_Player.hp;
        }
        return log;
    }

    replay::ReplayRun run_;
    size_t chips_ = 0;
};

std::string Frames(const std::vector<int>& frames) {
    std::string text;
    for (int f : frames) text += std::to_string(f) + " ";
    return text;
}

TEST_F(DemoArenaTest, SheStartsClearAndTheWaveKeepsPartOfTheBudget) {
    StartArena(1);
    int placed = 0;
    for (const auto& o : g_CharacterManager.mapObjects) {
        if (o->kind == kScrollPointKind || o->kind == kTutorialSignKind) continue;
        ++placed;
        EXPECT_GT(std::hypot(o->x - g_Player.posX, o->y - g_Player.posY), kClearRadius)
            << "kind " << o->kind << " at " << o->x << "," << o->y;
    }
    EXPECT_GT(placed, 0);
    // Level 1's budget is 15; what the placements left is what its wave spawns.
    EXPECT_GT(g_StageStatus.spawnBudget, 0);
    EXPECT_LE(g_StageStatus.spawnBudget, 15);
}

TEST_F(DemoArenaTest, AnIdleHeroineIsAliveAfter1800Frames) {
    StartArena(5);
    for (int frame = 1; frame <= 1800; ++frame) {
        run_.Step(0);
        ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << frame;
        ASSERT_GT(g_Player.hp, 0) << frame;
        ASSERT_EQ(g_StageStatus.forcedGameOver, 0) << frame;
    }
    EXPECT_EQ(g_StageStatus.level, 1);
    ExpectFieldWhole();
}

// The painted part of a draw: the board's sheet paints it from its cell's row 32.
constexpr float kBoardPaintedFrom = 32.0f;

bool Overlap(const stDrawRect& a, const stDrawRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// She walks right along the lower row of signs, up and left, and right along the upper one: each
// sign unfolds its whole board, title bar included, in view, clear of the HUD's panel and
// tension box, and its picture fully opens; no sign stands under the HUD panel or overlaps
// another sign.
TEST_F(DemoArenaTest, EachSignOpensItsWholeBoardInViewAsSheWalksAlongThem) {
    StartArena(1);
    // The tension box shows only while she has some.
    g_StageStatus.tension = 1.0f;
    std::vector<const Tutorialobj*> signs;
    for (const auto& o : g_CharacterManager.mapObjects)
        if (const auto* sign = dynamic_cast<const Tutorialobj*>(o.get())) signs.push_back(sign);
    ASSERT_EQ(signs.size(), 5u);
    // A sign is 98 x 77 pixels.
    for (size_t i = 0; i < signs.size(); ++i)
        for (size_t j = i + 1; j < signs.size(); ++j) {
            const float dx = std::fabs(signs[i]->x - signs[j]->x);
            const float dy = std::fabs(signs[i]->y - signs[j]->y);
            EXPECT_TRUE(dx >= 98.0f || dy >= 77.0f) << "signs " << i << " and " << j << " overlap";
        }

    std::vector<ButtonMask> script(90, 0);
    const auto walk = [&script](int frames, ButtonMask held) {
        script.insert(script.end(), static_cast<size_t>(frames), held);
        script.insert(script.end(), 73, ButtonMask{0});
    };
    walk(17, Button::RIGHT);
    walk(16, Button::UP | Button::LEFT);
    walk(17, Button::RIGHT);
    walk(17, Button::RIGHT);
    std::vector<bool> read(signs.size(), false);
    for (const ButtonMask held : script) {
        run_.Step(held);
        std::vector<stDrawRect> boards, hudBoxes;
        for (const auto& c : g_DrawCommands) {
            if (c.group == GetImageGroup(kTutorialImageGroup) && c.source.x == 0.0f && c.source.y == 0.0f &&
                c.destination.w == static_cast<float>(kTutorialPanelWidth) &&
                c.destination.h == static_cast<float>(kTutorialPanelHeight))
                boards.push_back({c.destination.x, c.destination.y + kBoardPaintedFrom, c.destination.w,
                                  c.destination.h - kBoardPaintedFrom});
            if (c.group == GetImageGroup(kHudImageGroup) && c.depth == kHudDepth)
                hudBoxes.push_back(c.destination);
        }
        for (const stDrawRect& b : boards) {
            EXPECT_TRUE(b.x >= 0.0f && b.y >= 0.0f && b.x + b.w <= 1280.0f && b.y + b.h <= 720.0f)
                << "board at " << b.x << "," << b.y << " with the view at " << g_Camera.scrollX << ","
                << g_Camera.scrollY;
            for (const stDrawRect& h : hudBoxes)
                EXPECT_FALSE(Overlap(b, h))
                    << "HUD box at " << h.x << "," << h.y << " over the board at " << b.x << "," << b.y;
        }
        const float sx = g_Camera.scrollX, sy = g_Camera.scrollY;
        const bool pictureWhole = 972.0f - sx >= 0.0f && 972.0f + 756.0f - sx <= 1015.0f &&
                                  180.0f - sy >= 0.0f && 180.0f + 358.0f - sy <= 720.0f;
        for (size_t i = 0; i < signs.size(); ++i) {
            if (!signs[i]->shown || signs[i]->pictureAlpha < 255) continue;
            EXPECT_TRUE(pictureWhole) << "sign " << i << " with the view at " << sx << "," << sy;
            EXPECT_EQ(boards.size(), 1u) << "sign " << i;
            EXPECT_LE(signs[i]->x + 49.0f - sx, 1015.0f) << "sign " << i << " under the HUD panel";
            read[i] = true;
        }
    }
    for (size_t i = 0; i < signs.size(); ++i)
        EXPECT_TRUE(read[i]) << "sign " << i << " (mode " << signs[i]->mode << ")";
    EXPECT_GT(g_Player.hp, 0);
}

// Spinning the stick where she starts, either way, for 2,400 frames: the view never presses
// her stick against a chip, so whatever hurts her is an enemy, and she is alive at 1,800.
TEST_F(DemoArenaTest, SpinningInPlaceNeverBringsTheStickToAChip) {
    for (const ButtonMask turn : {Button::TURN_R, Button::TURN_L}) {
        for (const uint32_t seed : {1u, 2u, 3u}) {
            StartArena(seed);
            const stRunLog log = Play(std::vector<ButtonMask>(2400, turn));
            const std::string what =
                (turn == Button::TURN_R ? "TURN_R seed " : "TURN_L seed ") + std::to_string(seed);
            EXPECT_EQ(Frames(log.chipFrames), "") << what;
            EXPECT_GT(log.hpAt1800, 0) << what << ", hurt on frames " << Frames(log.hurtFrames);
            ExpectFieldWhole();
            run_.End();
        }
    }
}

TEST_F(DemoArenaTest, AWandererTakesNoChipDamageFor900Frames) {
    for (const uint32_t seed : {1u, 2u, 3u}) {
        StartArena(seed);
        const stRunLog log = Play(WandererScript(900));
        EXPECT_EQ(Frames(log.chipFrames), "") << "seed " << seed;
        EXPECT_EQ(log.deadAt, 0) << "seed " << seed << ", hurt on frames " << Frames(log.hurtFrames);
        ExpectFieldWhole();
        run_.End();
    }
}

// Nothing placed holds the level open: once her stick has cleared the field the level ends,
// long before the time limit that ends a level whose objects never die. She fights near the
// centre, where the waves meet, after walking there from the signs.
TEST_F(DemoArenaTest, LevelOneEndsBeforeItsTimeLimitWhenSheFights) {
    StartArena(1);
    int endedAt = 0;
    for (int frame = 1; frame <= kLevelFrameLimit && endedAt == 0; ++frame) {
        const int levelFrames = g_StageStatus.levelFrames;
        const ButtonMask held = frame <= kWalkToCentreFrames ? Button::LEFT | Button::DOWN
                                : frame <= kWalkToCentreFrames + kStepBackUpFrames ? Button::UP
                                                                                   : Button::TURN_R;
        run_.Step(held);
        ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << frame;
        if (g_StageStatus.level == 2) {
            endedAt = frame;
            EXPECT_LT(levelFrames, kLevelFrameLimit - 1);
        }
    }
    std::string left;
    for (const auto& o : g_CharacterManager.mapObjects)
        if (o->active)
            left += std::to_string(o->kind) + "@" + std::to_string(static_cast<int>(o->x)) + "," +
                    std::to_string(static_cast<int>(o->y)) + " ";
    EXPECT_GT(endedAt, 0) << "level 1 still running after " << kLevelFrameLimit << " frames: " << left;
    ExpectFieldWhole();
}

}  // namespace
