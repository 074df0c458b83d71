// The hub's panels: which show for the save in play, and what they draw. Also the constructor
// values of the hub, sign, talk and staff-roll classes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "objects/GimmickTestHelpers.h"
#include "objects/Information.h"
#include "objects/Staffroll.h"
#include "objects/Tutorial.h"
#include "objects/WorldMapPanels.h"
#include "stage/StageStatus.h"

namespace {
using objecttest::GimmickTest;

// Every test here runs in save slot 1, world 2, with the stage select walking the map. Stage
// entries written with those two numbers are the ones the panels read; entries with other numbers
// check that nothing else is read.
class WorldMapPanelsTest : public GimmickTest {
protected:
    void SetUp() override {
        GimmickTest::SetUp();
        g_CurrentSlot = 1;
        g_StageSelect.world = 2;
        // The sparkle test relies on this state, because in the Shop state no sparkles are made.
        g_StageSelect.state = eStageSelectState::WalkMap;
    }

    // As the hub places them: active from the factory, aged so the collision pass takes them.
    static cEnemyObjectBase& PlacePanel(int kind, int mode, float x = 400.0f, float y = 300.0f) {
        cEnemyObjectBase* o =
            g_CharacterManager.CreateMapObject(x, y, kind, mode, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0f);
        EXPECT_NE(o, nullptr);
        o->age = kObjectActAge;
        return *o;
    }

