// What each heavy, pushing, rock, ball, crate and turret kind makes: its class, the values its
// constructor and the kind table give it, and where the corner-placed kinds stand.
#include <gtest/gtest.h>

#include "objects/HeavyEnemies.h"
#include "objects/RocksAndTurrets.h"
#include "objects/SharedBodies.h"
#include "stage/StageStatus.h"
#include "support/StageObjectFixture.h"

namespace {

using HeavyKindsTest = StageObjectFixture;

using kindtable::Is;

struct stKindCase {
    kindtable::stMade made;
    kindtable::stReward reward;
    int lifeUps;
    const char* flags;  // of "SDRTKBNLHF" (kindtable::FlagsOf)
};

TEST_F(HeavyKindsTest, EachKindMakesItsClassWithItsValues) {
    const stKindCase cases[] = {
        {{147, Is<BigEnemy_Ball>, 147, 100, 100, 100, 300, 300, 0}, {15000, 15, 3, 2}, 1, "SD"},
        {{155, Is<DossunKedama>, 148, 50, 60, 60, 100, 100, 0}, {1000, 0, 0, 0}, 0, "SK"},
        {{125, Is<Tsurara>, 125, 24, 22, 43, 40, 40, 0}, {4000, 4, 0, 0}, 0, "SDF"},
        {{126, Is<Tsurara>, 125, 24, 22, 43, 40, 40, 0}, {4000, 4, 0, 0}, 0, "SDF"},
        // The fuzzballs' maxHp stays 1 under their 3 HP.
        {{148, Is<PushKedama>, 148, 20, 27, 19, 3, 1, 0}, {1000, 0, 0, 0}, 0, "TKL"},
        {{149, Is<PushKedama_Big>, 149, 40, 39, 39, 3, 1, 0}, {1000, 0, 0, 0}, 0, "TKL"},
        {{109, Is<Rock_big>, 109, 50, 50, 50, 80, 80, 12}, {12000, 4, 1, 2}, 0, "SDRKN"},
        {{110, Is<Rock_normal>, 110, 35, 35, 35, 30, 30, 3}, {4000, 3, 0, 1}, 0, "SDRK"},
        {{111, Is<Rock_block>, 111, 60, 98, 60, 9999, 9999, 0}, {1000, 0, 0, 0}, 0, "STKNLF"},
        {{85, Is<BigBall>, 85, 70, 60, 60, 99999, 99999, 50}, {1000, 0, 0, 2}, 0, "SNH"},
        {{86, Is<BigBall>, 85, 70, 60, 60, 99999, 99999, 50}, {1000, 0, 0, 2}, 0, "SNH"},
        {{87, Is<BigBall>, 85, 70, 60, 60, 99999, 99999, 50}, {1000, 0, 0, 2}, 0, "SNH"},
        {{120, Is<AngleBlock>, 120, 26, 20, 20, 3, 3, 0}, {1000, 0, 0, 0}, 0, "KB"},
        {{91, Is<ShotPushBox>, 91, 114, 114, 114, 99999, 99999, 0}, {1000, 0, 0, 0}, 0, "SBL"},
        {{93, Is<ShotPushBox>, 91, 114, 114, 114, 99999, 99999, 0}, {1000, 0, 0, 0}, 0, "SBL"},
        {{160, Is<LaserHoudai>, 102, 20, 30, 30, 3, 3, 0}, {1000, 0, 0, 0}, 0, "KLF"},
        {{163, Is<LaserHoudai>, 102, 20, 30, 30, 3, 3, 0}, {1000, 0, 0, 0}, 0, "KLF"},
        {{180, Is<ShotHoudai>, 180, 20, 30, 30, 3, 3, 0}, {1000, 0, 0, 0}, 0, "KHF"},
        {{183, Is<ShotHoudai>, 180, 20, 30, 30, 3, 3, 0}, {1000, 0, 0, 0}, 0, "KHF"},
        {{10, Is<PositionChangeSwitch>, 10, 20, 30, 30, 1, 1, 0}, {1000, 0, 0, 0}, 0, "K"},
    };
    ExpectKindTable(cases, 500, 400, 0, [](const stKindCase& c, cEnemyObjectBase& o) {
        kindtable::ExpectReward(o, c.reward);
        EXPECT_EQ(o.dropLifeUps, c.lifeUps);
        EXPECT_EQ(kindtable::FlagsOf(o, "SDRTKBNLHF"), c.flags);
        o.finished = true;
    });
    // The crusher's own flags: springs do not bounce it.
    auto* crusher = Place(155, 500, 400);
    EXPECT_TRUE(crusher->spareFlag0);
    EXPECT_FALSE(crusher->flagJ);
    auto* ball = Place(147, 500, 400);
    EXPECT_EQ(ball->subKind, 1);
    EXPECT_EQ(ball->defeatEffectStyle, 1);
    EXPECT_EQ(ball->shakeFrames, 8);
    EXPECT_EQ(ball->shakeAmplitude, 10);
    auto* laser = dynamic_cast<LaserHoudai*>(Place(160, 500, 400));
    EXPECT_EQ(laser->beamLength, 100);
    EXPECT_EQ(laser->beamState, 0);
}

// Kinds 149 and 155 are placed by their top-left corner on the chip: the factory moves them
// by their half sizes; the others stand centred where placed.
TEST_F(HeavyKindsTest, CornerPlacedKindsAreCentredByTheirHalfSizes) {
    const struct {
        int kind;
        float x, y;
    } cases[] = {{149, 539, 439}, {155, 560, 460}, {148, 500, 400}, {147, 500, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        cEnemyObjectBase* o = Place(c.kind, 500, 400);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->x, c.x);
        EXPECT_EQ(o->y, c.y);
    }
}

}  // namespace
