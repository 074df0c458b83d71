#pragma once
// What the showcase-stage tests share: starting a demo stage with the game's own classes,
// its checked-in input script, asking which class an object was made as, and checking that
// the stage placed every listed kind as its class.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "stage/Camera.h"
#include "stage/CameraRoute.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyObjectBase.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/KindTable.h"
#include "support/Replay.h"

namespace showcase {

using kindtable::ClassTest;
using kindtable::Is;

// How often the stage places each listed kind.
enum class ePlaced { AtLeastOnce, ExactlyOnce };

// Every object the stage placed of a kind in `classOf` was made as that kind's class, and
// every listed kind stands there as often as `placed` says. Returns how many of each listed
// kind it placed.
inline std::map<int, int> ExpectEveryKindPlacedAsItsClass(const std::map<int, ClassTest>& classOf,
                                                          ePlaced placed = ePlaced::AtLeastOnce) {
    std::map<int, int> count;
    for (const auto& o : g_CharacterManager.mapObjects) {
        auto it = classOf.find(o->factoryKind);
        if (it == classOf.end()) continue;
        EXPECT_TRUE(it->second(*o)) << o->factoryKind;
        ++count[o->factoryKind];
    }
    for (const auto& [kind, is] : classOf) {
        if (placed == ePlaced::ExactlyOnce)
            EXPECT_EQ(count[kind], 1) << kind;
        else
            EXPECT_GE(count[kind], 1) << kind;
    }
    return count;
}

// Reads the checked-in input script tools/replay/inputs/<name>.txt into `frames`; false, with a
// test failure saying why, when it is missing or does not parse.
inline bool ReadInputScript(const std::string& name, std::vector<ButtonMask>& frames) {
    const std::string path = std::string(GAME_SOURCE_DIR) + "/tools/replay/inputs/" + name + ".txt";
    std::ifstream file(path);
    EXPECT_TRUE(file) << "no script " << path;
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    const bool read = file && replay::ParseReplayInput(text.str(), frames, &error);
    EXPECT_TRUE(read) << path << ": " << error;
    return read;
}

// The script as far as it reads (ReadInputScript).
inline std::vector<ButtonMask> InputScript(const std::string& name) {
    std::vector<ButtonMask> frames;
    ReadInputScript(name, frames);
    return frames;
}

// Starts world_stage of the built demo data with every kind the game registers.
inline bool StartStage(replay::ReplayRun& run, int world, int stage, int level) {
    replay::ReplaySetup setup;
    setup.dataDir = std::string(GAME_BINARY_DIR) + "/data";
    setup.world = world;
    setup.stage = stage;
    setup.seed = 1;
    setup.level = level;
    setup.kinds = replay::eReplayKinds::Game;
    std::string error;
    const bool started = run.Start(setup, &error);
    EXPECT_TRUE(started) << error;
    return started;
}

// Plays the first `frames` frames of the checked-in script `name` (nothing held past its end)
// with her HP topped up every frame: the stage stays in play throughout.
inline void ExpectTourStaysInPlay(replay::ReplayRun& run, const std::string& name, size_t frames) {
    std::vector<ButtonMask> input;
    ASSERT_TRUE(ReadInputScript(name, input));
    input.resize(frames);
    for (size_t frame = 0; frame < input.size(); ++frame) {
        g_Player.hp = 1000;
        run.Step(input[frame]);
        ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << frame;
    }
}

// Puts her just below the arena's centre, where its waves meet, with the view centred on it,
// as a player who has walked there from the signs at her start: the waves' bosses come in
// relative to that view.
inline void StandAtArenaCentre() {
    int x = 1020, y = 1100;
    g_Player.SetPosition(x, y);
    g_Camera.scrollX = 1020.0f - 640.0f;
    g_Camera.scrollY = 1020.0f - 360.0f;
}

// Placements pay their kind's cost from the level's budget like any spawn: takes the arena's
// own objects away (its scroll points stay) and gives the level's budget back, so that the
// waves alone fill the field.
inline void ClearArenaPlacements() {
    for (auto& o : g_CharacterManager.mapObjects)
        if (o->kind != kScrollPointKind) o->finished = true;
    CompactMapObjects();
    g_StageStatus.spawnBudget = (g_StageStatus.level + 2) * 5;
}

}  // namespace showcase
