#pragma once
// Inside the platform layer only: the SDL back end's message pump hands every event it
// polls to the registered listeners (input, text entry, ...), in registration order.
// The argument is a const SDL_Event*; kept as void* so this header needs no SDL include.

using SdlEventListener = void (*)(const void* sdlEvent);

void AddSdlEventListener(SdlEventListener listener);
void DispatchSdlEvent(const void* sdlEvent);
