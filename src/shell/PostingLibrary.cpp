/*
 * Finds, loads and initialises an optional shared library beside the executable and publishes its
 * posting entry in g_PostTwitterMessage. Initialize gets the consumer key and secret from the
 * environment, plus the save folder, so StartUp must set g_SaveFolder first. UnloadPostingLibrary
 * clears the entry before freeing the handle, so the entry never points into a freed library.
 */
#include "shell/PostingLibrary.h"

#include <cstdlib>

#include "engine/core/GameState.h"
#include "platform/DxSystem.h"
#include "platform/Log.h"

namespace {
using InitializeFn = void (*)(const char* consumerKey, const char* consumerSecret, const char16_t* saveFolder);

const char16_t kPostingLibraryName[] = u"Chirpgate.so";
void* g_postingLibrary = nullptr;

// An unset variable reads as an empty string; the load warns about that but still passes it to
// Initialize.
const char* Setting(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
}  // namespace

void LoadPostingLibrary(const std::u16string& executableFolder) {
    // Cleared first so that every early return leaves sharing off.
    g_PostTwitterMessage = nullptr;
    // Only an absolute folder is accepted; an empty or relative one leaves sharing off without a
    // warning.
    if (executableFolder.empty() || executableFolder[0] != u'/') return;
    const std::u16string path = executableFolder + kPostingLibraryName;
    if (!DxFileExists(path)) return;
    g_postingLibrary = DxLoadSharedLibrary(path);
    if (!g_postingLibrary) {
        LogWarning("the posting library is present but could not be loaded; sharing is off");
        return;
    }
    auto initialize = reinterpret_cast<InitializeFn>(DxGetSharedLibrarySymbol(g_postingLibrary, "Initialize"));
    g_PostTwitterMessage =
        reinterpret_cast<PostMessageFn>(DxGetSharedLibrarySymbol(g_postingLibrary, "PostTwitterMessage"));
    if (initialize) {
        const char* key = Setting("GAME_POSTING_CONSUMER_KEY");
        const char* secret = Setting("GAME_POSTING_CONSUMER_SECRET");
        if (!*key || !*secret) LogWarning("posting library loaded without its consumer key and secret settings");
        initialize(key, secret, g_SaveFolder.c_str());
    }
}

void UnloadPostingLibrary() {
    g_PostTwitterMessage = nullptr;
    DxFreeSharedLibrary(g_postingLibrary);
    g_postingLibrary = nullptr;
}
