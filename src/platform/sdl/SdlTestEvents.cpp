/*
 * Queues a UTF-8 string as one SDL text-input event, as if typed; false for null, text too long
 * for the event's buffer with its terminator, events not started, or a refused push.
 */
#include <SDL.h>

#include <cstring>

#include "platform/DxInput.h"

bool DxSdlPushTextEvent(const char* utf8) {
    if (!utf8 || std::strlen(utf8) >= sizeof(SDL_TextInputEvent::text) || !SDL_WasInit(SDL_INIT_EVENTS))
        return false;
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.timestamp = SDL_GetTicks();
    std::strcpy(event.text.text, utf8);
    return SDL_PushEvent(&event) == 1;
}
