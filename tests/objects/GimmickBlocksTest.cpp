// Crumbling, pushed, bumped and fake blocks, and the switch that reprograms a kind.
#include <gtest/gtest.h>

#include "engine/sound/SoundHandles.h"
#include "objects/CheckpointChest.h"
#include "objects/GimmickBlocks.h"
#include "objects/GimmickTestHelpers.h"
#include "objects/ScrollMarkers.h"
#include "objects/Walls.h"
#include "stage/StageStatus.h"
#include "support/ShowcaseStage.h"

namespace {
using objecttest::GimmickTest;
using showcase::Is;

// Adds a direct placement of her box, and a lookup of the last draw command from one image slot
// (null when there is none).
class GimmickBlocksTest : public GimmickTest {
protected:
    // Her box around (x, y) with the stage's half sizes.
    static void HeroineAt(float x, float y) {
        // Sets the settled and current positions, and the hit box from her half sizes, without
        // running her update, so a lone `Collide` sees her exactly there.
        cPlayer& p = g_Player;
        p.settledX = p.posX = x;
        p.settledY = p.posY = y;
        p.hitBoxLeft = x - static_cast<float>(p.halfWidth);
        p.hitBoxRight = x + static_cast<float>(p.halfWidth);
        p.hitBoxTop = y - static_cast<float>(p.halfHeight);
        p.hitBoxBottom = y + static_cast<float>(p.halfHeight);
    }

