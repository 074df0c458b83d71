// The generated demo stage played through the stage scene with the wave director on: the
// heroine turns her stick and shoots from the start, wave enemies come at her, and each one
// her shots defeat adds its score by the level and rank rule.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/core/GameState.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/ImageGroup.h"
#include "engine/files/OpenFile.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "objects/RegisterStageObjects.h"
#include "objects/WalkingEnemies.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "platform/DxInput.h"
#include "platform/headless/InputHeadless.h"
#include "stage/CameraRoute.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageScene.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"

namespace {
constexpr int kTurnRKey = 0x2C;

class DemoStageEnemiesTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        DxSetScreenMode(1280, 720, 32, 60);
        ASSERT_EQ(DxInitLibrary(), 0);
        DxHeadlessSetRasterize(false);
        g_ImageGroupCount = kImageGroupSlotCount;
        ResizeImageGroupTable();
        for (ImageGroup& group : g_ImageSlots) group.handles = {1};
        ASSERT_EQ(DxSetCurrentDir(DxPathFromUtf8(GAME_BINARY_DIR).c_str()), 0);
        SetMountSlot(15, u"data", u"data.bin");
        MountFileSystem();
        CreateEffectRings();
        CreateEnemyBulletRing();
        CreatePlayerBulletRing();
        CreateJemRing();
        RegisterStageObjects();
        DxSetInputBackend(eDxInputBackend::Headless);
        InitInput();
        g_PlayerPad[0] = kNoPad;
        g_KeyboardEnabled[0] = true;
        g_KeyboardMap[0][ButtonIndex::TURN_R] = kTurnRKey;
        g_SceneId = eSceneId::Stage;
        InitGenRand(7);
        g_StageSelect.world = 1;
        g_StageSelect.stage = 1;
        g_StageStatus.level = 1;
        StartStage();
        g_StageStatus.preloadDone = 1;
        // Enemies that reach her hurt her; she stays in the fight for the whole run.
        g_Player.hp = 1000;
        // Placements pay their kind's cost from the level's budget like any spawn, and the
        // stage's own enemies (one of each class) spend more than level 1 holds. They are
        // taken away and the budget given back, so the waves alone fill the field.
        for (auto& o : g_CharacterManager.mapObjects)
            if (o->kind != kScrollPointKind) o->finished = true;
        CompactMapObjects();
        g_StageStatus.spawnBudget = (g_StageStatus.level + 2) * 5;
    }
};

struct stSeen {
    bool defeated = false;
    int score = 0;
};

TEST_F(DemoStageEnemiesTest, WaveEnemiesComeAtHerAndHerShotsScoreTheirDefeats) {
    ASSERT_EQ(g_StageStatus.state, StageStateNum::Play);
    HeadlessInputPressKey(kTurnRKey);

    std::map<const cEnemyObjectBase*, float> firstDistance;
    int waveEnemies = 0, closedIn = 0, defeats = 0;
    int64_t expected = 0;
    for (int frame = 0; frame < 900; ++frame) {
        std::map<const cEnemyObjectBase*, stSeen> before;
        for (const auto& o : g_CharacterManager.mapObjects)
            before[o.get()] = {o->defeatFrames > 0, o->score + (o->strongHit ? 1000000 : 0)};
        const uint32_t scoreBefore = g_Score.target;
        UpdateInput();
        UpdateStageScene();
        ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << frame;

        std::set<const cEnemyObjectBase*> now;
        for (const auto& o : g_CharacterManager.mapObjects) {
            now.insert(o.get());
            const auto* e = dynamic_cast<const NormalEnemy*>(o.get());
            if (!e) continue;
            const float d = std::hypot(e->x - g_Player.settledX, e->y - g_Player.settledY);
            auto it = firstDistance.find(e);
            if (it == firstDistance.end()) {
                firstDistance[e] = d;
                ++waveEnemies;
            } else if (d < it->second - 100.0f) {
                closedIn += 1;
                it->second = -1e9f;  // counted once
            }
        }
        // Every object gone this frame in the middle of its defeat scored once, ordinary
        // shots only: score x (1 + (level - 1) / 100) x (1 + (rank - 1) / 5).
        const double levelFactor = 1.0 + (g_StageStatus.level - 1) * 0.01;
        const double rankFactor = 1.0 + (g_StageStatus.rank - 1) * 0.2;
        for (const auto& [o, seen] : before) {
            if (now.count(o) || !seen.defeated) continue;
            ASSERT_LT(seen.score, 1000000) << "a strong-shot defeat";
            expected += static_cast<int64_t>(seen.score * levelFactor * rankFactor);
            ++defeats;
        }
        ASSERT_EQ(static_cast<int64_t>(g_Score.target), expected) << frame;
        ASSERT_GE(g_Score.target, scoreBefore);
    }
    EXPECT_GE(waveEnemies, 5);
    EXPECT_GE(closedIn, 3);
    EXPECT_GE(defeats, 3);
    EXPECT_GE(g_Score.target, 3000u);
}

}  // namespace
