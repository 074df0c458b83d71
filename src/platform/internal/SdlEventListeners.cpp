#include "platform/internal/SdlEventListeners.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<SdlEventListener>& Listeners() {
    static std::vector<SdlEventListener> listeners;
    return listeners;
}
}  // namespace

void AddSdlEventListener(SdlEventListener listener) {
    auto& list = Listeners();
    if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void DispatchSdlEvent(const void* sdlEvent) {
    for (auto listener : Listeners()) listener(sdlEvent);
}