    static const DrawCommand* LastCommandOf(int group) {
        const DrawCommand* found = nullptr;
        for (const DrawCommand& c : g_DrawCommands)
            if (c.group == &g_ImageSlots[group]) found = &c;
        return found;
    }
};

// One kind's expected registration row, with whether it is solid and the score it gives.
struct stKindCase {
    kindtable::stMade made;
    bool solid;
    int score;
};

// Several kinds share a class: 78 and 118, 1 and 8, 72 and 73. Kind 209 uses kind 72's third
// field. Each kind is placed at 300, 300. The check covers its solid flag and score, and shows
// that `alwaysActive` is false until the placement's last argument is 1. The chest drops 10 small
// and 3 middle gems, and kind 428 drops 4 small.
TEST_F(GimmickBlocksTest, ConstructorsRegistrationAndCost) {
    const stKindCase cases[] = {
        {{32, Is<TouchBrakeBlock>, 25, 30, 30, 30, 1, 1, 0}, true, 1000},
        {{33, Is<PushBlock>, 33, 26, 26, 28, 1, 1, 0}, true, 1000},
        {{78, Is<SlipBlock>, 78, 20, 30, 30, 1, 1, 0}, true, 1000},
        {{118, Is<SlipBlock>, 78, 20, 30, 30, 1, 1, 0}, true, 1000},
        {{79, Is<ChangeOtherObjectSwitch>, 26, 20, 30, 30, 1, 1, 0}, false, 1000},
        {{74, Is<BrakeBlock>, 74, 30, 30, 30, 1, 1, 0}, true, 1000},
        {{77, Is<BeltConvear>, 76, 20, 30, 30, 100, 100, 0}, true, 1000},
        {{164, Is<ItemBlock>, 164, 30, 30, 30, 1, 1, 0}, true, 1000},
        {{88, Is<FakeBlock>, 88, 30, 30, 30, 3, 3, 0}, false, 1000},
        {{90, Is<FakeBlock_Move>, 90, 30, 30, 30, 3, 3, 0}, true, 1000},
        {{423, Is<World5_Kabe>, 423, 30, 30, 30, 700, 700, 0}, false, 1000},
        {{424, Is<World5_Block>, 424, 30, 30, 30, 700, 700, 0}, false, 1000},
        {{142, Is<Kabe_Move>, 423, 30, 30, 30, 50, 50, 0}, true, 5000},
        {{143, Is<Kabe_Circle>, 143, 30, 30, 30, 700, 700, 0}, true, 1000},
        {{428, Is<SpeedField>, 428, 100, 35, 35, 999, 999, 0}, false, 2600},
        {{226, Is<ScrollBunki>, 226, 120, 30, 30, 1, 1, 0}, false, 1000},
        {{1, Is<ScrollSwitch>, 1, 30, 30, 30, 1, 1, 0}, false, 1000},
        {{8, Is<ScrollSwitch>, 1, 30, 30, 30, 1, 1, 0}, false, 1000},
        {{9, Is<GravityChangeSwitch>, 9, 20, 30, 30, 1, 1, 0}, false, 1000},
        {{209, Is<ChuukanPoint>, 72, 80, 80, 80, 10, 10, 0}, false, 1000},
        {{72, Is<Takarabako_Pomepome>, 72, 80, 80, 80, 10, 10, 0}, false, 5000},
        {{73, Is<Takarabako_Pomepome>, 72, 80, 80, 80, 10, 10, 0}, false, 5000},
    };
    ExpectKindTable(cases, 300, 300, 0, [this](const stKindCase& c, const cEnemyObjectBase& o) {
        EXPECT_EQ(bool(o.solid), c.solid);
        EXPECT_EQ(o.score, c.score);
        // Whatever the class says, the placement's p13 decides.
        EXPECT_FALSE(o.alwaysActive);
        EXPECT_TRUE(Place(c.made.kind, 300, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1)->alwaysActive);
    });
    const auto* chest = dynamic_cast<Takarabako_Pomepome*>(Place(72, 300, 300));
    EXPECT_EQ(chest->dropSmallGems, 10);
    EXPECT_EQ(chest->dropMiddleGems, 3);
    EXPECT_EQ(Place(428, 300, 300)->dropSmallGems, 4);
}

// Touched from above, the block turns to mode 1 with 12 effects of kind 12. With a limit of 90 at
// two counts a frame, it crumbles (mode 2) after 45 frames and is gone 8 frames later, at 53. A
// heading of 30 gives 15 and 23.
TEST_F(GimmickBlocksTest, CrumblingBlockCountsTwiceAFrameAfterTheTouch) {
    struct stCase {
        float heading;
        int crumbleAfter, goneAfter;
    };
    // The default limit of 90 for 5 or less; otherwise `heading`, both at two counts a frame.
    for (const stCase c : {stCase{0, 45, 53}, stCase{5, 45, 53}, stCase{30, 15, 23}}) {
        SCOPED_TRACE(c.heading);
        auto* block = PlaceReady(32, 500, 400, 0, 0, c.heading);
        ParkHeroine(500, 362);  // on its top
        RunFrames(1);
        ASSERT_EQ(block->mode, 1);
        const int32_t blockSerial = block->serial;
        EXPECT_EQ(ActiveEffects(12), 12);
        ParkHeroine(900, 400);
        int crumbled = 0, gone = 0;
        for (int frame = 1; frame <= 60 && !gone; ++frame) {
            RunFrames(1);
            if (!Alive(blockSerial)) {
                gone = frame;
            } else if (!crumbled && block->mode == 2) {
                crumbled = frame;
                EXPECT_LE(ActiveEffects(12), 12);
            }
        }
        EXPECT_EQ(crumbled, c.crumbleAfter);
        EXPECT_EQ(gone, c.goneAfter);
    }
}

// A touch from below counts only while she is in the air: on the floor the mode stays 0.
TEST_F(GimmickBlocksTest, CrumblingBlockTouchedFromBelowOnlyInTheAir) {
    for (const bool onFloor : {true, false}) {
        SCOPED_TRACE(onFloor);
        auto* block = PlaceReady(32, 500, 400);
        HeroineAt(500, 440);  // her head 2 px under its bottom (430)
        g_Player.onFloor = onFloor ? 1 : 0;
        block->Collide();
        EXPECT_EQ(block->mode, onFloor ? 0 : 1);
    }
}

// She pushes at 7 with a push speed of 3. A block at rest goes to 6, and one moving at −2 goes to
// 11.
TEST_F(GimmickBlocksTest, PushBlockTakesThePushTwiceAndSlidesToAStop) {
    auto* block = PlaceReady(33, 500, 400);  // box 474..526 x 372..428
    g_Player.pushSpeed = 3.0f;
    struct stCase {
        float speedBefore, speedAfter;
    };
    for (const stCase c : {stCase{0, 6}, stCase{-2, 11}}) {
        SCOPED_TRACE(c.speedBefore);
        block->SetPosition(500, 400);
        block->vy = 0;
        HeroineAt(455, 400);  // her right edge 475 on the block's left
        g_Player.velX = 7.0f;
        block->speed = c.speedBefore;
        block->Update();
        EXPECT_EQ(block->speed, c.speedAfter);
    }

    // Released at 6: two off a frame, then zero within two of it; never past zero.
    HeroineAt(100, 400);
    g_Player.velX = 0.0f;
    block->speed = 6.0f;
    float speeds[3];
    for (float& s : speeds) {
        block->Update();
        s = block->speed;
    }
    EXPECT_EQ(speeds[0], 4.0f);
    EXPECT_EQ(speeds[1], 0.0f);
    EXPECT_EQ(speeds[2], 0.0f);
}

// Only a jump into its underside strikes it. Being struck sets state 1 and moves the drawn cell
// from x 2040 to 2100.
TEST_F(GimmickBlocksTest, ItemBlockIsStruckFromBelowNotStoodOn) {
    struct stCase {
        float heroineY;
        bool onFloor, struck;
    };
    const stCase cases[] = {
        {440, false, true},   // jumping, head 2 px under it
        {440, true, false},   // standing under it
        {362, true, false},   // standing on it
        {362, false, false},  // falling onto it
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heroineY << " " << c.onFloor);
        auto* block = PlaceReady(164, 500, 400);
        HeroineAt(500, c.heroineY);
        g_Player.onFloor = c.onFloor ? 1 : 0;
        block->Collide();
        EXPECT_EQ(block->state, c.struck ? 1 : 0);
        g_DrawCommands.clear();
        block->Draw();
        ASSERT_NE(LastCommandOf(36), nullptr);
        EXPECT_EQ(LastCommandOf(36)->source.x, c.struck ? 2100.0f : 2040.0f);
    }
}

