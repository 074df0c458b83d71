// Placement values from damaged or hostile stage data, for every kind that has a class when
// the test runs: each parameter and the variant at an extreme, 300 frames each (the
// sanitizers watch for overflow and NaN conversions). A class registered later is covered
// without touching this file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "stage/BossBase.h"
#include "stage/CharacterManager.h"
#include "stage/ObjectKinds.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/StageObjectFixture.h"

namespace {

// One test a value, so the runs spread over the test runner's jobs.
class RegistryRobustnessTest : public StageObjectFixture, public ::testing::WithParamInterface<float> {};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// ±(2^31 - 1) as a float rounds to ±2^31: both saturate where the factory turns them into ints.
constexpr float kValues[] = {1e30f, -1e30f, kNaN, 2147483647.0f, -2147483647.0f};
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
            if (cEnemyObjectBase* o = PlaceReady(kind, 500.0f, 400.0f, variant, v, v, v, v, v, v, v, v, v, v, v, v,
                                                 v, v))
                o->alwaysActive = true;
        }
        if (!(std::isnan(v) || v == 1e30f)) return;
        for (size_t i = 0; i < 14; ++i) {
            std::array<float, 14> p{};
            p[i] = v;
            if (cEnemyObjectBase* o = PlaceReady(kind, 500.0f, 400.0f, 0, p[0], p[1], p[2], p[3], p[4], p[5], p[6],
                                                 p[7], p[8], p[9], p[10], p[11], p[12], p[13]))
                o->alwaysActive = true;
        }
    };

    // A boss kind fills its slot, replacing the one before: one boss per run.
    const size_t objectRuns = (objectKinds.size() + kKindsPerRun - 1) / kKindsPerRun;
    const size_t runs = std::max(objectRuns, bossKinds.size());
    const float v = GetParam();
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
        // Contact or bullets would end her life, and the stage with it.
        g_Player.invincibleTimer = 1000;
        RunFrames(300);
        for (auto& o : g_CharacterManager.mapObjects) o->finished = true;
        ClearBossSlots();
        RunFrames(1);
        if (HasFatalFailure()) return;
    }
}

std::string ValueName(const ::testing::TestParamInfo<float>& info) {
    static const char* const kNames[] = {"huge", "minus_huge", "nan", "int_max", "int_min"};
    return kNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(Values, RegistryRobustnessTest, ::testing::ValuesIn(kValues), ValueName);

}  // namespace
