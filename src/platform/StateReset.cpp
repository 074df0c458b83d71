/*
 * Keeps a registry of reset functions ordered by the library layer of the file that registered
 * each one, and runs them in that order.
 */
#include "platform/StateReset.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {
struct stResetEntry {
    const char* name;
    StateResetFn fn;
    int layer;
};

// Library folders under src/, bottom layer first.
constexpr std::string_view kLayers[] = {
    "platform/",     "engine/core/", "engine/math/",  "engine/text/",
    "engine/files/", "engine/draw/", "engine/input/", "engine/resources/",
    "engine/sound/", "stage/",       "objects/",      "bosses/",
    "talk/",         "save/",        "menus/",        "online/",
    "shell/",
};
// One past the last layer index (17). It is used for null paths, paths without src/ and folders
// not in the list.
constexpr int kOutsideLayers = static_cast<int>(sizeof kLayers / sizeof kLayers[0]);

int LayerOf(const char* sourceFile) {
    if (!sourceFile) return kOutsideLayers;
    const std::string_view path(sourceFile);
    // rfind takes the last src/, so a checkout that itself lies under a src/ folder still
    // resolves: .../src/game/src/engine/math/Vec.cpp gives layer 2.
    const size_t src = path.rfind("src/");
    if (src == std::string_view::npos) return kOutsideLayers;
    const std::string_view inSrc = path.substr(src + 4);
    for (int i = 0; i < kOutsideLayers; ++i)
        if (inSrc.substr(0, kLayers[i].size()) == kLayers[i]) return i;
    return kOutsideLayers;
}

// A function-local static is built on first use, so registrations running during other files'
// static initialisation never find it unconstructed.
std::vector<stResetEntry>& Registry() {
    static std::vector<stResetEntry> entries;
    return entries;
}
}  // namespace

bool RegisterStateReset(const char* name, StateResetFn fn, const char* sourceFile) {
    auto& entries = Registry();
    const stResetEntry entry{name, fn, LayerOf(sourceFile)};
    // Kept sorted by layer; within one layer, in registration order.
    auto at =
        std::upper_bound(entries.begin(), entries.end(), entry,
                         [](const stResetEntry& a, const stResetEntry& b) { return a.layer < b.layer; });
    entries.insert(at, entry);
    return true;
}

void ResetAllState() {
    for (const auto& e : Registry()) e.fn();
}
