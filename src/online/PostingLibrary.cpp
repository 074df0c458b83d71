/*
 * Loads an optional shared library from the executable's folder and looks up its Initialize and
 * PostTwitterMessage entries. Initialize is called with the consumer key and secret read from the
 * environment and with the save folder. g_PostTwitterMessage is then pointed at a wrapper that
 * writes all three save files and logs before it forwards each post. Every early return leaves
 * g_PostTwitterMessage null, so callers see sharing as off. UnloadPostingLibrary clears both
 * pointers before the library is freed.
 */
#include "online/PostingLibrary.h"

#include <cstdlib>
#include <string>

#include "engine/core/GameState.h"
#include "platform/DxFilePath.h"
#include "platform/DxSystem.h"
#include "platform/Log.h"
#include "save/GlobalSaveFile.h"
#include "save/ResultSaveFile.h"
#include "save/SaveDataFile.h"

namespace {
using InitializeFn = void (*)(const char* consumerKey, const char* consumerSecret,
                              const char16_t* saveFolder);

const char16_t kPostingLibraryName[] = u"Chirpgate.so";
void* g_postingLibrary = nullptr;
PostMessageFn g_libraryPost = nullptr;
std::string g_libraryPath;

// A missing variable reads as an empty string; the loader only warns about it and still
// initialises the library.
const char* Setting(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The library is the player's own code running inside the game: nothing guards it, so the
// saves are on disk before it runs and the log names it, should it take the game down.
void PostThroughLibrary(const char16_t* text) {
    WriteGlobalSave();
    WriteSaveData();
    WriteResultSave();
    LogInfo("posting library %s: calling PostTwitterMessage", g_libraryPath.c_str());
    g_libraryPost(text);
}

void Refuse(const char* why) {
    LogWarning("posting library %s %s; sharing is off", g_libraryPath.c_str(), why);
    // Refuse is also reached before anything is loaded (the not-a-file case), so the handle is
    // checked before it is freed.
    if (g_postingLibrary) DxFreeSharedLibrary(g_postingLibrary);
    g_postingLibrary = nullptr;
}
}  // namespace

void LoadPostingLibrary(const std::u16string& executableFolder) {
    g_PostTwitterMessage = nullptr;
    g_libraryPost = nullptr;
    // A relative folder would be resolved against the current directory rather than beside the
    // executable, so only paths starting with '/' go on.
    if (executableFolder.empty() || executableFolder[0] != u'/') return;
    // The name is appended directly, so the folder must already end in a separator.
    const std::u16string path = executableFolder + kPostingLibraryName;
    // Nothing by that name means sharing is simply off, with no log line.
    if (!DxPathTaken(path)) return;
    g_libraryPath = DxPathToUtf8(path);
    if (!DxFileExists(path)) return Refuse("is not a file (a folder, a pipe or a link to nothing)");
    LogInfo("posting library %s: loading", g_libraryPath.c_str());
    g_postingLibrary = DxLoadSharedLibrary(path);
    if (!g_postingLibrary) return Refuse("could not be loaded");
    auto initialize =
        reinterpret_cast<InitializeFn>(DxGetSharedLibrarySymbol(g_postingLibrary, "Initialize"));
    auto post =
        reinterpret_cast<PostMessageFn>(DxGetSharedLibrarySymbol(g_postingLibrary, "PostTwitterMessage"));
    if (!initialize || !post) return Refuse("lacks Initialize or PostTwitterMessage");
    const char* key = Setting("GAME_POSTING_CONSUMER_KEY");
    const char* secret = Setting("GAME_POSTING_CONSUMER_SECRET");
    if (!*key || !*secret) LogWarning("posting library loaded without its consumer key and secret settings");
    LogInfo("posting library %s: calling Initialize", g_libraryPath.c_str());
    initialize(key, secret, g_SaveFolder.c_str());
    // Both pointers are set only after Initialize has returned, so no post can reach the library
    // before it is initialised.
    g_libraryPost = post;
    g_PostTwitterMessage = &PostThroughLibrary;
}

void UnloadPostingLibrary() {
    g_PostTwitterMessage = nullptr;
    g_libraryPost = nullptr;
    DxFreeSharedLibrary(g_postingLibrary);
    g_postingLibrary = nullptr;
}
