#include "platform/StateReset.h"

#include <vector>

namespace {
struct stResetEntry {
    const char* name;
    StateResetFn fn;
};

std::vector<stResetEntry>& Registry() {
    static std::vector<stResetEntry> entries;
    return entries;
}
}  // namespace

bool RegisterStateReset(const char* name, StateResetFn fn) {
    Registry().push_back({name, fn});
    return true;
}

void ResetAllState() {
    for (const auto& e : Registry()) e.fn();
}
