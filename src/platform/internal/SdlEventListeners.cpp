/*
 * Keeps the SDL event listeners in one process-wide list. Adding a function that is already listed
 * does nothing, dispatch calls each listener in the order it was added, and a state reset empties
 * the list.
 */
#include "platform/internal/SdlEventListeners.h"

#include <algorithm>
#include <vector>

#include "platform/StateReset.h"

namespace {
std::vector<SdlEventListener>& Listeners() {
    static std::vector<SdlEventListener> listeners;
    return listeners;
}

// Each back end adds its listeners again when it starts.
void ResetSdlEventListeners() {
    Listeners().clear();
}
REGISTER_STATE_RESET(ResetSdlEventListeners);
}  // namespace

void AddSdlEventListener(SdlEventListener listener) {
    auto& list = Listeners();
    if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void DispatchSdlEvent(const void* sdlEvent) {
    for (auto listener : Listeners()) listener(sdlEvent);
}
