// Map chips: their sprite, turn and collision half size, set on their first drawing.
#include <gtest/gtest.h>

#include "engine/draw/DrawQueue.h"
#include "stage/BehaviourFixture.h"

namespace {
using stagetest::StageArenaTest;

class MapChipDrawTest : public StageArenaTest {
protected:
    void SetUp() override {
        StageArenaTest::SetUp();
        // The chip group needs a handle for chip drawing to queue a command.
        g_ImageSlots[kMapChipImageGroup].handles = {1};
    }
};

TEST_F(MapChipDrawTest, HalfSizesAndTurnsAfterTheFirstDrawing) {
    struct stCase {
        int id;
        int half;
        int angle;
        bool drawn;
    };
    // Each chip collides with half size 20 until drawn. Drawing sets solid plus the half size and
    // turn for its id: 60, 159 and 188 are large at 40, 59, 160 and 199 are small at 20, and 228,
    // 248 and 268 also turn. Id 400 queues nothing.
    const stCase cases[] = {{59, 20, 0, true},       {60, 40, 0, true},       {159, 40, 0, true},
                            {160, 20, 0, true},      {188, 40, 0, true},      {199, 20, 0, true},
                            {228, 40, 0xC000, true}, {248, 40, 0x4000, true}, {268, 40, 0x8000, true},
                            {400, 20, 0, false}};
    g_Camera.scrollX = 30;
    g_Camera.scrollY = 10;
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.id);
        g_DrawCommands.clear();
        CreateMapHitObject(5, 5, c.id);
        cMapHitObjectBase& chip = *g_CharacterManager.tileHitObjects.back();
        // Never drawn, every chip collides at 40 pixels, large or not.
        EXPECT_EQ(chip.halfWidth, 20);
        EXPECT_EQ(chip.halfHeight, 20);
        chip.Draw();
        EXPECT_TRUE(chip.solid);
        EXPECT_EQ(chip.halfWidth, c.half);
        EXPECT_EQ(chip.halfHeight, c.half);
        EXPECT_EQ(chip.drawAngle, c.angle);
        ASSERT_EQ(g_DrawCommands.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        const DrawCommand& d = g_DrawCommands[0];
        EXPECT_EQ(d.angle, static_cast<uint32_t>(c.angle));
        EXPECT_EQ(d.destination.w, 2.0f * c.half);
        // The destination is the cell's top-left corner, 5 × 40 = 200, less the camera scroll of
        // 30 and 10, for small and large chips alike.
        EXPECT_EQ(d.destination.x, 200 - 30);
        EXPECT_EQ(d.destination.y, 200 - 10);
        EXPECT_EQ(d.depth, kMapChipDepth);
    }
}

}  // namespace
