// The survival wave director: which kinds come when and where, the budget, the special wave
// and the random patterns. Spawns are captured through recording makers registered for every
// kind; random positions are checked by replaying the draws on a copy of the generator.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <set>
#include <vector>

#include "engine/math/Angle.h"
#include "engine/math/Random.h"
#include "stage/ObjectKinds.h"
#include "stage/Player.h"
#include "stage/StageFixture.h"
#include "stage/StageStatus.h"
#include "stage/SurvivalWaves.h"
#include "support/Replay.h"

namespace {

// One captured spawn: the director counter after its frame, its kind and mode, and fields copied
// from the object. p3 holds direction, p4 to p6 hold param4 to param6, p7 holds param1, and p14
// holds fparam4.
struct stSpawnRecord {
    int t, kind, mode;
    float x, y, speed, heading, p3;
    int p4, p5, p6, p7;
    float p14;
};

// Run compares g_bossesMade before and after each frame to detect a boss spawn, then reads
// g_lastBossKind for its kind.
int g_bossesMade = 0;
int g_lastBossKind = 0;

// A boss is counted and its kind noted here because Run reads bosses through g_CurrentBoss rather
// than from the map object list.
template <int Kind>
cBossBase* MakeRecordingBoss() {
    ++g_bossesMade;
    g_lastBossKind = Kind;
    return new CountingBoss();
}

// Registers the recording maker for each kind in the pack, recursing until the if constexpr finds
// no kinds left.
template <int First, int... Rest>
void RegisterBosses() {
    RegisterObjectKind(First, &MakeRecordingBoss<First>);
    if constexpr (sizeof...(Rest) > 0) RegisterBosses<Rest...>();
}

// The wave anchor used for both axes; spawn circles and headings in the tests are measured from
// this point.
constexpr float kC = 1020.0f;

class SurvivalWavesTest : public StageTest {
protected:
    // Every listed kind below 250 gets a counting maker, and ten boss kinds get recording makers.
    // The fixed seed 1234 makes the draws reproducible, and the very large budget keeps spending
    // from cutting waves short unless a test lowers it.
    void SetUp() override {
        StageTest::SetUp();
        g_bossesMade = 0;
        g_lastBossKind = 0;
        for (int k = 1; k < 250; ++k)
            if (ObjectKindInfo(k).listed) RegisterObjectKind(k, &MakeCountingObject);
        RegisterBosses<250, 251, 252, 254, 255, 256, 258, 259, 261, 271>();
        InitGenRand(1234);
        g_Player.posX = 900;
        g_Player.posY = 1100;
        stStageStatus& s = g_StageStatus;
        s.waveAnchorX = kC;
        s.waveAnchorY = kC;
        s.spawnBudget = 1000000;
        s.specialWave = 0;
    }

    // The default counter of -60 starts a wave in its lead-in; from there, wave one's first spawn
    // comes at -50.
    void StartWave(int level, int counter = -60) {
        g_StageStatus.level = level;
        g_StageStatus.directorCounter = counter;
    }

    // Runs frames and returns what they spawned, each with the director counter it came at.
    std::vector<stSpawnRecord> Run(int frames) {
        std::vector<stSpawnRecord> out;
        for (int f = 0; f < frames; ++f) {
            // The list size and boss count are taken before the frame, so only what this frame
            // adds is recorded.
            const size_t seen = g_CharacterManager.mapObjects.size();
            const int bosses = g_bossesMade;
            UpdateSurvivalWaves();
            const int t = g_StageStatus.directorCounter;
            // A boss is recorded ahead of the map objects made in the same frame.
            if (g_bossesMade != bosses) out.push_back(Record(t, g_lastBossKind, *g_CurrentBoss));
            auto& list = g_CharacterManager.mapObjects;
            for (size_t i = seen; i < list.size(); ++i)
                out.push_back(Record(t, list[i]->factoryKind, *list[i]));
        }
        return out;
    }

