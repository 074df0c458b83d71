// Whole stage runs with the game's own kinds, frame by frame against golden lines: the object
// passes' collisions (solid and platform objects, walkers pushed against them, springs,
// spikes, bombs, enemy bullets, shots) as the game plays them. Any change to the order or the
// result of those passes moves these lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "stage/CameraRoute.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"

namespace {

constexpr int kFrames = 1800;

std::string ReadSource(const char* name) {
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/tests/objects/stages/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// She walks both ways, jumps, turns the stick both ways and switches weapons, over and over.
std::vector<ButtonMask> RoamAndFire() {
    struct Step {
        int frames;
        ButtonMask held;
    };
    const Step cycle[] = {
        {50, Button::RIGHT | Button::TURN_R},
        {10, Button::UP},
        {70, Button::LEFT | Button::TURN_R},
        {1, Button::CHANGE},
        {1, 0},
        {40, Button::TURN_L | Button::TURN_R},
        {60, Button::LEFT | Button::TURN_L},
        {15, Button::UP | Button::RIGHT},
        {45, Button::RIGHT},
        {30, Button::DOWN | Button::TURN_L},
        {1, Button::CHANGE},
        {20, 0},
    };
    std::vector<ButtonMask> frames;
    while (static_cast<int>(frames.size()) < kFrames) {
        for (const Step& s : cycle) frames.insert(frames.end(), static_cast<size_t>(s.frames), s.held);
    }
    frames.resize(kFrames);
    return frames;
}

// The game's walkers are neither solid nor platforms: a third of them become solid and a third
// platforms, so walkers meet each other as well as the springs and spikes.
void WalkersAsSolidsAndPlatforms() {
    int n = 0;
    for (auto& o : g_CharacterManager.mapObjects) {
        if (o->kind == kScrollPointKind || o->solid) continue;
        if (n % 3 == 0) o->solid = true;
        if (n % 3 == 1) o->platform = true;
        ++n;
    }
    // She stays in the fight for the whole run.
    g_Player.hp = 100000;
}

struct stReplayCase {
    const char* stage;
    const char* name;
    uint32_t seed;
};

// What a run went through, so the goldens are known to hold it.
struct stSeen {
    int bulletFrames = 0;
    int shotFrames = 0;
    int bombsGone = 0;
};

class GameKindsReplayTest : public HeadlessTest, public ::testing::WithParamInterface<stReplayCase> {
protected:
    std::vector<std::string> Run(const stReplayCase& c, stSeen& seen) {
        std::string error;
        const std::string data = (TempDir() / "data").string();
        EXPECT_TRUE(replay::WriteReplayStage(data, 1, 1, ReadSource(c.stage), &error)) << error;
        replay::ReplaySetup setup;
        setup.dataDir = data;
        setup.seed = c.seed;
        setup.kinds = replay::eReplayKinds::Game;
        replay::ReplayRun run;
        std::vector<std::string> lines;
        EXPECT_TRUE(run.Start(setup, &error)) << error;
        WalkersAsSolidsAndPlatforms();
        const int bombs = CountKind(166);
        for (ButtonMask held : RoamAndFire()) {
            lines.push_back(replay::FormatReplayLine(run.Step(held)));
            const auto& m = g_CharacterManager;
            seen.bulletFrames += std::any_of(m.enemyBullets.begin(), m.enemyBullets.end(),
                                             [](const auto& b) { return b->active; });
            seen.shotFrames += std::any_of(m.playerShots.begin(), m.playerShots.end(),
                                           [](const cPlayerBullet& s) { return s.active != 0; });
        }
        seen.bombsGone = bombs - CountKind(166);
        return lines;
    }

    static int CountKind(int factoryKind) {
        int n = 0;
        for (const auto& o : g_CharacterManager.mapObjects)
            n += o->factoryKind == factoryKind && !o->finished;
        return n;
    }

    static std::string Golden(const stReplayCase& c) {
        return std::string(GAME_SOURCE_DIR) + "/tests/objects/golden/replay_game_" + c.name + "_" +
               std::to_string(c.seed) + ".txt";
    }
};

TEST_P(GameKindsReplayTest, RunMatchesItsGolden) {
    stSeen seen;
    const auto lines = Run(GetParam(), seen);
    EXPECT_EQ(replay::CompareWithGolden(Golden(GetParam()), lines), "");
    EXPECT_GT(seen.bulletFrames, 30);
    EXPECT_GT(seen.shotFrames, 100);
    EXPECT_EQ(seen.bombsGone, 2);
}

// The frozen demo field and the crowded one, three seeds each (one test each, so they run in
// parallel).
INSTANTIATE_TEST_SUITE_P(Stages, GameKindsReplayTest,
                         ::testing::Values(stReplayCase{"showcase_field.txt", "showcase", 3},
                                           stReplayCase{"showcase_field.txt", "showcase", 17},
                                           stReplayCase{"showcase_field.txt", "showcase", 101},
                                           stReplayCase{"crowded_field.txt", "crowded", 3},
                                           stReplayCase{"crowded_field.txt", "crowded", 17},
                                           stReplayCase{"crowded_field.txt", "crowded", 101}),
                         [](const ::testing::TestParamInfo<stReplayCase>& info) {
                             return std::string(info.param.name) + "_" + std::to_string(info.param.seed);
                         });

}  // namespace
