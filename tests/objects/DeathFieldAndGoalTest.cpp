// The death field and the goal disc, with the constructor values of every class of the stage's
// goal and hazards: the field's clock and slide, what it wipes out and what it spares, and the
// goal's level test, its one-time celebration and the clear it starts.
#include <gtest/gtest.h>

#include <cmath>

#include "GimmickTestHelpers.h"
#include "engine/sound/SoundHandles.h"
#include "objects/DeathFieldAndGoal.h"
#include "objects/GearRingAndBall.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/StageObjectFixture.h"

namespace {

// The shared fixture: `SetUp` passes `g_SeGoal` to `Watch` so the tests can count its plays with
// `Plays(g_SeGoal)`, and it switches off every effect in `effectsA` so each `ActiveEffects` count
// starts from zero.
class DeathFieldAndGoalTest : public objecttest::GimmickTest {
protected:
    void SetUp() override {
        GimmickTest::SetUp();
        Watch(g_SeGoal);
        for (cEffectObject& e : g_CharacterManager.effectsA) e.active = false;
    }

    // The same sweep as in `SetUp`. Tests that place things more than once call it to get fresh
    // effect counts, and it runs before `field->Collide()` so the counts hold only what that step
    // made.
    static void ClearEffects() {
        for (cEffectObject& e : g_CharacterManager.effectsA) e.active = false;
    }
};

// ---- Constructors -------------------------------------------------------------------------

using kindtable::IsExactly;

// One row of the kind table: what the factory should make for a kind, the reward it carries, and
// which of the letters "LSDHK" its flags show.
struct stKindCase {
    kindtable::stMade made;
    kindtable::stReward reward;
    const char* flags;  // of "LSDHK" (kindtable::FlagsOf)
};

// Kinds 38 and 156 both make a `DeathField` that reports kind 38. Kinds 34 and 35 both make a
// `Haguruma` that reports 34.
TEST_F(DeathFieldAndGoalTest, EachKindMakesItsClassWithItsValues) {
    const stKindCase table[] = {
        {{38, IsExactly<DeathField>, 38, 60, 30, 30, 1.0f, 1.0f, 0}, {1000, 0, 0, 0}, "K"},
        {{156, IsExactly<DeathField>, 38, 60, 30, 30, 1.0f, 1.0f, 0}, {1000, 0, 0, 0}, "K"},
        {{210, IsExactly<GoalDisc>, 210, 60, 30, 60, 1.0f, 1.0f, 0}, {1000, 0, 0, 0}, "K"},
        {{34, IsExactly<Haguruma>, 34, 24, 24, 24, 3.0f, 3.0f, 0}, {1000, 0, 0, 0}, "SK"},
        {{35, IsExactly<Haguruma>, 34, 24, 24, 24, 3.0f, 3.0f, 0}, {1000, 0, 0, 0}, "SK"},
        {{504, IsExactly<Crea_Wakka>, 504, 640, 640, 640, 999.0f, 999.0f, 0}, {8000, 7, 4, 2}, ""},
        {{505, IsExactly<MutekiBall_Mini>, 505, 36, 40, 40, 999.0f, 999.0f, 0}, {8000, 3, 1, 1}, "SH"},
    };
    // `ExpectKindTable` places each row's kind at (500, 300) and hands the made object to this
    // lambda for the extra checks.
    ExpectKindTable(table, 500, 300, 0, [this](const stKindCase& m, const cEnemyObjectBase& o) {
        kindtable::ExpectReward(o, m.reward);
        EXPECT_EQ(kindtable::FlagsOf(o, "LSDHK"), m.flags);
        // Only the goal sits lower than its chip.
        EXPECT_EQ(o.y, m.made.kind == 210 ? 330.0f : 300.0f);

        // Whatever the class says (below), the factory's p13 decides.
        EXPECT_FALSE(o.alwaysActive);
        // The last argument, which the comment above calls p13, is set to 1. Only that makes a
        // placed object always active.
        cEnemyObjectBase* always = Place(m.made.kind, 500, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
        ASSERT_NE(always, nullptr);
        EXPECT_TRUE(always->alwaysActive);
    });
    // Built directly, the field and the goal mark themselves always active. Placed through the
    // factory they are not (the check above), so the factory's value replaces the class's in both
    // directions.
    EXPECT_TRUE(DeathField().alwaysActive);
    EXPECT_TRUE(GoalDisc().alwaysActive);
    EXPECT_FALSE(Haguruma().alwaysActive);
    EXPECT_FALSE(Crea_Wakka().alwaysActive);
    EXPECT_FALSE(MutekiBall_Mini().alwaysActive);
    EXPECT_EQ(static_cast<MutekiBall_Mini*>(Place(505, 500, 300))->glowAngle, 0);
}

// ---- Death field --------------------------------------------------------------------------

TEST_F(DeathFieldAndGoalTest, FieldWaitsHalfItsDelayThenSlides) {
    // Delay 120 on a clock of two counts a frame: still through frame 59.
    cEnemyObjectBase* sliding = PlaceReady(38, 300, 300, 6, 2, 0, 0, 0, 0, 0, 120);
    // Mode 5 stays put, and mode 6 slides right. The loop below shows 2 going down, 4 left and 8
    // up.
    cEnemyObjectBase* still = PlaceReady(156, 300, 500, 5, 2, 0, 0, 0, 0, 0, 120);
    ASSERT_NE(sliding, nullptr);
    ASSERT_NE(still, nullptr);
    // The timer counts up by 2 a frame: 59 frames give 118, still under the delay of 120. Frame 60
    // reaches 120, and the field moves its first 2 pixels. Ten more frames take it to 322.
    RunFrames(59);
    EXPECT_EQ(sliding->x, 300.0f);
    EXPECT_EQ(sliding->timer, 118);
    RunFrames(1);
    EXPECT_EQ(sliding->x, 302.0f);
    RunFrames(10);
    EXPECT_EQ(sliding->x, 322.0f);
    // What it wipes out goes with it.
    EXPECT_EQ(sliding->hitLeft, 292.0f);
    EXPECT_EQ(sliding->hitRight, 352.0f);
    EXPECT_TRUE(InsideDeathField(*sliding, 351.0f, 300.0f));
    EXPECT_EQ(sliding->y, 300.0f);
    EXPECT_EQ(still->x, 300.0f);
    EXPECT_EQ(still->y, 500.0f);

    // The other three ways.
    const struct {
        int mode;
        float dx, dy;
    } ways[] = {{2, 0, 3}, {4, -3, 0}, {8, 0, -3}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.mode);
        // With no delay the first `Update` already moves the field 3 pixels, and `hitTop` (y - 30)
        // follows it.
        cEnemyObjectBase* f = PlaceReady(38, 600, 300, w.mode, 3);
        f->Update();
        EXPECT_EQ(f->x, 600.0f + w.dx);
        EXPECT_EQ(f->y, 300.0f + w.dy);
        EXPECT_EQ(f->hitTop, 270.0f + w.dy);
        f->finished = true;
    }
}

TEST_F(DeathFieldAndGoalTest, FieldWipesOutEverythingInsideButSlimesAndFields) {
    // A still field at (500, 400) whose box spans 470 to 530 across and 370 to 430 down. So the
    // walker at x 530 and the one at y 440 are out of reach.
    cEnemyObjectBase* field = PlaceReady(38, 500, 400, 5);
    ASSERT_NE(field, nullptr);
    struct stInside {
        const char* what;
        int kind;
        float x, y;
        bool active;
        bool stays;
    } const objects[] = {
        {"slime", 31, 500, 400, true, true},
        {"second field", 156, 510, 400, true, true},
        {"walker", 42, 490, 410, true, false},
        {"spring", 61, 505, 395, true, false},
        {"scroll point", 225, 520, 420, true, false},
        {"inactive walker", 42, 480, 380, false, false},
        {"walker on the edge", 42, 530, 400, true, true},
        {"walker outside", 42, 500, 440, true, true},
    };
    std::vector<cEnemyObjectBase*> made;
    for (const stInside& i : objects) {
        cEnemyObjectBase* o = PlaceReady(i.kind, i.x, i.y);
        ASSERT_NE(o, nullptr) << i.what;
        o->active = i.active;
        made.push_back(o);
    }
    std::vector<int32_t> madeSerials;
    for (const cEnemyObjectBase* o : made) madeSerials.push_back(o->serial);
    // This chip's centre is inside the box and gets broken; the next one's centre at 540 is past
    // the edge.
    cMapHitObjectBase& inside = AddChip(12, 10, 1);   // centre (500, 420)
    cMapHitObjectBase& outside = AddChip(13, 10, 1);  // centre (540, 420)
    // The chip's position is saved now because the chip leaves the list at the frame's end. After
    // that it can only be found by where it stood.
    const float insideX = inside.x, insideY = inside.y;
    ClearEffects();
    const uint32_t score = TargetScore();

    // One step marks the victims finished and breaks the chip. Taking them off the field waits for
    // the frame's end.
    field->Collide();

    int gone = 0;
    for (size_t k = 0; k < made.size(); ++k) {
        EXPECT_EQ(made[k]->finished, !objects[k].stays) << objects[k].what;
        gone += objects[k].stays ? 0 : 1;
    }
    EXPECT_TRUE(inside.broken);
    EXPECT_FALSE(outside.broken);
    // The broken chip counts as one more victim. With the four objects that makes 5, each leaving
    // 8 effects of kind 25 and 8 of kind 36.
    ++gone;
    EXPECT_EQ(ActiveEffects(25), 8 * gone);
    EXPECT_EQ(ActiveEffects(36), 8 * gone);
    EXPECT_EQ(TargetScore(), score);
    EXPECT_EQ(ActiveGems(), 0);
    EXPECT_FALSE(field->finished);

    // The frame's end takes them away for good (the walkers left stepped in meanwhile).
    RunFrames(1);
    // Only the first six are checked: the last two walkers move during the frame and may step
    // inside.
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(Alive(madeSerials[k]), objects[k].stays) << objects[k].what;
    bool chipLeft = false;
    for (const auto& c : g_CharacterManager.tileHitObjects)
        chipLeft = chipLeft || (c->x == insideX && c->y == insideY);
    EXPECT_FALSE(chipLeft);
}

TEST_F(DeathFieldAndGoalTest, HeroineInsideLosesOnePointThenNothingWhileHurt) {
    cEnemyObjectBase* field = PlaceReady(38, 500, 400, 5);
    cPlayer& p = g_Player;
    // 529 is inside the box that ends at 530. The first step costs one HP and sets `hurt`, and a
    // second step while hurt costs nothing.
    p.settledX = 529.0f;
    p.settledY = 400.0f;
    const int hp = p.hp;
    field->Collide();
    EXPECT_EQ(p.hp, hp - 1);
    EXPECT_TRUE(p.hurt);
    field->Collide();
    EXPECT_EQ(p.hp, hp - 1);

    // With `hurt` cleared, only the position can keep her safe. At exactly 530 she takes no
    // damage, so the edge is outside.
    p.hurt = 0;
    p.settledX = 530.0f;  // on the edge: outside
    field->Collide();
    EXPECT_EQ(p.hp, hp - 1);
}

TEST_F(DeathFieldAndGoalTest, FieldSpinKeepsInsideOneTurn) {
    cEnemyObjectBase* field = PlaceReady(38, 500, 400, 5);
    // Each `Draw` turns the field by 700 and wraps past a full turn: 65000 + 700 = 65700, minus
    // 65536 gives 164.
    field->angle = 65000;
    field->Draw();
    EXPECT_EQ(field->angle, (65000 + 700) - 65536);
    ASSERT_FALSE(g_DrawCommands.empty());
    const DrawCommand& c = g_DrawCommands.back();
    EXPECT_EQ(c.group, &g_ImageSlots[36]);
    EXPECT_EQ(c.depth, 40267);
    // Drawn 120 wide, centred on x 500, so its left edge is at 440.
    EXPECT_EQ(c.destination.x, 440.0f);
    EXPECT_EQ(c.destination.w, 120.0f);
}

// ---- Goal disc ----------------------------------------------------------------------------

// Her box and a floor level with its top under her feet; the disc's bottom is at 390.
struct stStand {
    float left;    // her box's left edge (40 wide)
    float bottom;  // her box's bottom
    bool onFloor;
};

// Her box is 40 wide and 16 tall above the given bottom.
void StandHer(const stStand& s) {
    cPlayer& p = g_Player;
    p.hitBoxLeft = s.left;
    p.hitBoxRight = s.left + 40.0f;
    p.hitBoxBottom = s.bottom;
    p.hitBoxTop = s.bottom - 16.0f;
    p.onFloor = s.onFloor ? 1 : 0;
}

// The disc's box spans 470 to 530 across. Her box must overlap it and not merely touch an edge,
// and her bottom must be within 1 of 390.
TEST_F(DeathFieldAndGoalTest, GoalNeedsHerLevelOnAFloorOverTheDisc) {
    const struct {
        const char* what;
        stStand stand;
        bool reached;
    } cases[] = {
        {"level", {480, 390, true}, true},
        {"one above", {480, 389, true}, true},
        {"one below", {480, 391, true}, true},
        {"two above", {480, 388, true}, false},
        {"two below", {480, 392, true}, false},
        {"no floor", {480, 390, false}, false},
        {"her right edge on its left edge", {430, 390, true}, false},
        {"her left edge on its right edge", {530, 390, true}, false},
        {"just over its left edge", {431, 390, true}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cEnemyObjectBase* disc = PlaceReady(210, 500, 300);
        // The goal stands 30 lower than its chip, and its bottom at 390 is the level the cases
        // measure from.
        ASSERT_EQ(disc->hitBottom, 390.0f);
        // Each case resets the flag and the stage state, since a reached case changes both.
        g_Player.goalReached = 0;
        g_StageStatus.state = StageStateNum::Play;
        StandHer(c.stand);
        disc->Collide();
        EXPECT_EQ(g_Player.goalReached != 0, c.reached);
        EXPECT_EQ(disc->mode, c.reached ? 1 : 0);
        EXPECT_EQ(g_StageStatus.state, c.reached ? StageStateNum::StageClear : StageStateNum::Play);
        disc->finished = true;
    }
}

// Reaching the goal turns pose 3 into 18 and pose 4 into 19.
TEST_F(DeathFieldAndGoalTest, ReachingTheGoalCelebratesOnceAndTurnsHer) {
    for (const auto& [before, after] : {std::pair{3, 18}, std::pair{4, 19}}) {
        SCOPED_TRACE(before);
        ClearEffects();
        g_Player.goalReached = 0;
        g_Player.pose = before;
        cEnemyObjectBase* disc = PlaceReady(210, 500, 300);
        cEnemyObjectBase* second = PlaceReady(210, 500, 300);
        StandHer({480, 390, true});
        // Set to 5 so the test can see that reaching the goal sets it back to 0.
        g_StageStatus.clearStep = 5;
        disc->Collide();
        // The second disc, at the same place, finds `goalReached` already set and stays in mode 0.
        second->Collide();
        EXPECT_EQ(g_Player.pose, after);
        EXPECT_EQ(disc->mode, 1);
        EXPECT_EQ(second->mode, 0) << "the goal is reached once";
        EXPECT_EQ(g_StageStatus.clearStep, 0);
        EXPECT_EQ(g_StageStatus.state, StageStateNum::StageClear);
        EXPECT_EQ(ActiveEffects(13), 12);
        EXPECT_EQ(ActiveEffects(48), 12);
        EXPECT_EQ(ActiveEffects(12), 18);
        EXPECT_EQ(ActiveEffects(101), 1);
        disc->finished = second->finished = true;
    }
    // One goal sound per loop pass: the second disc never plays it.
    EXPECT_EQ(Plays(g_SeGoal), 2);
}

// A lethal hit earlier in the same frame has already moved the stage to `Result`.
TEST_F(DeathFieldAndGoalTest, LethalHitEarlierInTheFrameKeepsTheResult) {
    cEnemyObjectBase* disc = PlaceReady(210, 500, 300);
    g_Player.hp = 1;
    g_Player.Damage(1);
    ASSERT_EQ(g_StageStatus.state, StageStateNum::Result);
    // `hurt` is cleared so only the `Result` state can keep the goal from counting.
    g_Player.hurt = 0;
    StandHer({480, 390, true});
    disc->Collide();
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Result);
    EXPECT_EQ(g_Player.goalReached, 0);
    EXPECT_EQ(disc->mode, 0);
    EXPECT_EQ(Plays(g_SeGoal), 0);
}

// A solid floor of the test's own: no behaviour, nothing hits it.
class Floor : public cEnemyObjectBase {
public:
    // With half sizes 60 by 30 at y 420, the floor's top is 390.
    Floor() {
        solid = true;
        noObjectCollision = true;
        halfWidth = 60;
        halfHeight = 30;
    }
};

TEST_F(DeathFieldAndGoalTest, TwoDiscsInTheLandingFrameGiveOneClear) {
    // Her box bottom is her position + 8: 390 on a floor whose top is 390.
    ParkHeroine(500, 382);
    Add<Floor>(500, 420);
    cEnemyObjectBase* disc = PlaceReady(210, 500, 300);
    cEnemyObjectBase* second = PlaceReady(210, 500, 300);
    // `noDamage` is 1, and the score check below expects the full clear bonus of 1,000,000.
    ASSERT_EQ(g_StageStatus.noDamage, 1);
    const uint32_t score = TargetScore();
    // `StageClear` is passed as the state the frame may end in.
    RunFrames(1, StageStateNum::StageClear);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::StageClear);
    EXPECT_EQ(g_StageStatus.clearStep, 1);
    // Both discs are checked in the landing frame, yet only one takes mode 1, one sound plays and
    // the bonus is added once.
    EXPECT_EQ(disc->mode + second->mode, 1);
    EXPECT_EQ(Plays(g_SeGoal), 1);
    EXPECT_EQ(TargetScore(), score + static_cast<uint32_t>(g_StageStatus.clearBonus));
    EXPECT_EQ(g_StageStatus.clearBonus, 1000000);
    // The clear's start empties the effect ring the celebration went to.
    for (int kind : {13, 48, 12, 101}) EXPECT_EQ(ActiveEffects(kind), 0) << kind;
}

}  // namespace