    // The brace list fills stSpawnRecord positionally, so its order must match the struct's field
    // order.
    static stSpawnRecord Record(int t, int kind, const cEnemyObjectBase& o) {
        return {t,           kind,     o.mode,   o.x,      o.y,      o.speed,  o.heading,
                o.direction, o.param4, o.param5, o.param6, o.param1, o.fparam4};
    }
};

// The generator's state, to replay draws the director made.
struct Replay {
    stMtState saved;
    Replay() : saved(g_MtState) {}
    // The saved state is swapped in and one value is drawn and shifted right by one to make it
    // non-negative. The advanced state is then stored and the live state restored. Successive
    // calls thus repeat the director's draws in order without moving the real generator.
    int Rand() {
        stMtState now = g_MtState;
        g_MtState = saved;
        const int r = static_cast<int>(GenRand() >> 1);
        saved = g_MtState;
        g_MtState = now;
        return r;
    }
};

// Spawn positions are compared against the float value truncated toward zero, as the int
// conversion does it.
float Trunc(float v) {
    return static_cast<float>(static_cast<int>(v));
}

// With no budget nothing spawns and no random value is drawn, so the generator index is unchanged.
// The counter still advances 200 frames, from -60 to 140.
TEST_F(SurvivalWavesTest, WithNoBudgetOnlyTheCounterMoves) {
    StartWave(1);
    g_StageStatus.spawnBudget = 0;
    const stMtState before = g_MtState;
    EXPECT_TRUE(Run(200).empty());
    EXPECT_EQ(g_StageStatus.directorCounter, 140);
    EXPECT_EQ(g_MtState.index, before.index);
}

// Each case gives a start counter and the time of the first spawn, ten frames later. A budget of 5
// buys five spawns. Each spawn lies on a radius-600 circle round the anchor at the replayed angle
// and heads toward the anchor; waveAngle keeps the last angle.
TEST_F(SurvivalWavesTest, WaveOneSpawnsEveryTenFramesFromTheLeadInUntilTheBudgetIsSpent) {
    struct Case {
        int counter, firstT;
    };
    for (const Case c : {Case{-60, -50}, Case{0, 10}}) {
        SCOPED_TRACE(c.counter);
        g_CharacterManager.mapObjects.clear();
        StartWave(1, c.counter);
        g_StageStatus.spawnBudget = 5;  // kind 42 costs 1
        Replay replay;
        const auto spawns = Run(100);
        int lastAngle = -1;
        ASSERT_EQ(spawns.size(), 5u);
        EXPECT_EQ(g_StageStatus.spawnBudget, 0);
        for (size_t i = 0; i < spawns.size(); ++i) {
            const auto& s = spawns[i];
            EXPECT_EQ(s.t, c.firstT + 10 * static_cast<int>(i));
            EXPECT_EQ(s.kind, 42);
            // The angle runs from 0 to 65536; masking it with 0xFFFF for the sine table wraps
            // 65536 to index 0.
            const int a = replay.Rand() % 65537;
            const float x = kC + 600 * CosAngle(a), y = kC + 600 * g_SinTable[a & 0xFFFF];
            EXPECT_EQ(s.x, Trunc(x));
            EXPECT_EQ(s.y, Trunc(y));
            EXPECT_EQ(s.speed, 3.0f);
            EXPECT_EQ(s.heading, static_cast<float>(Atan2AngleF(kC - x, kC - y)));
            EXPECT_EQ(s.p14, 1.0f);
            lastAngle = a;
        }
        EXPECT_EQ(g_StageStatus.waveAngle, lastAngle);
    }
}

// All four flowers appear at counter 30, at the quarter angles of the circle. Each has p3 set to
// its angle plus 0x8000, the opposite direction.
TEST_F(SurvivalWavesTest, WaveTwoOpensWithFourBulletFlowersOnTheCircle) {
    StartWave(2, 0);
    const auto spawns = Run(30);
    ASSERT_EQ(spawns.size(), 4u);
    const int cs[] = {0, 0x4000, 0x8000, 0xC000};
    for (int k = 0; k < 4; ++k) {
        const auto& s = spawns[k];
        const int c = cs[k];
        const float x = kC + 600 * CosAngle(c), y = kC + 600 * g_SinTable[c];
        EXPECT_EQ(s.t, 30);
        EXPECT_EQ(s.kind, 48);
        EXPECT_EQ(s.x, Trunc(x));
        EXPECT_EQ(s.y, Trunc(y));
        EXPECT_EQ(s.speed, 1.0f);
        EXPECT_EQ(s.heading, static_cast<float>(Atan2AngleF(kC - x, kC - y)));
        EXPECT_EQ(s.p3, static_cast<float>(c + 0x8000));
        EXPECT_EQ(s.p4, 180);
        EXPECT_EQ(s.p5, 5);
    }
}

// All 19 flowers come in the frame the counter reads 50, at x = 20 + 120k along y 40, and the
// budget is used up by them.
TEST_F(SurvivalWavesTest, WaveSevenSpendsItsWholeRowAtOnce) {
    StartWave(7, 0);
    const auto spawns = Run(200);
    ASSERT_EQ(spawns.size(), 19u);
    for (int k = 0; k < 19; ++k) {
        EXPECT_EQ(spawns[k].t, 50);
        EXPECT_EQ(spawns[k].kind, 48);
        EXPECT_EQ(spawns[k].x, 20.0f + 120 * k);
        EXPECT_EQ(spawns[k].y, 40.0f);
        EXPECT_EQ(spawns[k].p6, 5);
    }
    EXPECT_EQ(g_StageStatus.spawnBudget, 0);
}

// Wave 18 started at 398 reads 2 after two frames and leaves its sweep angle at 0xC000. Wave 26
// started at 500 reads 10 after one frame.
TEST_F(SurvivalWavesTest, WavesEighteenAndTwentySixSetTheirCounterBack) {
    StartWave(18, 398);
    Run(2);
    EXPECT_EQ(g_StageStatus.directorCounter, 2);
    EXPECT_EQ(g_StageStatus.waveSweepAngle, 0xC000);
    StartWave(26, 500);
    Run(1);
    EXPECT_EQ(g_StageStatus.directorCounter, 10);
}

// Each row gives a level, the counter at which its only boss spawns within 600 frames, and the
// boss's kind, mode, position, speed and p14. Level 20's boss stands still at 600 to the right of
// the anchor; level 25's comes from 900 above it.
TEST_F(SurvivalWavesTest, TheFirstBossesComeWithTheirVariants) {
    struct Case {
        int level, t, kind, mode;
        float x, y, speed, p14;
    };
    const Case cases[] = {{20, 60, 252, 0, kC + 600, kC, 0, 0}, {25, 5, 271, 1, kC, kC - 900, 2, 1},
                          {30, 30, 254, 2, kC + 800, kC, 2, 1}, {40, 30, 256, 1, kC + 800, kC, 2, 1},
                          {50, 30, 258, 0, kC + 800, kC, 2, 1}, {60, 30, 251, 0, kC + 800, kC, 2, 1},
                          {70, 30, 255, 3, kC + 800, kC, 2, 1}, {80, 30, 250, 5, kC + 800, kC, 2, 1},
                          {90, 30, 259, 3, kC + 800, kC, 2, 1}, {100, 30, 261, 3, kC + 800, kC, 2, 1}};
    // The map object list is not cleared between cases, but Run reports only new entries, so
    // earlier cases' objects are not counted again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        g_bossesMade = 0;
        StartWave(c.level);
        std::vector<stSpawnRecord> bosses;
        for (const auto& s : Run(600))
            if (s.kind >= 250) bosses.push_back(s);
        ASSERT_EQ(bosses.size(), 1u);
        const auto& b = bosses[0];
        EXPECT_EQ(b.t, c.t);
        EXPECT_EQ(b.kind, c.kind);
        EXPECT_EQ(b.mode, c.mode);
        EXPECT_EQ(b.x, c.x);
        EXPECT_EQ(b.y, c.y);
        EXPECT_EQ(b.speed, c.speed);
        EXPECT_EQ(b.p14, c.p14);
    }
}