    // Returns the first queued command that draws from the given image slot, matched by address,
    // or nullptr if there is none. Callers clear g_DrawCommands before Draw so only that object's
    // commands are searched.
    static const DrawCommand* CommandOf(int group) {
        for (const DrawCommand& c : g_DrawCommands)
            if (c.group == &g_ImageSlots[group]) return &c;
        return nullptr;
    }
};

using kindtable::IsExactly;

// A kindtable::stMade row plus the four collision flags that each made object must carry.
struct stKindCase {
    kindtable::stMade made;
    bool stickHittable, damageable, solid, noObjectCollision;
};

// None of them costs anything.
TEST_F(WorldMapPanelsTest, ConstructorsOfPanelsSignsTalkAndPlates) {
    // Only the staff-roll plate (kind 138) can be hit by the stick and damaged; only the tutorial
    // (206) and information (19) objects skip object collision.
    const stKindCase cases[] = {
        {{500, IsExactly<StageSelectPanel>, 500, 60, 30, 30, 1.0f, 1.0f, 0}, false, false, false, false},
        {{501, IsExactly<WorldSelectPanel>, 501, 40, 30, 30, 1.0f, 1.0f, 0}, false, false, false, false},
        {{502, IsExactly<ShopPanel>, 502, 48, 30, 30, 1.0f, 1.0f, 0}, false, false, false, false},
        {{503, IsExactly<CustomPanel>, 503, 48, 30, 30, 1.0f, 1.0f, 0}, false, false, false, false},
        {{206, IsExactly<Tutorialobj>, 206, 30, 30, 30, 1.0f, 1.0f, 0}, false, false, false, true},
        {{19, IsExactly<InformationObj>, 19, 30, 20, 20, 1.0f, 1.0f, 0}, false, false, false, true},
        {{138, IsExactly<StaffrollObj>, 138, 60, 140, 90, 150.0f, 150.0f, 0}, true, true, false, false},
    };
    // Each row is made through ExpectKindTable with 300, 300 and 3; the lambda checks that row's
    // flags and that the object is active and carries mode 3.
    ExpectKindTable(cases, 300, 300, 3, [](const stKindCase& c, const cEnemyObjectBase& o) {
        EXPECT_EQ(o.stickHittable, c.stickHittable);
        EXPECT_EQ(o.damageable, c.damageable);
        EXPECT_EQ(o.solid, c.solid);
        EXPECT_EQ(o.noObjectCollision, c.noObjectCollision);
        EXPECT_TRUE(o.active);
        EXPECT_EQ(o.mode, 3);
    });
    // A second plate, placed on its own, to check the score and drop values that the table row
    // does not hold.
    cEnemyObjectBase* plate = Place(138, 300, 300);
    EXPECT_EQ(plate->score, 30000);
    EXPECT_EQ(plate->dropSmallGems, 20);
    EXPECT_EQ(plate->dropMiddleGems, 8);
    EXPECT_EQ(plate->defeatSoundGroup, 3);
    EXPECT_TRUE(plate->hitBoxFixed);
}

TEST_F(WorldMapPanelsTest, StagePanelShowsOnceTheStageBeforeHasABestScore) {
    // Slot 1, world 2, stage 1 has a best score, so panels for modes up to 2 show. Mode 3 would
    // need stage 2 of the same slot and world, and the two entries below name stage 2 only in
    // world 1 or in slot 0.
    WriteStageEntry(g_SaveData.m_StageBestScore, 1, 2, 1, 5000);
    // Another world's and another slot's scores open nothing here.
    WriteStageEntry(g_SaveData.m_StageBestScore, 1, 1, 2, 5000);
    WriteStageEntry(g_SaveData.m_StageBestScore, 0, 2, 2, 5000);
    struct stCase {
        int mode;
        bool shown;
    };
    const stCase cases[] = {{0, true},
                            {1, true},
                            {2, true},
                            {3, false},
                            {4, false},
                            {11, false},
                            {-2147483647 - 1, false},
                            {2147483647, false}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each case places a fresh panel, which the factory makes active; the collision pass is
        // what hides it.
        cEnemyObjectBase& panel = PlacePanel(kStageSelectPanelKind, c.mode);
        g_CharacterManager.CollideMapObjects();
        EXPECT_EQ(panel.active, c.shown);
    }

    // A hidden panel stays hidden: the pass runs only for active objects.
    for (auto& o : g_CharacterManager.mapObjects) o->finished = true;
    CompactMapObjects();
    cEnemyObjectBase& third = PlacePanel(kStageSelectPanelKind, 3);
    g_CharacterManager.CollideMapObjects();
    ASSERT_FALSE(third.active);
    // Stage 2 now has a score, yet the hidden panel is not revisited; a new panel placed
    // afterwards is active straight from the factory.
    WriteStageEntry(g_SaveData.m_StageBestScore, 1, 2, 2, 100);
    g_CharacterManager.CollideMapObjects();
    EXPECT_FALSE(third.active);
    EXPECT_TRUE(PlacePanel(kStageSelectPanelKind, 3).active);
}

TEST_F(WorldMapPanelsTest, WorldPanelsFollowTheOpenedWorlds) {
    struct stCase {
        int mode, opened, world;
        bool shown;
    };
    // In the rows for modes 2, 3 and 8, a panel shows once the opened count reaches the mode minus
    // one: mode 3 shows at 2 but not at 1, and mode 8 at 7 but not at 6. Mode 10 shows in world 2
    // or with 1 opened, but not in world 1 with 0 opened. Modes 0, 1, 9, 11, -5 and the largest
    // int show with nothing opened.
    const stCase cases[] = {
        {1, 0, 1, true}, {0, 0, 1, true},  {2, 1, 1, true},  {3, 2, 1, true},          {3, 1, 1, false},
        {8, 7, 1, true}, {8, 6, 1, false}, {10, 0, 2, true}, {10, 1, 1, true},         {10, 0, 1, false},
        {9, 0, 1, true}, {11, 0, 1, true}, {-5, 0, 1, true}, {2147483647, 0, 1, true},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " opened " << c.opened << " world " << c.world);
        // Indexed by slot; g_CurrentSlot is 1 from SetUp.
        g_SaveData.m_HighestWorld[1] = c.opened;
        g_SaveData.m_HighestWorld[0] = 9;  // not the slot in play
        g_StageSelect.world = c.world;
        cEnemyObjectBase& panel = PlacePanel(kWorldSelectPanelKind, c.mode);
        g_CharacterManager.CollideMapObjects();
        EXPECT_EQ(panel.active, c.shown);
        // Finished and compacted so the next case's panel is the only map object.
        panel.finished = true;
        CompactMapObjects();
    }
}

