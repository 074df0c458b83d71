// The generated demo stage replayed through the stage scene with the game's own kinds and the
// wave director on: the heroine turns her stick and shoots from the start, wave enemies come
// at her, and each one her shots defeat adds its score by the level and rank rule; the gems
// they leave that her stick takes add theirs by the level.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "engine/input/Input.h"
#include "objects/WalkingEnemies.h"
#include "stage/Camera.h"
#include "stage/CameraRoute.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "support/ShowcaseStage.h"

namespace {

using DemoStageEnemiesTest = HeadlessTest;

struct stSeen {
    bool defeating = false;
    bool strong = false;
    int score = 0;
};

TEST_F(DemoStageEnemiesTest, WaveEnemiesComeAtHerAndHerShotsScoreTheirDefeats) {
    replay::ReplaySetup setup;
    setup.dataDir = std::string(GAME_BINARY_DIR) + "/data";
    setup.seed = 7;
    setup.level = 1;
    setup.kinds = replay::eReplayKinds::Game;
    replay::ReplayRun run;
    std::string error;
    ASSERT_TRUE(run.Start(setup, &error)) << error;
    ASSERT_EQ(g_StageStatus.state, StageStateNum::Play);

    // Enemies that reach her hurt her; she stays in the fight for the whole run, at the arena's
    // centre where the waves meet (her start is at the signs, out of their way), with the view
    // centred on it.
    g_Player.hp = 1000;
    showcase::StandAtArenaCentre();
    showcase::ClearArenaPlacements();

    // Keyed by serial: a deleted object's address may be reused by the next one made.
    std::map<int, float> closest;
    int waveEnemies = 0, closedIn = 0, defeats = 0;
    int64_t expected = 0;
    int gemsTaken = 0;
    for (int frame = 1; frame <= 900; ++frame) {
        std::map<int, stSeen> before;
        for (const auto& o : g_CharacterManager.mapObjects)
            before[o->serial] = {o->defeatFrames > 0, o->strongHit, o->score};
        int gemsBefore[3];
        for (int kind = 0; kind < 3; ++kind) gemsBefore[kind] = g_StageStatus.gemsCollected[kind];
        run.Step(Button::TURN_R);
        ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << frame;
        // The defeats' gems her stick takes: points x (1 + (level - 1) / 10) each, truncated.
        const double gemFactor = 1.0 + 0.1 * (g_StageStatus.level - 1);
        const int gemPoints[3] = {100, 1000, 10000};
        for (int kind = 0; kind < 3; ++kind) {
            const int taken = g_StageStatus.gemsCollected[kind] - gemsBefore[kind];
            expected += taken * static_cast<int64_t>(gemFactor * gemPoints[kind]);
            gemsTaken += taken;
        }

        std::set<int> now;
        for (const auto& o : g_CharacterManager.mapObjects) {
            now.insert(o->serial);
            const auto* e = dynamic_cast<const NormalEnemy*>(o.get());
            if (!e) continue;
            const float d = std::hypot(e->x - g_Player.settledX, e->y - g_Player.settledY);
            auto it = closest.find(e->serial);
            if (it == closest.end()) {
                closest[e->serial] = d;
                ++waveEnemies;
            } else if (it->second > 0.0f && d < it->second - 100.0f) {
                ++closedIn;
                it->second = -1.0f;  // counted once
            }
        }
        // Every object gone this frame in the middle of its defeat scored once, ordinary shots
        // only: score x (1 + (level - 1) / 100) x (1 + (rank - 1) / 5).
        const double levelFactor = 1.0 + (g_StageStatus.level - 1) * 0.01;
        const double rankFactor = 1.0 + (g_StageStatus.rank - 1) * 0.2;
        for (const auto& [o, seen] : before) {
            if (now.count(o) || !seen.defeating) continue;
            ASSERT_FALSE(seen.strong) << frame;
            expected += static_cast<int64_t>(seen.score * levelFactor * rankFactor);
            ++defeats;
        }
        ASSERT_EQ(static_cast<int64_t>(g_Score.target), expected) << frame;
    }
    EXPECT_GE(waveEnemies, 10);
    EXPECT_GE(closedIn, 5);
    EXPECT_GE(defeats, 3);
    EXPECT_GE(gemsTaken, 1);
    EXPECT_GE(g_Score.target, 3000u);
}

}  // namespace