// Sixty frames from -60 bring the counter to 0. The Replay is made at that point, so its first
// draw is the roll taken in the next frame; the roll modulo 16 must then hold for 500 more frames.
TEST_F(SurvivalWavesTest, ARandomPatternKeepsTheRollOfTheSecondFrame) {
    StartWave(43, -60);
    for (int f = 0; f < 60; ++f) Run(1);
    ASSERT_EQ(g_StageStatus.directorCounter, 0);
    Replay replay;
    Run(1);
    const int rolled = g_StageStatus.wavePattern;
    // Patterns may draw after the roll in the same frame; the roll itself is the first draw.
    EXPECT_EQ(rolled, replay.Rand() % 16);
    Run(500);
    EXPECT_EQ(g_StageStatus.wavePattern, rolled);
}

// By frame 62 wave 120 has chosen a pattern between 0 and 8 that never changes afterwards. Pattern
// 0 brings no boss, and every other pattern brings exactly one.
TEST_F(SurvivalWavesTest, WaveOneHundredTwentyKeepsOneBossPattern) {
    StartWave(120);
    Run(62);
    const int pattern = g_StageStatus.wavePattern;
    EXPECT_GE(pattern, 0);
    EXPECT_LT(pattern, 9);
    const auto spawns = Run(1000);
    EXPECT_EQ(g_StageStatus.wavePattern, pattern);
    int bosses = 0;
    for (const auto& s : spawns) bosses += s.kind >= 250;
    EXPECT_EQ(bosses, pattern == 0 ? 0 : 1);
}

