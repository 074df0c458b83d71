// Every effect kind's life, drawing and random draws.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/math/Random.h"
#include "stage/BehaviourFixture.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"

namespace {
using stagetest::StageArenaTest;

// A life of kNever means the effect is still active after kCap frames.
constexpr int kNever = 0;
constexpr int kVaries = -1;  // ends by its position; the last frame is the end frame
constexpr int kCap = 2000;

// Each row holds what one kind shows when it runs alone for up to kCap frames, starting from
// Start's default arguments.
struct stKindRow {
    int kind;
    int life;       // the frame it ends on; kNever: not within the cap
    int lastDrawn;  // the last frame that queued a sprite; 0 none; kVaries: the end frame
    int group;      // of the first sprite (0: none)
    int depth;
    bool isProtected;
};

std::vector<stKindRow> KindTable() {
    std::vector<stKindRow> rows = {
        {1, 15, 15, 56, 38767, false},
        {2, 400, 400, 56, 42367, false},
        {3, 220, 220, 56, 33767, true},
        {4, 24, 24, 56, 38767, false},
        {5, 15, 15, 56, 38767, false},
        {6, 24, 24, 56, 38767, false},
        {7, kNever, 0, 0, 0, true},
        {8, 26, 26, 56, 38767, false},
        {9, 10, 10, 56, 38767, false},
        {10, 5, 0, 0, 0, false},
        {11, 86, 86, 56, 38767, false},
        {12, 20, 20, 56, 38767, false},
        {13, 20, 20, 56, 38767, false},
        {14, 220, 220, 21, 32767, true},
        {15, 18, 18, 56, 38767, false},
        {16, 5, 0, 0, 0, false},
        {17, 12, 12, 56, 38767, false},
        {18, 10, 10, 56, 40267, false},
        {19, 6, 0, 0, 0, false},
        {20, 45, 45, 56, 38767, false},
        {21, 25, 23, 56, 39767, false},
        {22, 20, 20, 56, 38767, false},
        {23, 25, 23, 56, 39767, false},
        {24, 20, 15, 56, 38767, false},
        {25, 20, 20, 56, 38767, false},
        {26, 20, 17, 56, 38767, false},
        {27, 25, 25, 56, 39767, false},
        {28, kVaries, kVaries, 56, 42367, false},
        {29, 20, 20, 56, 38767, false},
        {30, 5, 0, 0, 0, false},
        {31, 24, 0, 0, 0, false},
        {32, 19, 19, 56, 38767, false},
        {33, 30, 30, 56, 39767, false},
        {34, 27, 27, 56, 38767, false},
        {35, 80, 57, 56, 38767, false},
        {36, 24, 24, 56, 38767, false},
        {37, 300, 300, 60, 38767, false},
        {38, 20, 20, 56, 38767, false},
        {39, 10, 10, 56, 38767, false},
        {40, 24, 24, 56, 38767, false},
        {41, 36, 36, 56, 38767, false},
        {42, 20, 19, 56, 38767, false},
        {43, 20, 17, 56, 38767, false},
        {44, 20, 17, 56, 38767, false},
        {45, 40, 0, 0, 0, false},
        {46, 60, 60, 52, 38767, false},
        {47, 30, 30, 56, 38767, false},
        {48, 50, 31, 56, 38767, false},
        {49, 30, 30, 56, 38767, false},
        {50, 40, 0, 0, 0, false},
        {51, 30, 29, 56, 38767, false},
        {52, 13, 12, 36, 33767, false},
        {53, kNever, kCap, 56, 38767, false},
        {54, 100, 99, 56, 38767, false},
        {55, 300, 300, 60, 38767, false},
        {56, 20, 19, 56, 38767, false},
        {57, 22, 22, 56, 38767, false},
        {58, 14, 14, 56, 38767, false},
        {59, 30, 30, 56, 33265, true},
        {60, 14, 14, 56, 38767, false},
        {61, 20, 20, 55, 38767, false},
        {62, 60, 60, 56, 38767, false},
        {63, 5, 5, 56, 38767, false},
        {64, 20, 19, 56, 38767, false},
        {65, 60, 60, 56, 38767, false},
        {66, 19, 19, 56, 38767, false},
        {67, 60, 60, 60, 38767, false},
        {68, 60, 55, 56, 38767, false},
        {69, 15, 15, 56, 38767, false},
        {70, 30, 30, 56, 38767, false},
        {71, 10, 10, 56, 38767, false},
        {72, 180, 179, 56, 38767, false},
        {73, 19, 18, 56, 38767, false},
        {74, 50, 50, 56, 38767, false},
        {75, 50, 50, 56, 38767, false},
        {76, 50, 50, 56, 38767, false},
        {77, 60, 59, 56, 38767, false},
        {78, 30, 28, 56, 38767, false},
        {79, 30, 28, 56, 38767, false},
        {80, 460, 460, 56, 42367, false},
        {81, 6, 6, 56, 38767, false},
        {82, 50, 50, 56, 38767, false},
        {83, 180, 180, 56, 38767, false},
        {84, 30, 9, 56, 33267, false},
        {85, 60, 60, 56, 38767, true},
        {86, 15, 14, 56, 38767, false},
        {87, 16, 15, 56, 38767, false},
        {88, kVaries, kVaries, 56, 38767, false},
        {89, 40, 39, 56, 38767, false},
        {90, 180, 180, 56, 38767, false},
        {91, 10, 9, 56, 38767, false},
        {92, 15, 15, 56, 38767, false},
        {93, 60, 60, 28, 33267, false},
        {94, 10, 10, 56, 38767, false},
        {95, 50, 50, 34, 38767, false},
        {96, 180, 127, 52, 38767, false},
        {97, 150, 150, 56, 38767, false},
        {98, 183, 177, 56, 38767, false},
        {99, kNever, 0, 0, 0, false},
        {100, 90, 90, 56, 38767, true},
        {101, kNever, 0, 0, 0, false},
        {102, 360, 203, 10, 33265, false},
        {110, 447, 447, 58, 38767, true},
        {111, 200, 146, 56, 42367, true},
        {112, 500, 498, 56, 42367, false},
        {113, 180, 118, 36, 39767, false},
        {114, 120, 118, 36, 39767, false},
        {115, 120, 118, 36, 39767, false},
        {116, 190, 114, 40, 38767, true},
        {117, 190, 114, 40, 38767, true},
        {118, kNever, 0, 0, 0, false},
        {119, kNever, 0, 0, 0, false},
        {120, 15, 15, 65, 33267, true},
    };
    // Kinds 103 to 109 neither end nor draw.
    for (int kind = 103; kind <= 109; ++kind) rows.push_back({kind, kNever, 0, 0, 0, false});
    return rows;
}

class EffectKindsTest : public StageArenaTest {
protected:
    void SetUp() override {
        StageArenaTest::SetUp();
        // A fixed seed makes the random-driven kinds repeat the table's figures on every run.
        InitGenRand(2024);
        g_Player.settledX = 300.0f;
        g_Player.settledY = 300.0f;
    }