// With her 50 px away, alpha reaches 45 in 42 frames and holds there. The drawn colour puts 45
// (0x2D) in its top byte over white. With her 300 px away, it returns to 255 in 42 frames.
TEST_F(GimmickBlocksTest, FakeBlockFadesToFortyFiveNearHerAndBack) {
    auto* block = dynamic_cast<FakeBlock*>(PlaceReady(88, 500, 400, 5, 0, 100));
    ParkHeroine(550, 400);
    RunFrames(42);
    EXPECT_EQ(block->alpha, 45);
    RunFrames(5);
    EXPECT_EQ(block->alpha, 45);
    g_DrawCommands.clear();
    block->Draw();
    ASSERT_NE(LastCommandOf(20), nullptr);
    EXPECT_EQ(LastCommandOf(20)->colour, 0x2DFFFFFFu);
    EXPECT_EQ(LastCommandOf(20)->source.x, 300.0f);
    ParkHeroine(800, 400);
    RunFrames(42);
    EXPECT_EQ(block->alpha, 255);
}

// The cell is 60 px square on a grid 20 wide: mode 21 is column 1, row 1 (60, 60), and 379 is
// column 19, row 18 (1140, 1080). Row 19 is drawn from y 1160 instead of 1140, as with 381 and
// 399. Modes 0 and 400 draw nothing.
TEST_F(GimmickBlocksTest, MovingFakeBlockDrawsItsLastRowFromY1160) {
    struct stCase {
        int mode;
        float sourceX, sourceY;
        bool drawn;
    };
    const stCase cases[] = {{21, 60, 60, true},      {379, 1140, 1080, true}, {381, 60, 1160, true},
                            {399, 1140, 1160, true}, {0, 0, 0, false},        {400, 0, 0, false}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.mode);
        auto* block = PlaceReady(90, 500, 400, c.mode);
        g_DrawCommands.clear();
        block->Draw();
        const DrawCommand* drawn = LastCommandOf(20);
        ASSERT_EQ(drawn != nullptr, c.drawn);
        if (!drawn) continue;
        EXPECT_EQ(drawn->source.x, c.sourceX);
        EXPECT_EQ(drawn->source.y, c.sourceY);
    }
}

TEST_F(GimmickBlocksTest, SwitchPressedWithinReachReprogramsItsKindOnce) {
    Watch(g_SeTitledecide);
    // mode 4, speed 2, heading 3, direction 5, p4 16384, p6 42, p7 (param1) 9
    auto* pressedSwitch =
        dynamic_cast<ChangeOtherObjectSwitch*>(PlaceReady(79, 500, 400, 4, 2, 3, 5, 16384, 0, 42, 9));
    // Two walkers of kind 42, the kind named by the switch's p6, and a push block that must be
    // left alone.
    cEnemyObjectBase* walkers[] = {PlaceReady(42, 1400, 300), PlaceReady(42, 1500, 300)};
    cEnemyObjectBase* bystander = PlaceReady(33, 1600, 300);
    const int bystanderMode = bystander->mode;

    // At 27 px she is out of reach. At 26 she presses it, and a second `Collide` neither repeats
    // the chime nor adds effects. Each kind-42 walker takes the switch's mode, speed, heading,
    // direction, p4 and param1.
    HeroineAt(527, 400);  // radius 20 + reach 6 = 26
    pressedSwitch->Collide();
    EXPECT_EQ(pressedSwitch->pressed, 0);
    HeroineAt(526, 400);
    pressedSwitch->Collide();
    pressedSwitch->Collide();
    EXPECT_EQ(pressedSwitch->pressed, 1);
    EXPECT_EQ(Plays(g_SeTitledecide), 1);
    EXPECT_EQ(ActiveEffects(9), 2);
    for (cEnemyObjectBase* w : walkers) {
        EXPECT_EQ(w->mode, 4);
        EXPECT_EQ(w->speed, 2.0f);
        EXPECT_EQ(w->heading, 3.0f);
        EXPECT_EQ(w->direction, 5.0f);
        EXPECT_EQ(w->param4, 16384);
        EXPECT_EQ(w->param1, 9);
    }
    EXPECT_EQ(bystander->mode, bystanderMode);

    // A kind that is not there: the chime alone.
    auto* lonely = PlaceReady(79, 800, 400, 4, 2, 3, 5, 0, 0, 999);
    HeroineAt(800, 400);
    lonely->Collide();
    EXPECT_EQ(Plays(g_SeTitledecide), 2);
    EXPECT_EQ(ActiveEffects(9), 2);
}

// A spark is spawned when `drawFrames` is a multiple of ten at the call: 10 and 10000 spark, 11
// doesn't.
TEST_F(GimmickBlocksTest, SwitchSparklesEveryTenthDrawnFrame) {
    auto* s = PlaceReady(79, 500, 400);
    struct stCase {
        int drawFrames, sparks;
    };
    for (const stCase c : {stCase{10, 1}, stCase{11, 0}, stCase{10000, 1}}) {
        const int before = ActiveEffects(29);
        s->drawFrames = c.drawFrames;
        s->Draw();
        EXPECT_EQ(ActiveEffects(29) - before, c.sparks) << c.drawFrames;
    }
}

}  // namespace
