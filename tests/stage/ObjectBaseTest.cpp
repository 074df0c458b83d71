/*
 * Checks the start values and placement of enemy objects, map chips and the heroine, then what a
 * map chip queues when drawn. Placement rebuilds the hit box from the centre and the half sizes,
 * and a chip's centre comes from its 40-pixel cell. The drawing tests run with the camera scrolled
 * and build one chip per case after DeleteMapObjects, so tileHitObjects.at(0) is that chip and the
 * queue holds only its command, or none.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "stage/Camera.h"
#include "stage/MapHitObject.h"
#include "stage/Player.h"
#include "stage/StageFixture.h"

namespace {

TEST(EnemyObjectBaseTest, NewObjectHasTheSharedDefaults) {
    cEnemyObjectBase o;
    EXPECT_EQ(o.hp, 1.0f);
    EXPECT_EQ(o.maxHp, 1.0f);
    EXPECT_EQ(o.score, 1000);
    EXPECT_EQ(o.maxFallSpeed, 12.0f);
    EXPECT_EQ(o.gravity, 0.5f);
    EXPECT_EQ(o.radius, 30);
    EXPECT_EQ(o.halfWidth, 30);
    EXPECT_EQ(o.halfHeight, 30);
    EXPECT_EQ(o.sparkCount, 1);
    EXPECT_EQ(o.spareInt1280, 1280);
    EXPECT_TRUE(o.knockByShots);
    EXPECT_TRUE(o.flagJ);
    EXPECT_TRUE(o.flagK);
    EXPECT_FALSE(o.active);
    EXPECT_FALSE(o.finished);
    // The fields the constructor leaves alone start zeroed here, never as garbage.
    EXPECT_EQ(o.moveAngle, 0);
    EXPECT_EQ(o.work11, 0.0f);
    EXPECT_FALSE(o.flagD);
}

TEST(EnemyObjectBaseTest, SetPositionMovesPreviousAndSpawnAndRebuildsTheBox) {
    cEnemyObjectBase o;
    o.halfWidth = 10;
    o.halfHeight = 4;
    // SetPosition copies the point into prevX and spawnY and builds the box as centre ± half: 100
    // ± 10 gives 90..110, and 50 ± 4 gives 46..54.
    o.SetPosition(100.0f, 50.0f);
    EXPECT_EQ(o.prevX, 100.0f);
    EXPECT_EQ(o.spawnY, 50.0f);
    EXPECT_EQ(o.hitLeft, 90.0f);
    EXPECT_EQ(o.hitRight, 110.0f);
    EXPECT_EQ(o.hitTop, 46.0f);
    EXPECT_EQ(o.hitBottom, 54.0f);
}

TEST(MapHitObjectTest, ChipPositionIsTheCellCentre) {
    cMapHitObjectBase chip;
    // Column 2 and row 3 of 40-pixel cells give the centre 2 × 40 + 20 = 100 and 3 × 40 + 20 =
    // 140, with a ±20 box.
    chip.SetChipPosition(2, 3);
    EXPECT_EQ(chip.x, 100.0f);
    EXPECT_EQ(chip.y, 140.0f);
    EXPECT_EQ(chip.hitLeft, 80.0f);
    EXPECT_EQ(chip.hitRight, 120.0f);
    EXPECT_EQ(chip.hitTop, 120.0f);
    EXPECT_EQ(chip.hitBottom, 160.0f);
    EXPECT_TRUE(chip.bombBreakable);
    EXPECT_EQ(chip.halfWidth, 20);
}

TEST(PlayerTest, StartValuesAndPlacement) {
    cPlayer p;
    // Her box runs 20 to each side and 8 above and below posY: from (200, 80) that is left 180 and
    // bottom 88, and from (500, 300) top 292 and right 520.
    EXPECT_EQ(p.posX, 200.0f);
    EXPECT_EQ(p.settledY, 80.0f);
    EXPECT_EQ(p.hitBoxLeft, 180.0f);
    EXPECT_EQ(p.hitBoxBottom, 88.0f);
    EXPECT_EQ(p.hp, 3);
    const int x = 500, y = 300;
    p.SetPosition(x, y);
    EXPECT_EQ(p.settledX, 500.0f);
    EXPECT_EQ(p.hitBoxTop, 292.0f);
    EXPECT_EQ(p.hitBoxRight, 520.0f);
    // Placement parks every stick point at -100 and fills every history entry with the new y.
    for (int i = 0; i < kStickPointCount; ++i) EXPECT_EQ(p.stickPointX[i], -100.0f);
    for (int i = 0; i < kPlayerHistoryCount; ++i) EXPECT_EQ(p.historyY[i], 300.0f);
}

class ChipDrawTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // InitDrawQueue runs before any chip is drawn, and the chip group gets a handle so a
        // command can be queued.
        InitDrawQueue();
        g_ImageSlots[kMapChipImageGroup].handles = {1};
        g_DrawCommands.clear();
    }
};

TEST_F(ChipDrawTest, SmallAndLargeChipsTakeTheirSheetCells) {
    struct Case {
        int id;
        stDrawRect source;
        stDrawRect dest;  // camera at (10, 5); the chip in column 2, row 3
        uint32_t angle;
        int half;
    };
    const Case cases[] = {
        {5, {200, 0, 40, 40}, {70, 115, 40, 40}, 0, 20},
        {165, {200, 320, 40, 40}, {70, 115, 40, 40}, 0, 20},
        {61, {40, 120, 80, 80}, {70, 115, 80, 80}, 0, 40},
        {190, {400, 360, 80, 80}, {70, 115, 80, 80}, 0, 40},
        {230, {400, 360, 80, 80}, {70, 115, 80, 80}, 0xC000, 40},
        {250, {400, 360, 80, 80}, {70, 115, 80, 80}, 0x4000, 40},
        {270, {400, 360, 80, 80}, {70, 115, 80, 80}, 0x8000, 40},
    };
    // With scroll (10, 5), cell (2, 3) has its corner at (80, 120) and is drawn at (70, 115).
    // Small ids copy a 40×40 source cell and large ones an 80×80 cell; 230, 250 and 270 share
    // 190's cell and differ only in turn.
    g_Camera.scrollX = 10.0f;
    g_Camera.scrollY = 5.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        g_DrawCommands.clear();
        DeleteMapObjects();
        CreateMapHitObject(2, 3, c.id);
        cMapHitObjectBase& chip = *g_CharacterManager.tileHitObjects.at(0);
        chip.Draw();
        ASSERT_EQ(g_DrawCommands.size(), 1u);
        const DrawCommand& d = g_DrawCommands[0];
        EXPECT_EQ(d.source.x, c.source.x);
        EXPECT_EQ(d.source.y, c.source.y);
        EXPECT_EQ(d.source.w, c.source.w);
        EXPECT_EQ(d.destination.x, c.dest.x);
        EXPECT_EQ(d.destination.y, c.dest.y);
        EXPECT_EQ(d.destination.w, c.dest.w);
        EXPECT_EQ(d.angle, c.angle);
        EXPECT_EQ(d.depth, kMapChipDepth);
        EXPECT_EQ(chip.halfWidth, c.half);
    }
}

TEST_F(ChipDrawTest, IdsWithoutAPictureDrawNothing) {
    // The queue is not cleared between these cases, so one check at the end covers every one of
    // them.
    for (int id : {400, 450}) {
        DeleteMapObjects();
        CreateMapHitObject(0, 0, id);
        g_CharacterManager.tileHitObjects.at(0)->Draw();
    }
    // Ids under the lower half of an 80-px row are made large but have no large picture.
    for (int id : {85, 127}) {
        DeleteMapObjects();
        CreateMapHitObject(0, 0, id);
        g_CharacterManager.tileHitObjects.at(0)->Draw();
    }
    // Small ids in the large rows and large ids beyond the sheet have no cell.
    for (int id : {65, 160}) {
        DeleteMapObjects();
        CreateMapHitObject(0, 0, id);
        cMapHitObjectBase& chip = *g_CharacterManager.tileHitObjects.at(0);
        // halfSize is set directly so 65 draws as small and 160 as large.
        chip.halfSize = id == 65 ? 20 : 40;
        chip.Draw();
    }
    EXPECT_TRUE(g_DrawCommands.empty());
}

}  // namespace
