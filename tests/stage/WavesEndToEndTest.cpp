// The survival waves through the stage frame: levels end once their budget is spent and the
// field is clear, and a special wave brings its two chests.
#include <gtest/gtest.h>

#include <map>

#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "platform/DxCore.h"
#include "platform/DxHeadless.h"
#include "stage/BehaviourFixture.h"
#include "stage/Player.h"
#include "stage/StageFixture.h"
#include "stage/StageScene.h"
#include "stage/StageStatus.h"

namespace stagetest {
namespace {

std::map<int, std::map<int, int>> g_madeByLevel;  // level -> kind -> count

template <int Kind>
cEnemyObjectBase* MakeShortLived() {
    ++g_madeByLevel[g_StageStatus.level][Kind];
    return new CountingObject();
}

class WavesEndToEndTest : public StageArenaTest {
protected:
    void SetUp() override {
        StageArenaTest::SetUp();
        DxSetScreenMode(1280, 720, 32, 60);
        ASSERT_EQ(DxInitLibrary(), 0);
        DxHeadlessSetRasterize(false);
        CountingObject::ResetCounts();
        g_madeByLevel.clear();
        // The doubles leave the field at their first update, as if shot at once.
        CountingObject::s_onUpdate = [](CountingObject& o) { o.finished = true; };
        RegisterObjectKind(42, &MakeShortLived<42>);
        RegisterObjectKind(72, &MakeShortLived<72>);
        InitGenRand(77);
        stStageStatus& s = g_StageStatus;
        s.state = StageStateNum::Play;
        s.preloadDone = 1;
        s.level = 1;
        s.directorCounter = 0;
        s.spawnBudget = 10;
        s.waveAnchorX = 1020.0f;
        s.waveAnchorY = 1020.0f;
        g_Player.SetPosition(300, 300);
        g_Player.invincibleTimer = 1000000;
    }

    // Frames until the level passes the given one, at most a limit.
    int RunPast(int level, int limit) {
        int frames = 0;
        while (g_StageStatus.level <= level && frames < limit) {
            UpdateStageScene();
            ++frames;
        }
        return frames;
    }
};

TEST_F(WavesEndToEndTest, TheFirstThreeLevelsPassWithTheirSpawnsPaid) {
    RunPast(3, 2000);
    EXPECT_EQ(g_StageStatus.level, 4);
    EXPECT_EQ(g_madeByLevel[1][42], 10) << "ten kind-42 spawns at 1 each spend the first budget";
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Play);
}

TEST_F(WavesEndToEndTest, ASpecialWaveBringsTwoChestsAndNothingElse) {
    // A special-wave chance grown to certainty: the next level's roll always wins.
    g_StageStatus.specialWaveChance = 256;
    RunPast(1, 2000);
    ASSERT_EQ(g_StageStatus.level, 2);
    ASSERT_EQ(g_StageStatus.specialWave, 1);
    RunPast(2, 2000);
    EXPECT_EQ(g_StageStatus.level, 3);
    const std::map<int, int> chestsOnly = {{72, 2}};
    EXPECT_EQ(g_madeByLevel[2], chestsOnly);
}

}  // namespace
}  // namespace stagetest
