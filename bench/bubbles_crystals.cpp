// Bubbles and crystals in one frame:
//   300 middle bubbles, each overlapping about 6 others, in a list of 1,000 objects (700 plain
//   base objects besides them) with 300 live shots: the collision pass as a fraction of the
//   16.67 ms frame: goal <= 0.05; the same list without the bubbles in the same run beside it;
//   500 crystals of every class with 300 shots: the four object passes as a fraction of the
//   frame: goal <= 0.03; against as many plain base objects with the same shots in the same
//   run: goal <= 1.5x.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "EnemyFrameBench.h"
#include "objects/Bubbles.h"
#include "platform/StateReset.h"

namespace {

using namespace enemybench;

constexpr int kBubbles = 300;
constexpr int kOthers = 700;
constexpr int kCrystals = 500;
constexpr int kShots = 300;
// Middle bubbles push within 130 px: on this square 300 of them average about 6 neighbours.
constexpr float kBubbleField = 1600.0f;

std::vector<stPlace> BubblePlaces() {
    std::mt19937 rng(23);
    std::vector<stPlace> places;
    for (int i = 0; i < kBubbles; ++i) {
        places.push_back({60.0f + static_cast<float>(rng() % static_cast<unsigned>(kBubbleField)),
                          60.0f + static_cast<float>(rng() % static_cast<unsigned>(kBubbleField))});
    }
    return places;
}

double MeanNeighbours(const std::vector<stPlace>& places) {
    int pairs = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        for (size_t j = 0; j < places.size(); ++j) {
            const float dx = places[i].x - places[j].x, dy = places[i].y - places[j].y;
            if (i != j && std::sqrt(dx * dx + dy * dy) <= 130.0f) ++pairs;
        }
    }
    return static_cast<double>(pairs) / static_cast<double>(places.size());
}

// One collision pass over `list`, put back as it was after.
double TimeCollision(ObjectList& list, const std::vector<stPlace>& places) {
    std::swap(list, g_CharacterManager.mapObjects);
    ArmShots(kShots);
    const auto t0 = std::chrono::steady_clock::now();
    g_CharacterManager.CollideMapObjects();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (size_t i = 0; i < places.size() && i < g_CharacterManager.mapObjects.size(); ++i) {
        cEnemyObjectBase& o = *g_CharacterManager.mapObjects[i];
        o.SetPosition(places[i].x, places[i].y);
        o.knockX = o.knockY = 0.0f;
        o.invulnerableFrames = 0;
        if (auto* b = dynamic_cast<cBubble*>(&o)) b->driftX = b->driftY = 0.0f;
    }
    std::swap(list, g_CharacterManager.mapObjects);
    return seconds;
}

void BM_BubblesCollision(benchmark::State& state) {
    Setup();
    const std::vector<stPlace> bubblePlaces = BubblePlaces();
    const std::vector<stPlace> otherPlaces = Places(kOthers);
    ObjectList withBubbles = MakeObjects(bubblePlaces, [](int) { return std::pair<int, int>{113, 0}; });
    for (auto& b : withBubbles) b->speed = 0.0f;
    ObjectList without = MakePlain(otherPlaces);
    for (auto& o : MakePlain(otherPlaces)) {
        o->serial += kBubbles;
        withBubbles.push_back(std::move(o));
    }
    std::vector<stPlace> allPlaces = bubblePlaces;
    allPlaces.insert(allPlaces.end(), otherPlaces.begin(), otherPlaces.end());
    double bubbleSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        bubbleSeconds += TimeCollision(withBubbles, allPlaces);
        plainSeconds += TimeCollision(without, otherPlaces);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_fraction"] = bubbleSeconds / n / kFrameSeconds;
    state.counters["without_bubbles"] = plainSeconds / n / kFrameSeconds;
    state.counters["neighbours"] = MeanNeighbours(bubblePlaces);
    withBubbles.clear();
    without.clear();
    ResetAllState();
}
BENCHMARK(BM_BubblesCollision)->Unit(benchmark::kMicrosecond);

std::pair<int, int> CrystalKind(int i) {
    static const std::pair<int, int> kinds[] = {{150, 0}, {151, 1}, {152, 2}, {170, 0}, {171, 1},
                                                {172, 2}, {425, 0}, {426, 0}, {427, 0}};
    return kinds[i % 9];
}

void BM_CrystalsFrame(benchmark::State& state) {
    Setup();
    const std::vector<stPlace> places = Places(kCrystals);
    ObjectList crystals = MakeObjects(places, CrystalKind);
    ObjectList plain = MakePlain(places);
    double crystalSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        crystalSeconds += TimeFrame(crystals, places, kShots);
        // Shot diamonds answer with small ones: gone again before the next frame.
        crystals.resize(places.size());
        plainSeconds += TimeFrame(plain, places, kShots);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_fraction"] = crystalSeconds / n / kFrameSeconds;
    state.counters["ratio_vs_plain"] = crystalSeconds / plainSeconds;
    crystals.clear();
    plain.clear();
    ResetAllState();
}
BENCHMARK(BM_CrystalsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