TEST_F(WorldMapPanelsTest, PanelsDrawTheirCells) {
    struct stCase {
        int kind, mode;
        stDrawRect source;
        float left, top;
        uint32_t colour;
    };
    // The stage panel's cell is centred on the panel: left 346 = 400 - 108 / 2 and top 252 = 300 -
    // 96 / 2. Shop and custom panels draw with alpha 0xFA instead of 0xFF.
    const stCase cases[] = {
        {500, 1, {0, 314, 108, 96}, 346, 252, 0xFFFFFFFFu},
        {501, 3, {216, 314, 108, 96}, 346, 252, 0xFFFFFFFFu},
        {501, 10, {609, 171, 107, 94}, 347, 253, 0xFFFFFFFFu},
        {502, 0, {520, 171, 89, 89}, 351, 251, 0xFAFFFFFFu},
        {503, 0, {420, 171, 100, 94}, 350, 253, 0xFAFFFFFFu},
    };
    // With the camera at the origin, the destination is in world coordinates.
    g_Camera.scrollX = 0.0f;
    g_Camera.scrollY = 0.0f;
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.kind);
        cEnemyObjectBase& panel = PlacePanel(c.kind, c.mode);
        g_DrawCommands.clear();
        panel.Draw();
        const DrawCommand* d = CommandOf(kWorldMapImageGroup);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->source.x, c.source.x);
        EXPECT_EQ(d->source.y, c.source.y);
        EXPECT_EQ(d->source.w, c.source.w);
        EXPECT_EQ(d->source.h, c.source.h);
        EXPECT_EQ(d->destination.x, c.left);
        EXPECT_EQ(d->destination.y, c.top);
        EXPECT_EQ(d->depth, kWorldMapPanelDepth);
        EXPECT_EQ(d->colour, c.colour);
    }
    // A damaged world number still gives a defined cell.
    cEnemyObjectBase& far = PlacePanel(kWorldSelectPanelKind, -2147483647 - 1);
    g_DrawCommands.clear();
    far.Draw();
    ASSERT_NE(CommandOf(kWorldMapImageGroup), nullptr);
    // For mode 3 the world panel's cell starts at 216 = (3 - 1) * 108; the expected value for the
    // lowest int follows the same rule, worked out in float.
    EXPECT_EQ(CommandOf(kWorldMapImageGroup)->source.x, -2147483648.0f * 108.0f - 108.0f);
}

TEST_F(WorldMapPanelsTest, BadgeOnlyOnAMarkedStageAndItsSpinWraps) {
    // Stage 4 has mark 1 and stage 5 has mark -3. Of the cases, only mode 4 draws the badge from
    // image group 56, so a negative mark, unmarked stage 1 and a far stage number draw none.
    WriteStageEntry(g_SaveData.m_StageMark, 1, 2, 4, 1);
    WriteStageEntry(g_SaveData.m_StageMark, 1, 2, 5, -3);
    struct stCase {
        int mode;
        bool badge;
    };
    for (const stCase& c : {stCase{4, true}, stCase{5, false}, stCase{1, false}, stCase{1 << 30, false}}) {
        SCOPED_TRACE(c.mode);
        cEnemyObjectBase& panel = PlacePanel(kStageSelectPanelKind, c.mode, 400, 300);
        // Each draw advances the angle by 300 and wraps it at 65536: 65400 + 300 = 65700, minus
        // 65536, leaves 164, the angle the badge is drawn with.
        panel.angle = 65400;
        g_DrawCommands.clear();
        panel.Draw();
        const DrawCommand* badge = CommandOf(56);
        EXPECT_EQ(badge != nullptr, c.badge);
        if (!badge) continue;
        EXPECT_EQ(panel.angle, 164) << "65400 + 300 wraps";
        EXPECT_EQ(badge->source.x, 110.0f);
        EXPECT_EQ(badge->source.w, 43.0f);
        EXPECT_EQ(badge->destination.x, 379.0f);
        EXPECT_EQ(badge->destination.y, 239.0f);
        EXPECT_EQ(badge->angle, 164u);
        EXPECT_EQ(badge->depth, 38767);
    }
}

TEST_F(WorldMapPanelsTest, SparklesEveryTwentyFramesWhileWalkingThenEveryForty) {
    // Sparkles are counted as active effects of kind 12 within 30 of the panel's x and on its y.
    cEnemyObjectBase& panel = PlacePanel(kStageSelectPanelKind, 1, 400, 300);
    auto sparklesOver = [&](int frames) {
        // Effects from the previous batch are switched off, so each count covers only its own
        // frames.
        for (cEffectObject& e : g_CharacterManager.effectsA) e.active = false;
        for (int i = 0; i < frames; ++i) DrawMapObjects(true);
        int n = 0;
        for (const cEffectObject& e : g_CharacterManager.effectsA) {
            if (!e.active || e.kind != 12) continue;
            ++n;
            EXPECT_LE(std::fabs(e.x - 400.0f), 30.0f);
            EXPECT_EQ(e.y, 300.0f);
        }
        return n;
    };
    // 200 frames at one sparkle every 20 frames make 10. In the Shop state there are none. Once
    // the panel's drawFrames is large the interval is 40, so 200 frames make 5.
    EXPECT_EQ(sparklesOver(200), 10);
    g_StageSelect.state = eStageSelectState::Shop;
    EXPECT_EQ(sparklesOver(200), 0);
    g_StageSelect.state = eStageSelectState::WalkMap;
    panel.drawFrames = 10000;
    EXPECT_EQ(sparklesOver(200), 5);
}

}  // namespace
