// The racket balls: the stick's faces and swing as pure functions, then the struck ball's
// collision step against chips, objects and a boss, its leaving and its glow.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "GimmickTestHelpers.h"
#include "engine/draw/DrawQueue.h"
#include "engine/sound/SoundHandles.h"
#include "objects/RacketBalls.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/StageObjectFixture.h"

namespace {

constexpr int kBallRadiusForTest = 81;

class RacketBallsTest : public objecttest::GimmickTest {
protected:
    // A ball already struck, at (x, y), with no stick to touch it again.
    cEnemyObjectBase* StruckBall(int kind, float x, float y) {
        cEnemyObjectBase* o = PlaceReady(kind, x, y);
        if (o) o->state = 1;
        return o;
    }
    static void ClearEffects() {
        for (cEffectObject& e : g_CharacterManager.effectsA) {
            e.active = 0;
            e.kind = 0;
        }
    }
};

// A boss that only records the damage it is dealt.
class RecordingBoss : public cBossBase {
public:
    void Damage(float amount) override { damage.push_back(amount); }
    std::vector<float> damage;
};

RecordingBoss& FightingBoss(float x, float y, int state) {
    g_CurrentBoss = std::make_unique<RecordingBoss>();
    auto& boss = static_cast<RecordingBoss&>(*g_CurrentBoss);
    boss.radius = 100;
    boss.halfWidth = 100;
    boss.halfHeight = 100;
    boss.SetPosition(x, y);
    boss.UpdateHitBox();
    boss.active = true;
    boss.bossState = state;
    return boss;
}

TEST_F(RacketBallsTest, KindsMakeTheirClassWithItsTable) {
    for (int kind : {121, 122, 123, 507}) {
        SCOPED_TRACE(kind);
        const int budget = g_StageStatus.spawnBudget;
        cEnemyObjectBase* o = Place(kind, 500, 300);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(budget, g_StageStatus.spawnBudget);
        if (kind == 507) {
            EXPECT_EQ(typeid(*o), typeid(RacketBall_4W));
            EXPECT_EQ(o->kind, 507);
        } else {
            EXPECT_EQ(typeid(*o), typeid(RacketBall));
            EXPECT_EQ(o->kind, 34);
        }
        EXPECT_EQ(o->radius, 81);
        EXPECT_EQ(o->halfWidth, 80);
        EXPECT_EQ(o->halfHeight, 80);
        EXPECT_EQ(o->hp, 3.0f);
        EXPECT_EQ(o->maxHp, 3.0f);
        EXPECT_FALSE(o->stickHittable);
        EXPECT_FALSE(o->damageable);
        EXPECT_FALSE(o->turnAtWalls);
        EXPECT_FALSE(o->flagJ);
        EXPECT_EQ(o->subKind, 0);
        o->finished = true;
    }
}

// The stick at (500, 400), reach 90, half height 8: the ball leaves along the normal of the
// face it touched.
TEST(RacketStickFaces, BallLeavesAlongTheTouchedFacesNormal) {
    struct stCase {
        float x, y;
        int angle;
        int heading;
    } cases[] = {
        {500, 480, 0, 0x4000},  // under the flat side
        {660, 400, 0, 0},       // beyond the right tip
        {500, 320, 0, 0xC000},  // over the flat side
        {340, 400, 0, 0x8000},  // beyond the left tip
        {500, 400, 0, 0x8000},  // centre inside: the left end
        {640, 470, 0, 0x4000},  // below the corner, steeper than the diagonal
        {650, 460, 0, 0},       // beside the corner, flatter
        {580, 400, 0x4000, 0},  // stick upright, ball to its right: its top face
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " a " << c.angle);
        const stStickContact contact = StickContact(c.x, c.y, 81.0f, 500.0f, 400.0f, c.angle, 90, 8);
        ASSERT_TRUE(contact.touched);
        EXPECT_EQ(RacketBounceHeading(contact, c.angle), c.heading);
    }
    EXPECT_FALSE(StickContact(500, 490, 81.0f, 500.0f, 400.0f, 0, 90, 8).touched);
    // Any stored stick angle reads the table inside its bounds (the sanitizers watch).
    for (int a : {65535, -65535, 100, -100}) {
        const stStickContact contact = StickContact(500, 480, 81.0f, 500.0f, 400.0f, a, 90, 8);
        RacketBounceHeading(contact, a);
        RacketSwingHeading(contact, a, 3.0f, -4.0f);
    }
}

