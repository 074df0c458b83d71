#pragma once
// What the showcase-stage tests share: starting a demo stage with the game's own classes, and
// asking which class an object was made as.
#include <gtest/gtest.h>

#include <string>

#include "stage/Camera.h"
#include "stage/EnemyObjectBase.h"
#include "stage/Player.h"
#include "support/Replay.h"

namespace showcase {

template <class T>
bool Is(const cEnemyObjectBase& o) {
    return dynamic_cast<const T*>(&o) != nullptr;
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

// Puts her just below the arena's centre, where its waves meet, with the view centred on it,
// as a player who has walked there from the signs at her start: the waves' bosses come in
// relative to that view.
inline void StandAtArenaCentre() {
    int x = 1020, y = 1100;
    g_Player.SetPosition(x, y);
    g_Camera.scrollX = 1020.0f - 640.0f;
    g_Camera.scrollY = 1020.0f - 360.0f;
}

}  // namespace showcase
