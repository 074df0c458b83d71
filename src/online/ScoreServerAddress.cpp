/*
 * Finds the score server's base address in the environment variable or, failing that, the file
 * beside the executable. It checks the address with the URL parser and returns it with a trailing
 * slash, or logs why and returns empty.
 */
#include "online/ScoreServerAddress.h"

#include <cstdlib>

#include "engine/text/CharCode.h"
#include "online/Http.h"
#include "online/ModuleFiles.h"
#include "platform/Log.h"

std::u16string ScoreServerBaseUrl() {
    std::string text;
    const char* environment = std::getenv("GAME_SCORE_SERVER_URL");
    if (environment && *environment) {
        text = FirstLineOf(environment);
    } else {
        const std::u16string folder = GetModuleDirectory();
        if (folder.empty() || !ReadFirstLine(AppendPathSeparator(folder) + u"ScoreServerURL.dat", text)) {
            LogWarning("score server: no address set (GAME_SCORE_SERVER_URL or ScoreServerURL.dat)");
            return std::u16string();
        }
    }
    std::u16string url = Utf8ToUtf16(text);
    cUrlParts parts;
    parts.Parse(url);
    if (!parts.IsValid()) {
        LogWarning("score server: the address set is not an http or https address");
        return std::u16string();
    }
    if (url.back() != u'/') url += u'/';
    return url;
}