// The boss's ball follows her swing: moving down with the ball under the stick sends it down;
// a still stick sends it off the face's normal.
TEST(RacketStickFaces, SwingSendsTheBossBallHerWay) {
    const stStickContact below = StickContact(500, 480, 81.0f, 500.0f, 400.0f, 0, 90, 8);
    ASSERT_TRUE(below.touched);
    // m = settled - position: she stepped (0, +10).
    EXPECT_EQ(RacketSwingHeading(below, 0, 0.0f, -10.0f), 0x4000);
    for (int a : {0, 0x2000, -0x3000}) {
        const stStickContact c = StickContact(500, 480, 81.0f, 500.0f, 400.0f, a, 90, 8);
        EXPECT_EQ(RacketSwingHeading(c, a, 0.0f, 0.0f), a + 0x4000) << a;
    }
}

TEST_F(RacketBallsTest, StickLaunchesAWaitingBall) {
    cEnemyObjectBase* o = PlaceReady(122, 520, 420);
    ASSERT_NE(o, nullptr);
    g_Player.settledX = 500.0f;
    g_Player.settledY = 400.0f;
    g_Player.stickAngle = 0;
    g_Player.stickReach = 105;
    o->Collide();
    EXPECT_EQ(o->state, 1);
    EXPECT_EQ(o->speed, 9.0f);
    EXPECT_EQ(Plays(g_SeBrakeblock), 1);
    EXPECT_EQ(g_Camera.shakeFrames, 4);
    // The struck steps start in the next step: nothing was smashed.
    EXPECT_EQ(ActiveEffects(29), 0);
}

TEST_F(RacketBallsTest, StruckBallBreaksEveryVisibleChipItOverlaps) {
    cEnemyObjectBase* o = StruckBall(121, 520, 420);
    ASSERT_NE(o, nullptr);
    cMapHitObjectBase& a = AddChip(12, 10, 1);  // centre (500, 420)
    cMapHitObjectBase& b = AddChip(14, 11, 1);  // centre (580, 460)
    cMapHitObjectBase& hidden = AddChip(13, 10, 1);
    hidden.visible = false;
    cMapHitObjectBase& far = AddChip(20, 10, 1);  // centre (820, 420)
    ClearEffects();
    o->Collide();
    EXPECT_TRUE(a.broken);
    EXPECT_TRUE(b.broken);
    EXPECT_FALSE(hidden.broken);
    EXPECT_FALSE(far.broken);
    EXPECT_EQ(Plays(g_SeBrakeblock), 2);
    EXPECT_EQ(ActiveEffects(24) + ActiveEffects(13) + ActiveEffects(77), 30);
    EXPECT_EQ(ActiveEffects(29), 1);  // the trail
    EXPECT_EQ(g_StageStatus.hitStop, 2);
}

// Objects go without a defeat: no score, no gems.
TEST_F(RacketBallsTest, StruckBallFinishesVulnerableObjectsWithoutScore) {
    cEnemyObjectBase* o = StruckBall(121, 500, 400);
    ASSERT_NE(o, nullptr);
    cEnemyObjectBase* hurtable = PlaceReady(42, 600, 400);
    cEnemyObjectBase* shielded = PlaceReady(42, 500, 490);
    cEnemyObjectBase* beyond = PlaceReady(42, 700, 400);
    cEnemyObjectBase* tough = PlaceReady(42, 400, 400);
    ASSERT_TRUE(hurtable && shielded && beyond && tough);
    shielded->damageable = false;
    shielded->shielded = true;
    tough->damageable = false;
    const uint32_t score = TargetScore();
    o->Collide();
    EXPECT_TRUE(hurtable->finished);
    EXPECT_TRUE(shielded->finished);
    EXPECT_FALSE(beyond->finished);
    EXPECT_FALSE(tough->finished);
    EXPECT_FALSE(o->finished);
    EXPECT_EQ(Plays(g_SeEnemydead_m), 2);
    RunFrames(1);
    EXPECT_EQ(TargetScore(), score);
    EXPECT_EQ(ActiveGems(), 0);

    cEnemyObjectBase* bossBall = StruckBall(507, 900, 300);
    cEnemyObjectBase* first = PlaceReady(42, 960, 300);
    cEnemyObjectBase* second = PlaceReady(42, 840, 300);
    ASSERT_TRUE(bossBall && first && second);
    bossBall->Collide();
    EXPECT_TRUE(first->finished);
    EXPECT_TRUE(second->finished);
    EXPECT_TRUE(bossBall->finished);
}

