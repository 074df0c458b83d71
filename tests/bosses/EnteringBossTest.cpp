// Every boss is invincible from the frame it is made until its fight starts: one waiting
// outside the view keeps its HP under fire and the shots only spark.
#include <gtest/gtest.h>

#include <string>

#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "support/BossFixture.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"

namespace {

class EnteringBossTest : public BossFixture {};

TEST_F(EnteringBossTest, BossOutsideTheViewKeepsItsHpUnderFire) {
    // The stage bosses, the world bosses and the crystals, each placed right of the widest
    // view window (1078 + 120) where the heroine's shots still fly (they leave at 1250), as
    // the survival arena's bosses wait. Most wait there unseen all 400 frames; the entries
    // that run anywhere come in and fight after their entry's length.
    constexpr float kOutside = 1230.0f;
    struct Case {
        int kind;
        bool waitsUnseen;
    };
    const Case cases[] = {{250, true},  {251, false}, {252, true}, {253, true}, {254, false},
                          {255, false}, {256, false}, {257, true}, {258, true}, {259, true},
                          {261, false}, {262, true},  {263, true}, {271, true}, {272, true},
                          {273, true},  {274, true},  {275, true}, {276, true}};
    RunFrames(120);  // the camera settles on the parked heroine
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        cBossBase* boss = PlaceBoss(c.kind, g_Camera.scrollX + kOutside, 300.0f);
        ASSERT_NE(boss, nullptr);
        EXPECT_TRUE(boss->invincible);
        RunFrames(1);
        const float hp = boss->hp;
        const int shieldHits = ShieldHitPlays();
        int entering = 0;
        while (entering < 400) {
            Shoot(boss->prevX, boss->prevY, 5.0f);
            RunFrames(1);
            if (boss->bossState != eBossState::Entry) break;  // in view, the fight started
            ASSERT_EQ(boss->hp, hp) << "frame " << entering;
            ++entering;
        }
        if (c.waitsUnseen) {
            EXPECT_EQ(entering, 400);
        } else {
            EXPECT_GE(entering, 120);
        }
        EXPECT_GT(ShieldHitPlays(), shieldHits);
        ClearBossSlots();
        for (cPlayerBullet& s : g_CharacterManager.playerShots) s.Retire();
    }
}

// The arena at level 20 places the second stage boss right of the view, where it waits while
// the idle heroine's shots fly into it: it starts its fight with its gauge full.
class EnteringBossReplayTest : public HeadlessTest {};

TEST_F(EnteringBossReplayTest, ArenaBossWaitingUnseenKeepsItsHp) {
    replay::ReplaySetup setup;
    setup.dataDir = std::string(GAME_BINARY_DIR) + "/data";
    setup.level = 20;
    setup.kinds = replay::eReplayKinds::Game;
    replay::ReplayRun run;
    std::string error;
    ASSERT_TRUE(run.Start(setup, &error)) << error;
    for (int frame = 0; frame < 400; ++frame) run.Step(0);
    const cBossBase* b = g_CurrentBoss.get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->factoryKind, 252);
    EXPECT_EQ(b->bossState, eBossState::Entry);
    EXPECT_EQ(b->hp, 700.0f);
    EXPECT_EQ(b->hp, b->maxHp);
}

}  // namespace