    // Starts one effect in a cleared ring and returns its record.
    cEffectObject& Start(int kind, float speed = 2.0f, float angle = 0.0f, float p1 = 10.0f,
                         float p2 = 60.0f) {
        // The ring is cleared first, so the only active record is the new one. If the kind made no
        // record, the failure is reported and slot 0 is returned so the caller still has a
        // reference.
        ResetEffects();
        g_CharacterManager.CreateEffect(640.0f, 360.0f, kind, speed, angle, p1, p2, 0.0f);
        for (cEffectObject& e : g_CharacterManager.effectsA)
            if (e.active) return e;
        ADD_FAILURE() << "no record for kind " << kind;
        return g_CharacterManager.effectsA[0];
    }

    // One frame of the drawing pass for this record alone.
    void Advance(cEffectObject& e) {
        // The queue is cleared so it holds only this record's sprites. The caller bumps frame2
        // itself, as UpdateAndDrawEffects does, while UpdateAndDraw advances frame.
        g_DrawCommands.clear();
        e.frame2 += 1;
        e.UpdateAndDraw();
    }
};

TEST_F(EffectKindsTest, EveryKindLivesItsFramesOnItsSheetAndDepthWithItsProtection) {
    for (const stKindRow& row : KindTable()) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind);
        // For kinds 74 to 76 the angle sets the life, so 50 matches their table rows. For kind 52
        // the table assumes speed 20.
        const float angle = (row.kind >= 74 && row.kind <= 76) ? 50.0f : 0.0f;
        const float speed = row.kind == 52 ? 20.0f : 2.0f;
        cEffectObject& e = Start(row.kind, speed, angle);
        EXPECT_EQ(e.isProtected != 0, row.isProtected);
        int lastDrawn = 0;
        int endedOn = 0;
        int group = 0;
        int depth = 0;
        std::set<int> kinds;
        for (int t = 1; t <= kCap; ++t) {
            Advance(e);
            if (!g_DrawCommands.empty()) {
                lastDrawn = t;
                if (group == 0) {
                    // The group number is the sprite's slot pointer minus the start of
                    // g_ImageSlots, and only the first sprite's group and depth are kept.
                    group = static_cast<int>(g_DrawCommands[0].group - &g_ImageSlots[0]);
                    depth = g_DrawCommands[0].depth;
                }
                // Any sprite that is queued must have a non-zero alpha in the top byte of its
                // colour.
                for (const DrawCommand& d : g_DrawCommands) EXPECT_GT(d.colour >> 24, 0u);
            }
            // Ending also clears kind and isProtected.
            if (!e.active) {
                endedOn = t;
                EXPECT_EQ(e.kind, 0);
                EXPECT_EQ(e.isProtected, 0);
                break;
            }
        }
        // Kind 10 ends on frame 5 without drawing, and kind 53 draws on every frame up to kCap. A
        // kVaries kind must end and draw on its end frame.
        if (row.life == kVaries) {
            EXPECT_GT(endedOn, 0);
            EXPECT_EQ(lastDrawn, endedOn);
        } else {
            EXPECT_EQ(endedOn, row.life);
            EXPECT_EQ(lastDrawn, row.lastDrawn);
        }
        EXPECT_EQ(group, row.group);
        EXPECT_EQ(depth, row.depth);
    }
}

