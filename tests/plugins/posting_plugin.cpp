// A stand-in for the posting library, built by the tests: it keeps what the game hands it,
// and the tests read that back through its extra entries.
#include <cstdlib>
#include <string>

namespace {
std::u16string g_lastText;
std::u16string g_saveFolder;
int g_posts = 0;
int g_initializations = 0;
}  // namespace

extern "C" {
__attribute__((visibility("default"))) void Initialize(const char*, const char*, const char16_t* saveFolder) {
    ++g_initializations;
    g_saveFolder = saveFolder ? saveFolder : u"";
}

__attribute__((visibility("default"))) void PostTwitterMessage(const char16_t* text) {
    // A library that fails as badly as a library can, for the tests of what the game keeps.
    if (text && std::u16string(text) == u"crash") std::abort();
    ++g_posts;
    g_lastText = text ? text : u"";
}

__attribute__((visibility("default"))) const char16_t* LastPostedText() {
    return g_lastText.c_str();
}
__attribute__((visibility("default"))) const char16_t* InitializedSaveFolder() {
    return g_saveFolder.c_str();
}
__attribute__((visibility("default"))) int PostCount() {
    return g_posts;
}
__attribute__((visibility("default"))) int InitializeCount() {
    return g_initializations;
}
}
