// Placement values from damaged or hostile stage data, for every kind that has a class when
// the test runs: each parameter and the variant at an extreme, 300 frames each (the
// sanitizers watch for overflow and NaN conversions), once with the heroine away from the
// objects and, for the saturating values, once with her stick sweeping over them (a radius
// at the int limit meets her reach there). A class registered later is covered without
// touching this file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameState.h"
#include "stage/BossBase.h"
#include "stage/CharacterManager.h"
#include "stage/ObjectKinds.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/StageObjectFixture.h"

namespace {

struct stRow {
    float value;
    bool sweep;  // her stick turns over the objects' place instead of waiting far off
    const char* name;
};

// One test a row, so the runs spread over the test runner's jobs.
class RegistryRobustnessTest : public StageObjectFixture, public ::testing::WithParamInterface<stRow> {};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// ±(2^31 - 1) as a float rounds to ±2^31: both saturate where the factory turns them into ints.
const stRow kRows[] = {
    {1e30f, false, "huge"},
    {-1e30f, false, "minus_huge"},
    {kNaN, false, "nan"},
    {2147483647.0f, false, "int_max"},
    {-2147483647.0f, false, "int_min"},
    {1e30f, true, "huge_swept"},
    {-1e30f, true, "minus_huge_swept"},
};
// Where the placements pile up; a sweeping heroine stands there, so her stick's middle
// point lies on them and its ends circle them.
constexpr float kPlaceX = 500.0f, kPlaceY = 400.0f;
// A turn of her stick every 7 frames or so.
constexpr int kSweepStep = 0x2500;
constexpr int kVariants[] = {2147483647, -2147483647, 0, 1, 2, 3};
// Object kinds sharing one stage run: enough to keep the run short under the sanitizers,
// few enough that the objects' collision passes stay cheap: every placement piles up at one
// point, so a run's collision cost grows steeply with the solid kinds it holds.
constexpr size_t kKindsPerRun = 4;

TEST_P(RegistryRobustnessTest, EveryRegisteredKindTakesExtremePlacementValues) {
    std::vector<int> objectKinds, bossKinds;
    for (int kind : RegisteredObjectKinds()) {
        (ObjectKindInfo(kind).bossSlot == eBossSlot::None ? objectKinds : bossKinds).push_back(kind);
    }
    ASSERT_FALSE(objectKinds.empty());

    // One kind's placements for a value: the value in every parameter under each variant,
    // then (for a huge value and NaN) the value in one parameter at a time, the others 0, so
    // an early exit on one parameter does not hide what another one does. The other values
    // reach the int parameters saturated exactly as 1e30 does.
    auto placeExtremes = [this](int kind, float v) {
        for (int variant : kVariants) {
            if (cEnemyObjectBase* o =
                    PlaceReady(kind, kPlaceX, kPlaceY, variant, v, v, v, v, v, v, v, v, v, v, v, v, v, v))
                o->alwaysActive = true;
        }
        if (!(std::isnan(v) || v == 1e30f)) return;
        for (size_t i = 0; i < 14; ++i) {
            std::array<float, 14> p{};
            p[i] = v;
            if (cEnemyObjectBase* o = PlaceReady(kind, kPlaceX, kPlaceY, 0, p[0], p[1], p[2], p[3], p[4],
                                                 p[5], p[6], p[7], p[8], p[9], p[10], p[11], p[12], p[13]))
                o->alwaysActive = true;
        }
    };

    // A boss kind fills its slot, replacing the one before: one boss per run.
    const size_t objectRuns = (objectKinds.size() + kKindsPerRun - 1) / kKindsPerRun;
    const size_t runs = std::max(objectRuns, bossKinds.size());
    const float v = GetParam().value;
    const bool sweep = GetParam().sweep;
    if (sweep) ParkHeroine(kPlaceX, kPlaceY);
    for (size_t run = 0; run < runs; ++run) {
        std::string placed;
        for (size_t k = run * kKindsPerRun; k < std::min(objectKinds.size(), (run + 1) * kKindsPerRun); ++k) {
            placeExtremes(objectKinds[k], v);
            // A wobble step near the int limit, at the far side of the view.
            PlaceReady(objectKinds[k], 700.0f, 300.0f, 2, 1.0f, 0.0f, 0.0f, 5.0f, 1073741824.0f, 0.0f,
                       2147483000.0f);
            placed += " " + std::to_string(objectKinds[k]);
        }
        if (run < bossKinds.size()) {
            placeExtremes(bossKinds[run], v);
            placed += " " + std::to_string(bossKinds[run]);
        }
        SCOPED_TRACE("value " + std::to_string(v) + ", kinds" + placed);
        if (sweep) {
            // Her stick touches nothing while she is invincible or hurt, so she is neither:
            // saturated damage strikes her down and a goal ends the stage, and the sweep goes
            // on over the rest of the run's objects all the same.
            for (int f = 0; f < 300 && !HasFailure(); ++f) {
                g_Player.stickAngle = (g_Player.stickAngle + kSweepStep) & 0xFFFF;
                g_Player.invincibleTimer = 0;
                g_Player.hurt = 0;
                RunFrames(1, true);
                ASSERT_EQ(g_SceneId, eSceneId::Stage);
                g_StageStatus.state = StageStateNum::Play;
                g_Player.hp = 5;
                g_Player.goalReached = 0;
            }
        } else {
            // Contact or bullets would end her life, and the stage with it.
            g_Player.invincibleTimer = 1000;
            RunFrames(300);
        }
        for (auto& o : g_CharacterManager.mapObjects) o->finished = true;
        ClearBossSlots();
        RunFrames(1);
        if (HasFatalFailure()) return;
    }
}

std::string RowName(const ::testing::TestParamInfo<stRow>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Values, RegistryRobustnessTest, ::testing::ValuesIn(kRows), RowName);

}  // namespace