TEST_F(EffectKindsTest, KindsOutsideTheTableStayAndShowNothing) {
    // Slot 7 is made active directly, with no creation. For kinds outside 1 to 120 it stays
    // active, draws nothing and still counts frame up to 50.
    for (int kind : {0, -5, 121, 100000}) {
        ResetEffects();
        cEffectObject& e = g_CharacterManager.effectsA[7];
        e.active = 1;
        e.kind = kind;
        for (int t = 0; t < 50; ++t) Advance(e);
        EXPECT_TRUE(g_DrawCommands.empty());
        EXPECT_EQ(e.active, 1);
        EXPECT_EQ(e.frame, 50);
    }
}

TEST_F(EffectKindsTest, LevelCaptionRowsDigitsAndRestingPlace) {
    struct stCase {
        int level;
        int special;
        float captionX, row;
        std::vector<float> digitLefts;
    };
    const stCase cases[] = {
        {20, 0, 1568.0f, 299.0f, {390.0f + 300.0f, 390.0f + 390.0f}},
        {7, 1, 1282.0f, 193.0f, {390.0f + 300.0f}},
        {1234, 0, 996.0f, 87.0f, {690.0f, 780.0f, 870.0f, 960.0f}},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.level);
        g_StageStatus.level = c.level;
        g_StageStatus.specialWave = c.special;
        cEffectObject& e = Start(116);
        // After 60 frames the caption rests at x 390. Its sprite sits at 390 - 143 = 247, with one
        // digit sprite per digit spaced 90 apart from 690.
        for (int t = 1; t <= 60; ++t) Advance(e);
        EXPECT_FLOAT_EQ(e.x, 390.0f);
        ASSERT_EQ(g_DrawCommands.size(), 1 + c.digitLefts.size());
        EXPECT_FLOAT_EQ(g_DrawCommands[0].source.x, c.captionX);
        EXPECT_FLOAT_EQ(g_DrawCommands[0].destination.x, 390.0f - 143.0f);
        EXPECT_FLOAT_EQ(g_DrawCommands[0].destination.y, 340.0f);
        for (size_t i = 0; i < c.digitLefts.size(); ++i) {
            EXPECT_FLOAT_EQ(g_DrawCommands[1 + i].destination.x, c.digitLefts[i]);
            EXPECT_FLOAT_EQ(g_DrawCommands[1 + i].source.y, c.row);
        }
    }
    // Level 1234: digits 1, 2, 3, 4 from their cells.
    EXPECT_FLOAT_EQ(g_DrawCommands[1].source.x, 996.0f + 85.0f);
    EXPECT_FLOAT_EQ(g_DrawCommands[4].source.x, 996.0f + 4 * 85.0f);
}