TEST_F(RacketBallsTest, StruckBallHurtsOnlyAFightingBossOnce) {
    struct stCase {
        int kind;
        float x;
        int bossState;
        bool hit;
    } cases[] = {
        {121, 500 + 181, eBossState::Fighting, true},  // radius 100 + 81
        {121, 500 + 182, eBossState::Fighting, false}, {121, 600, eBossState::Entry, false},
        {507, 600, eBossState::Fighting, true},  // on the hit box's edge
        {507, 601, eBossState::Fighting, false},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.x << " state " << c.bossState);
        RecordingBoss& boss = FightingBoss(500, 400, c.bossState);
        cEnemyObjectBase* o = StruckBall(c.kind, c.x, 400);
        ASSERT_NE(o, nullptr);
        o->Collide();
        EXPECT_EQ(boss.damage, c.hit ? std::vector<float>{200.0f} : std::vector<float>{});
        EXPECT_EQ(o->finished, c.hit);
        o->finished = true;
        g_CurrentBoss.reset();
    }
}

TEST_F(RacketBallsTest, StruckBallIsGoneThreeHundredPixelsOutsideTheView) {
    g_Camera.scrollX = 400.0f;
    g_Camera.scrollY = 100.0f;
    struct stCase {
        float x, y;
        bool gone;
    } cases[] = {
        {100, 400, true},  {101, 400, false},  {400 + 1070 + 300, 400, true}, {400 + 1069 + 300, 400, false},
        {600, -200, true}, {600, -199, false}, {600, 100 + 720 + 300, true},  {600, 100 + 719 + 300, false},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        cEnemyObjectBase* o = StruckBall(121, c.x, c.y);
        ASSERT_NE(o, nullptr);
        o->Collide();
        EXPECT_EQ(o->finished, c.gone);
        o->finished = true;
    }
}

// A ball struck upward at the map's top edge is switched off past the retirement box before
// its own leaving test can see it; once it lies beyond the map by more than its reach, where
// the camera can never wake it again, it leaves the list. One whose reach spans the gap stays
// as it was.
TEST_F(RacketBallsTest, BallStruckOffTheMapsTopEdgeLeavesTheList) {
    struct stCase {
        int radius;
        bool gone;
    };
    for (const stCase& c : {stCase{kBallRadiusForTest, true}, stCase{400, false}}) {
        SCOPED_TRACE(c.radius);
        cEnemyObjectBase* o = StruckBall(121, 500.0f, 60.0f);
        ASSERT_NE(o, nullptr);
        const int serial = o->serial;
        o->radius = c.radius;
        o->heading = 49152.0f;  // straight up
        o->speed = 9.0f;
        auto listed = [serial] {
            for (const auto& p : g_CharacterManager.mapObjects)
                if (p->serial == serial) return true;
            return false;
        };
        // Past y -200 within 30 frames; without its removal it would be listed for good.
        RunFrames(300);
        EXPECT_EQ(listed(), !c.gone);
        for (const auto& p : g_CharacterManager.mapObjects)
            if (p->serial == serial) {
                EXPECT_FALSE(p->active);
                EXPECT_LE(p->prevY, -200.0f);
                p->finished = true;
            }
        RunFrames(1);
    }
}

// A glow pulse from placement data outside its steps starts over: size and alpha stay in range.
TEST_F(RacketBallsTest, GlowPulseStaysInItsSteps) {
    for (float p12 : {1e30f, -1e30f, 2.0f}) {
        SCOPED_TRACE(p12);
        cEnemyObjectBase* o = Place(121, 500, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, p12);
        ASSERT_NE(o, nullptr);
        o->state = 1;
        g_DrawCommands.clear();
        o->Draw();
        ASSERT_EQ(CommandsOf(56), 1);
        for (const DrawCommand& c : g_DrawCommands) {
            if (c.group != &g_ImageSlots[56]) continue;
            EXPECT_GE(c.destination.w, 280.0f);
            EXPECT_LE(c.destination.w, 310.0f);
            const uint32_t alpha = c.colour >> 24;
            EXPECT_GE(alpha, 150u);
            EXPECT_LE(alpha, 200u);
            if (p12 == 2.0f) {
                EXPECT_EQ(c.destination.w, 280.0f + 18.0f);
            }
        }
        o->finished = true;
    }
}

}  // namespace
