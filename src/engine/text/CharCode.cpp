/*
 * Converts whole strings between the table ids declared in the header and code pages, with code
 * page 1200 (UTF-16LE) as the wide side of every conversion. An id becomes a code page through
 * CharCodeToCodePage, the bytes go through TranscodeBytes, and the result is cut at its first NUL.
 * A conversion that is unavailable is logged and yields an empty string. The two current ids are
 * shared globals, set by SetCurrentCharCodes and put back to Shift-JIS and UTF-16LE by the
 * registered reset.
 */
#include "engine/text/CharCode.h"

#include <optional>

#include "platform/Transcode.h"
#include "platform/Log.h"
#include "platform/StateReset.h"

namespace {
constexpr int kWidePage = 1200;

// Values 32765 to 32767 are library-specific codes with no encoding behind them here.
constexpr int kCodePages[] = {0, 0, 932, 936, 949, 950, 1200, 1201, 32765, 65001, 32766, 32767};
constexpr int kCodePageCount = static_cast<int>(sizeof kCodePages / sizeof kCodePages[0]);

int DirectCodePage(int id) {
    // Ids 0 and 1 and any id past the table map to 0, so a current-code id is never used as a page
    // itself; e.g. id 4 gives 949 and id 12 gives 0.
    return (id >= 2 && id < kCodePageCount) ? kCodePages[id] : 0;
}

void ResetCharCodes() {
    g_MultiByteCharCode = CHARCODE_SHIFTJIS;
    g_WideCharCode = CHARCODE_UTF16LE;
}
REGISTER_STATE_RESET(ResetCharCodes);

template <typename String>
String UpToFirstNul(String text) {
    const auto end = text.find(typename String::value_type(0));
    if (end != String::npos) text.resize(end);
    return text;
}

std::string Convert(int fromPage, std::string_view bytes, int toPage) {
    // Empty input returns before any transcoding, so it gives an empty result without a log line.
    if (bytes.empty()) return {};
    std::optional<std::string> result = TranscodeBytes(fromPage, bytes, toPage);
    if (!result) {
        LogError("text conversion from code page %d to %d is not available", fromPage, toPage);
        return {};
    }
    return std::move(*result);
}
}  // namespace

int g_MultiByteCharCode = CHARCODE_SHIFTJIS;
int g_WideCharCode = CHARCODE_UTF16LE;

void SetCurrentCharCodes(int multiByteId, int wideId) {
    g_MultiByteCharCode = multiByteId;
    g_WideCharCode = wideId;
}

int CharCodeToCodePage(int id) {
    // Resolved once only: a current code set to 0 or 1 itself would otherwise never end.
    if (id == CHARCODE_MULTIBYTE) return DirectCodePage(g_MultiByteCharCode);
    if (id == CHARCODE_WIDE) return DirectCodePage(g_WideCharCode);
    return DirectCodePage(id);
}

std::u16string ConvertToWString(int id, std::string_view text) {
    return UpToFirstNul(BytesToUtf16(Convert(CharCodeToCodePage(id), text, kWidePage)));
}

std::u16string ToWString(std::string_view text) {
    return ConvertToWString(CHARCODE_MULTIBYTE, text);
}

std::string ConvertToString(std::u16string_view text) {
    return UpToFirstNul(Convert(kWidePage, Utf16ToBytes(text), CharCodeToCodePage(CHARCODE_MULTIBYTE)));
}

std::string ToMultiByteString(std::u16string_view text) {
    return ConvertToString(text);
}