TEST_F(EffectKindsTest, EdgeCasesOfSingleKinds) {
    // Kind 85 with no life is drawn once.
    cEffectObject& ring = Start(85, 40.0f, 0.0f, 4.0f, 0.0f);
    Advance(ring);
    EXPECT_EQ(g_DrawCommands.size(), 1u);
    EXPECT_FALSE(ring.active);

    // Kind 2 ends at whichever limit comes first.
    ResetEffects();
    g_CharacterManager.CreateEffect(-600.0f, 300.0f, 2, 5.0f, 32768.0f, 0, 0, 0);
    // The record just created sits one slot before the ring's cursor.
    cEffectObject& streak = g_CharacterManager.effectsA[g_CharacterManager.ringA.cursor - 1];
    Advance(streak);
    EXPECT_TRUE(streak.active);
    Advance(streak);
    EXPECT_FALSE(streak.active);

    // Kind 28 restarts its counter after 240 frames and keeps falling.
    cEffectObject& petal = Start(28);
    // Starting far above keeps the petal from ending by its position while its counter wraps.
    petal.y = -2000.0f;
    for (int t = 1; t <= 240; ++t) Advance(petal);
    EXPECT_EQ(petal.frame, 0);
    EXPECT_TRUE(petal.active);

    // Kind 51's alpha passes 255 and stays opaque.
    cEffectObject& spark = Start(51);
    for (int t = 1; t <= 25; ++t) Advance(spark);
    ASSERT_EQ(g_DrawCommands.size(), 1u);
    EXPECT_EQ(g_DrawCommands[0].colour >> 24, 255u);

    // Kinds 74..76 end even when their angle is no whole frame count.
    cEffectObject& mote = Start(75, 1.0f, 2.5f);
    Advance(mote);
    EXPECT_TRUE(mote.active);
    Advance(mote);
    EXPECT_TRUE(mote.active);
    Advance(mote);
    EXPECT_FALSE(mote.active);
    cEffectObject& early = Start(74, 1.0f, -3.0f);
    Advance(early);
    EXPECT_FALSE(early.active);
}

TEST_F(EffectKindsTest, ScatterKindsSendTheirChildrenOnTheFirstFrame) {
    struct stCase {
        int kind, child, count;
        float speed;
    };
    for (const stCase& c : {stCase{10, 8, 12, 5.0f}, stCase{16, 15, 8, 12.0f}, stCase{30, 29, 8, 5.0f}}) {
        SCOPED_TRACE(c.kind);
        // On its first frame each scatter kind makes count children at the given speed plus one
        // kind 9. By frame 5 a second kind 9 appears while the children stay the same.
        cEffectObject& e = Start(c.kind);
        Advance(e);
        EXPECT_EQ(ActiveEffects(c.child), c.count);
        EXPECT_EQ(ActiveEffects(9), 1);
        for (const cEffectObject& r : g_CharacterManager.effectsA) {
            if (r.active && r.kind == c.child) {
                EXPECT_FLOAT_EQ(r.speed, c.speed);
            }
        }
        for (int t = 2; t <= 5; ++t) Advance(e);
        EXPECT_EQ(ActiveEffects(9), 2);
        EXPECT_EQ(ActiveEffects(c.child), c.count);
    }
}

