// What the plant, dark and shooting enemies queue: sheets, cells, sizes, colour, pivot and
// angles of the sprites that differ from the plain enemy sprite.
#include <gtest/gtest.h>

#include <vector>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "stage/Camera.h"
#include "support/StageObjectFixture.h"

namespace {

class PlantShooterDrawTest : public StageObjectFixture {
protected:
    // The commands one Draw queues, with the view scrolled to (500, 300).
    std::vector<DrawCommand> DrawOf(cEnemyObjectBase& o) {
        g_Camera.scrollX = 500.0f;
        g_Camera.scrollY = 300.0f;
        g_DrawCommands.clear();
        o.Draw();
        return g_DrawCommands;
    }
};

// Shut: the first cell; open: cells 1 and 2 (held on the second), variant 1 on its own row;
// the giant draws half as large again. The HP gauge comes first.
TEST_F(PlantShooterDrawTest, RoseCellsFollowItsOpeningAndVariant) {
    struct stCase {
        int mode, subKind, count;
        float sourceX, sourceY, width, height, offsetX, offsetY;
    } cases[] = {
        {0, 0, 5, 0, 367, 194, 219, 97, 109},   {0, 1, 3, 194, 367, 194, 219, 97, 109},
        {0, 1, 7, 388, 367, 194, 219, 97, 109}, {0, 1, 40, 388, 367, 194, 219, 97, 109},
        {1, 1, 0, 194, 586, 194, 219, 97, 109}, {10, 1, 8, 388, 367, 291, 329, 145, 164},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "v" << c.mode << " open " << c.subKind << " count " << c.count);
        cEnemyObjectBase* rose = Place(131, 700, 500, c.mode);
        rose->subKind = c.subKind;
        rose->drawFrames = c.count;
        const std::vector<DrawCommand> q = DrawOf(*rose);
        ASSERT_EQ(q.size(), 2u);
        EXPECT_EQ(q[0].group, GetImageGroup(28));  // the HP gauge
        EXPECT_EQ(q[1].group, GetImageGroup(34));
        EXPECT_EQ(q[1].source.x, c.sourceX);
        EXPECT_EQ(q[1].source.y, c.sourceY);
        EXPECT_EQ(q[1].destination.w, c.width);
        EXPECT_EQ(q[1].destination.h, c.height);
        EXPECT_FLOAT_EQ(q[1].destination.x, 700 - c.offsetX - 500);
        EXPECT_FLOAT_EQ(q[1].destination.y, 500 - c.offsetY - 300);
        if (c.subKind == 1 && c.count >= 9) {
            EXPECT_EQ(rose->drawFrames, 9);
        }
    }
}

// The aura: the additive sheet, 2r + 20 across, behind the body, white at alpha 120, turned
// against the body's spin; the body 2r across at the object depth.
TEST_F(PlantShooterDrawTest, DarkBallAuraTurnsAgainstItsBody) {
    cEnemyObjectBase* ball = Place(140, 700, 500);
    ball->radius = 100;
    ball->angle = 0;
    const std::vector<DrawCommand> q = DrawOf(*ball);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(ball->angle, 20);
    EXPECT_EQ(q[0].group, GetImageGroup(56));
    EXPECT_EQ(q[0].source.x, 1003.0f);
    EXPECT_EQ(q[0].source.w, 184.0f);
    EXPECT_EQ(q[0].destination.w, 220.0f);
    EXPECT_FLOAT_EQ(q[0].destination.x, 700 - 110 - 500);
    EXPECT_EQ(q[0].depth, 39772);
    EXPECT_EQ(q[0].colour, 0x78FFFFFFu);
    EXPECT_EQ(q[0].angle, 65536u - 20u);
    EXPECT_EQ(q[1].group, GetImageGroup(34));
    EXPECT_EQ(q[1].destination.w, 200.0f);
    EXPECT_EQ(q[1].depth, 39767);
    EXPECT_EQ(q[1].colour, 0xFFFFFFFFu);
    EXPECT_EQ(q[1].angle, 20u);
}

// The mist fades through its colour's alpha; the carrier turns about its top-left corner.
TEST_F(PlantShooterDrawTest, MistAlphaAndCarrierPivot) {
    cEnemyObjectBase* mist = Place(141, 700, 500);
    mist->direction = 147.0f;
    mist->drawFrames = 41;
    std::vector<DrawCommand> q = DrawOf(*mist);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].colour, 0x93FFFFFFu);
    EXPECT_EQ(q[0].source.x, 480.0f);
    EXPECT_EQ(q[0].source.y, 806.0f);

    cEnemyObjectBase* carrier = Place(30, 700, 500, 0, 2.0f, 0.0f);
    carrier->state = 2;
    carrier->drawFrames = 13;
    q = DrawOf(*carrier);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].pivotX, 0.0f);
    EXPECT_EQ(q[0].pivotY, 0.0f);
    EXPECT_EQ(q[0].source.x, 336.0f + 202.0f);
    EXPECT_EQ(q[0].source.y, 328.0f);
    EXPECT_EQ(q[0].destination.h, 55.0f);
    EXPECT_EQ(q[0].flip, 0);  // moving right
}

}  // namespace
