#pragma once
// Program-wide state that the frame loop owns and every scene reads or writes: which
// scene runs, the quit request, the frame count, the save folder and the posting entry.
#include <cstdint>
#include <string>

// Scene ids, used as plain ints: eSceneId::Title ...
namespace eSceneId {
enum : int {
    Title = 0,
    StageSelect = 3,  // the world-map hub
    Stage = 5,
    StartUp = 8,  // the start-up update check
};
}

// The scene the main loop runs; a write takes effect on the next pass.
extern int g_SceneId;
// The loop ends after the current pass when non-zero.
extern uint8_t g_QuitRequested;
// Loop passes that reached the scene update.
extern uint64_t g_FrameCount64;
// "save" next to the executable, with a trailing separator.
extern std::u16string g_SaveFolder;

// The posting library's "PostTwitterMessage" entry; null when the library is absent.
using PostMessageFn = void (*)(const char16_t* text);
extern PostMessageFn g_PostTwitterMessage;