TEST_F(EffectKindsTest, LibraryRandDrawsUseTheSmallGeneratorOnly) {
    struct stCase {
        int kind;
        int frames;
        int gameRandDraws;
        int mtDraws;
    };
    const stCase cases[] = {
        {16, 5, 8, 0}, {26, 20, 1, 0}, {31, 24, 36, 0}, {50, 40, 36, 0}, {53, 30, 1, 1}, {66, 19, 1, 1},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.kind);
        cEffectObject& e = Start(c.kind);
        // MT draws are counted by how far g_MtState.index moves, and small-generator draws by
        // replaying its step from seed 1. Kind 31, for example, makes 36 small draws and no MT
        // draws over 24 frames.
        InitGenRand(5);
        GenRand();
        const int mtBefore = g_MtState.index;
        GameSrand(1);
        for (int t = 0; t < c.frames; ++t) Advance(e);
        EXPECT_EQ(g_MtState.index - mtBefore, c.mtDraws);
        uint32_t replay = 1;
        for (int i = 0; i < c.gameRandDraws; ++i) replay = replay * 214013u + 2531011u;
        EXPECT_EQ(g_GameRandState, replay);
    }
}

TEST_F(EffectKindsTest, AnEffectWithAlphaZeroStillCountsItsFrames) {
    // Kind 26 draws nothing on frame 18, yet it stays active until it ends on frame 20.
    cEffectObject& e = Start(26);
    for (int t = 1; t <= 18; ++t) Advance(e);
    EXPECT_TRUE(g_DrawCommands.empty());
    EXPECT_TRUE(e.active);
    Advance(e);
    Advance(e);
    EXPECT_FALSE(e.active);
}

TEST_F(EffectKindsTest, TwoPassesInOneFrameAdvanceTwice) {
    cEffectObject& e = Start(9);
    // Each pass advances frame and frame2, so two passes in one game frame give 2 for each.
    UpdateAndDrawEffects();
    UpdateAndDrawEffects();
    EXPECT_EQ(e.frame, 2);
    EXPECT_EQ(e.frame2, 2);
}

TEST_F(EffectKindsTest, MultiplierTagShowsTheFactor) {
    g_Camera.scrollX = 100.0f;
    // The tag sits at 640 - 100 = 540 on screen. Speed 3.08 shows 3 from cell 27 + 19 * 3 = 84, a
    // point, and then 0, drawn 13 wide and 8 lower.
    cEffectObject& e = Start(93, 3.08f);
    Advance(e);
    // Sign, tens (3), point, last digit (0) drawn small and lower.
    ASSERT_EQ(g_DrawCommands.size(), 4u);
    EXPECT_FLOAT_EQ(g_DrawCommands[0].destination.x, 540.0f);
    EXPECT_FLOAT_EQ(g_DrawCommands[1].source.x, 27.0f + 19.0f * 3.0f);
    EXPECT_FLOAT_EQ(g_DrawCommands[1].destination.x, 540.0f + 25.0f);
    EXPECT_FLOAT_EQ(g_DrawCommands[2].source.x, 217.0f);
    EXPECT_FLOAT_EQ(g_DrawCommands[3].source.x, 27.0f);
    EXPECT_FLOAT_EQ(g_DrawCommands[3].destination.y, 360.0f + 8.0f);
    EXPECT_FLOAT_EQ(g_DrawCommands[3].destination.w, 13.0f);
    cEffectObject& big = Start(93, 123.4f);
    Advance(big);
    // For 123.4 the tag has six sprites: the sign, three digits, the point and the decimal.
    EXPECT_EQ(g_DrawCommands.size(), 6u);
}
}  // namespace
