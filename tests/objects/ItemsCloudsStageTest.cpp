// The items, clouds and snowflakes in the generated showcase 8-3 with the game's own kinds:
// each placed kind is made as its class, the large gem right of the view homes in and is taken
// once, and the hidden spawners bring the draw-only cloud, LifeUPs and TensionUPs.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "engine/sound/SoundHandles.h"
#include "objects/Clouds.h"
#include "objects/EnemySpawners.h"
#include "objects/Items.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "support/ShowcaseStage.h"
#include "support/StageObjectFixture.h"

namespace {

using showcase::Is;
using showcase::StartStage;

using ItemsCloudsStageTest = HeadlessTest;

TEST_F(ItemsCloudsStageTest, ShowcaseShowsEveryKindAtWork) {
    replay::ReplayRun run;
    ASSERT_TRUE(StartStage(run, 8, 3, 1));

    const std::map<int, std::function<bool(const cEnemyObjectBase&)>> classOf = {
        {17, Is<Jem>},          {16, Is<LifeUP>},       {14, Is<TensionUP>},     {15, Is<OneUP>},
        {100, Is<NormalCloud>}, {101, Is<NormalCloud>}, {102, Is<NormalCloud>},  {103, Is<ThunderCloud>},
        {104, Is<ThunderCloud>}, {105, Is<ThunderCloud>}, {106, Is<IceCloud>},   {107, Is<IceCloud>},
        {108, Is<IceCloud>},    {115, Is<SnowFrake>},   {81, Is<CreateEnemyZone>},
    };
    std::map<int, int> placed;
    for (const auto& o : g_CharacterManager.mapObjects) {
        auto it = classOf.find(o->factoryKind);
        if (it == classOf.end()) continue;
        EXPECT_TRUE(it->second(*o)) << o->factoryKind;
        ++placed[o->factoryKind];
    }
    for (const auto& [kind, is] : classOf) EXPECT_GE(placed[kind], 1) << kind;

    SoundCounter largeChime;
    SoundPlayer::ISoundPlayer* const kept = g_SeJem_l;
    g_SeJem_l = &largeChime;
    std::set<int> made;
    for (int frame = 0; frame < 400; ++frame) {
        g_Player.hp = 1000;
        run.Step(0);
        ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << frame;
        for (const auto& o : g_CharacterManager.mapObjects) made.insert(o->factoryKind);
    }
    g_SeJem_l = kept;
    EXPECT_EQ(g_StageStatus.gemsCollected[2], 1);
    EXPECT_EQ(largeChime.plays, 1);
    for (int kind : {422, 430, 431, 421}) EXPECT_EQ(made.count(kind), 1u) << kind;
}

}  // namespace