// At level 5 the special wave makes two kind-72 chests at counter 80, 600 to either side of the
// anchor. They have heading 15 and p4 values 1 and 2, and they leave no budget.
TEST_F(SurvivalWavesTest, ASpecialWaveBringsTwoChestsAndNothingElse) {
    StartWave(5);
    g_StageStatus.specialWave = 1;
    const auto spawns = Run(400);
    ASSERT_EQ(spawns.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(spawns[k].t, 80);
        EXPECT_EQ(spawns[k].kind, 72);
        EXPECT_EQ(spawns[k].x, k == 0 ? kC + 600 : kC - 600);
        EXPECT_EQ(spawns[k].y, kC);
        EXPECT_EQ(spawns[k].heading, 15.0f);
        EXPECT_EQ(spawns[k].p4, k + 1);
    }
    EXPECT_EQ(g_StageStatus.spawnBudget, 0);
}

// Every wave 1 ... 130 from its start, and every random pattern forced through wavePattern:
// each spawn's time, kind, mode and place over the first 1,200 frames, one line each, against
// a golden table (UPDATE_GOLDEN=1 rewrites it after a deliberate change). Each run starts from
// the same seed, so a change to one wave moves only its own lines.
TEST_F(SurvivalWavesTest, EveryWaveAndPatternMatchesTheWaveTable) {
    // Lines are appended in run order, so the golden table's order follows levels first, then
    // patterns.
    std::vector<std::string> lines;
    // Each run must spawn something, every kind must be listed, and no spawn may come before
    // counter -60; each spawn becomes one formatted line.
    auto add = [&lines](const char* what, int n, const std::vector<stSpawnRecord>& spawns) {
        EXPECT_FALSE(spawns.empty()) << what << ' ' << n;
        for (const auto& s : spawns) {
            EXPECT_TRUE(ObjectKindInfo(s.kind).listed) << s.kind;
            EXPECT_GE(s.t, -60);
            char line[128];
            std::snprintf(line, sizeof line, "%s %d t %d kind %d mode %d at %.1f,%.1f", what, n, s.t, s.kind,
                          s.mode, static_cast<double>(s.x), static_cast<double>(s.y));
            lines.emplace_back(line);
        }
    };
    // Every level starts from an empty list, a fresh budget and the same seed, so runs do not
    // affect each other.
    for (int level = 1; level <= 130; ++level) {
        g_CharacterManager.mapObjects.clear();
        g_StageStatus.spawnBudget = 1000000;
        InitGenRand(1234);
        StartWave(level);
        add("wave", level, Run(1260));
    }
    // The patterns run on wave 41 from counter 2, with wavePattern forced before the first frame.
    for (int pattern = 0; pattern < 16; ++pattern) {
        g_CharacterManager.mapObjects.clear();
        g_StageStatus.spawnBudget = 1000000;
        InitGenRand(1234);
        StartWave(41, 2);
        g_StageStatus.wavePattern = pattern;
        add("pattern", pattern, Run(1200));
    }
    // The test expects an empty string from the comparison with the golden table.
    EXPECT_EQ(
        replay::CompareWithGolden(std::string(GAME_SOURCE_DIR) + "/tests/stage/golden/wave_table.txt", lines),
        "");
}

}  // namespace
