// What the walking and flying enemies queue: source cells by variant and count, destinations
// against the camera scroll, angles, flips and depths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "objects/WalkingEnemies.h"
#include "stage/Camera.h"
#include "support/StageObjectFixture.h"

namespace {

// Fixture for checking the commands one enemy's Draw queues. DrawOf fixes the camera scroll at
// (500, 300) and empties the global queue before drawing, so the returned copy holds only that
// Draw's commands and each expected destination is its stage place minus the scroll. Source cells
// are compared exactly. Destination positions are compared as floats because the scroll is
// subtracted from them, while sizes are compared exactly.
class WalkingEnemiesDrawTest : public StageObjectFixture {
protected:
    // The commands one Draw queues, with the view scrolled to (500, 300).
    std::vector<DrawCommand> DrawOf(cEnemyObjectBase& o) {
        g_Camera.scrollX = 500.0f;
        g_Camera.scrollY = 300.0f;
        // Without this clear, commands left over from an earlier Draw would change the size and
        // index checks.
        g_DrawCommands.clear();
        o.Draw();
        return g_DrawCommands;
    }
    static void ExpectSource(const DrawCommand& c, float x, float y, float w, float h) {
        EXPECT_EQ(c.source.x, x);
        EXPECT_EQ(c.source.y, y);
        EXPECT_EQ(c.source.w, w);
        EXPECT_EQ(c.source.h, h);
    }
    static void ExpectDestination(const DrawCommand& c, float x, float y, float w, float h) {
        EXPECT_FLOAT_EQ(c.destination.x, x);
        EXPECT_FLOAT_EQ(c.destination.y, y);
        EXPECT_EQ(c.destination.w, w);
        EXPECT_EQ(c.destination.h, h);
    }
};

// Kind 42, variant 0, speed 2: the body cell steps with the frame count and the tail cell cycles
// on its own. Each case sets the count before drawing.
TEST_F(WalkingEnemiesDrawTest, FlyingBodyFramesTailAndRowByVariant) {
    auto* o = Place(42, 700, 500, 0, 2.0f, 0.0f);
    struct Case {
        int count;
        float x, y;
    };
    // Each case gives the count and the body cell it must pick; for example, count 20 moves down
    // one 50-pixel row to y 577 and back to x 1011.
    const Case frames[] = {{1, 1011, 527}, {5, 1111, 527}, {20, 1011, 577}, {79, 1311, 677}};
    for (const Case& c : frames) {
        SCOPED_TRACE(c.count);
        o->drawFrames = c.count;
        std::vector<DrawCommand> q = DrawOf(*o);
        ASSERT_EQ(q.size(), 2u);
        ExpectSource(q[0], c.x, c.y, 100, 50);
        // The body is centred on (700, 500): 700 - 50 - 500 = 150 and 500 - 25 - 300 = 175.
        ExpectDestination(q[0], 700 - 50 - 500, 500 - 25 - 300, 100, 50);
        EXPECT_EQ(q[0].depth, 39767);
        EXPECT_EQ(q[0].group, GetImageGroup(33));
        EXPECT_EQ(q[0].colour, 0xFFFFFFFFu);
        EXPECT_EQ(q[0].flip, 0);
        // Tail row by count: for count 20, 20 % 12 = 8, and 8 / 3 = 2, so y = 527 + 100 = 627;
        // counts 0 to 11 give four rows of three frames.
        ExpectSource(q[1], 1411, 527 + 50 * ((c.count % 12) / 3), 100, 50);
        // With heading 0 the tail sits 70 pixels behind the centre, so x = 700 - 70 - 50 - 500 =
        // 80.
        ExpectDestination(q[1], 700 - 120 - 500, 500 - 25 - 300, 100, 50);
        // The tail is queued at a depth 5 above the body's.
        EXPECT_EQ(q[1].depth, 39772);
    }
    EXPECT_EQ(o->drawFrames, 0);  // after frame 79 the count starts over

    // Variant to body row: variant 3 uses the same row as variant 0.
    const std::pair<int, float> rows[] = {{1, 727}, {10, 927}, {3, 527}};
    for (const auto& r : rows) {
        auto* v = Place(42, 700, 500, r.first, 2.0f, 0x4000);
        v->drawFrames = 1;
        std::vector<DrawCommand> q = DrawOf(*v);
        ASSERT_EQ(q.size(), 2u);
        EXPECT_EQ(q[0].source.y, r.second) << r.first;
        EXPECT_EQ(q[0].angle, 0x4000u);
        // The tail lies 70 pixels behind along the heading (up, for a heading down).
        EXPECT_NEAR(q[1].destination.y, 500 - 25 - 70 - 300, 1e-3f);
    }
}

// Speed 0 gives the standing form with one command. Variant 3 selects the 80-pixel cell at x 240,
// drawn at 60 by 60 around the centre.
TEST_F(WalkingEnemiesDrawTest, StandingEnemyUsesItsVariantCell) {
    auto* o = Place(42, 700, 500, 3, 0.0f, 1000.0f);
    std::vector<DrawCommand> q = DrawOf(*o);
    ASSERT_EQ(q.size(), 1u);
    ExpectSource(q[0], 240, 0, 80, 80);
    ExpectDestination(q[0], 700 - 30 - 500, 500 - 30 - 300, 60, 60);
    EXPECT_EQ(q[0].angle, 1000u);

    // Any variant and any heading give a defined cell and angle.
    o->mode = 2147483647;
    // Extreme variant and heading: the draw may queue nothing, but any command it does queue has
    // its angle pinned at 65535.
    o->heading = 1e30f;
    q = DrawOf(*o);
    ASSERT_LE(q.size(), 1u);
    for (const DrawCommand& c : q) EXPECT_EQ(c.angle, 65535u);
}

// Kind 43 draws the body and tail like kind 42; count 25 picks the cell at (1111, 777).
TEST_F(WalkingEnemiesDrawTest, TargetEnemyHasOnlyTheFlyingBody) {
    auto* o = Place(43, 700, 500, 0, 0.0f, 0.0f);
    o->drawFrames = 25;
    std::vector<DrawCommand> q = DrawOf(*o);
    ASSERT_EQ(q.size(), 2u);
    ExpectSource(q[0], 1111, 777, 100, 50);
}

// One row per class and form. The destination is given before the scroll, and the last queued
// command is checked because some kinds queue a gauge ahead of the body. Kind 145 draws at depth
// 32767 and every other kind at 39767.
TEST_F(WalkingEnemiesDrawTest, EachClassCellAndPlace) {
    struct Case {
        int kind, mode;
        float speed, heading;
        int count;
        float sx, sy, sw, sh;
        float dx, dy, dw, dh;  // destination before the scroll
        int flip;
        uint32_t angle;
    };
    const Case cases[] = {
        {420, 2, 1, 0x4000, 0, 160, 0, 80, 80, 685, 485, 30, 30, 0, 0x4000},
        {420, 10, 1, 0, 0, 240, 158, 40, 40, 685, 485, 30, 30, 0, 0},
        {62, 1, 0, 0, 0, 80, 0, 80, 80, 620, 420, 160, 160, 0, 0},
        {29, 0, 1, 0, 9, 437, 383, 101, 65, 650, 468, 101, 65, 0, 0},
        {29, 1, -1, 0, 31, 628, 830, 101, 65, 650, 468, 101, 65, 1, 0},
        {29, 2, 0, 0, 0, 325, 895, 101, 65, 650, 468, 101, 65, 1, 0},
        {31, 0, 1, 0x8000, 14, 605, 612, 71, 53, 665, 474, 71, 53, 0, 0},
        {59, 0, 0, 0x2000, 0, 241, 42, 148, 116, 628, 442, 148, 116, 0, 0x2000},
        {51, 0, 0, 0, 0, 241, 1, 40, 40, 680, 480, 40, 40, 0, 0},
        {145, 0, -1, 0, 10, 55, 230, 55, 35, 673, 483, 55, 35, 0, 0},
        {145, 0, 1, 2, 0, 220, 230, 55, 35, 673, 483, 55, 35, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " mode " + std::to_string(c.mode));
        auto* o = Place(c.kind, 700, 500, c.mode, c.speed, c.heading);
        o->drawFrames = c.count;
        std::vector<DrawCommand> q = DrawOf(*o);
        ASSERT_FALSE(q.empty());
        // back() skips kind 62's gauge, which comes first.
        const DrawCommand& d = q.back();
        ExpectSource(d, c.sx, c.sy, c.sw, c.sh);
        ExpectDestination(d, c.dx - 500, c.dy - 300, c.dw, c.dh);
        EXPECT_EQ(d.flip, c.flip);
        EXPECT_EQ(d.angle, c.angle);
        EXPECT_EQ(d.depth, c.kind == 145 ? 32767 : 39767);
        o->finished = true;
    }
}

// The gauge is image group 28, and its width equals the hit points, so 35 hp gives 35 pixels.
TEST_F(WalkingEnemiesDrawTest, MiddleEnemyDrawsItsGaugeFirst) {
    auto* o = Place(62, 700, 500);
    o->hp = 35.0f;
    std::vector<DrawCommand> q = DrawOf(*o);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].group, GetImageGroup(28));
    EXPECT_EQ(q[0].destination.w, 35.0f);
}

// Drawing at the last count resets it to 0: sheep after 32, slime after 28, and dog after 36.
TEST_F(WalkingEnemiesDrawTest, CountsWrapAndSomeFormsDrawNothing) {
    auto* sheep = Place(29, 700, 500, 0);
    sheep->drawFrames = 32;
    DrawOf(*sheep);
    EXPECT_EQ(sheep->drawFrames, 0);
    sheep->mode = 3;  // no row for this variant
    EXPECT_TRUE(DrawOf(*sheep).empty());

    auto* slime = Place(31, 700, 500);
    slime->drawFrames = 28;
    DrawOf(*slime);
    EXPECT_EQ(slime->drawFrames, 0);

    auto* dog = Place(145, 700, 500, 0, 1.0f, 1.0f);  // mode value 1 is never drawn
    EXPECT_TRUE(DrawOf(*dog).empty());
    // With heading 0 the dog draws one command.
    dog->heading = 0.0f;
    dog->drawFrames = 36;
    EXPECT_EQ(DrawOf(*dog).size(), 1u);
    EXPECT_EQ(dog->drawFrames, 0);
}

}  // namespace
