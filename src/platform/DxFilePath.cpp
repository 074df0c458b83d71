/*
 * Converts paths between the game's UTF-16 form and the OS's UTF-8 form, one code point at a time,
 * with the TextCodec decoders and encoders.
 */
#include "platform/DxFilePath.h"

#include <cstdint>

#include "platform/TextCodec.h"

namespace {

// Bytes 0x80..0xFF that are not UTF-8 travel as these unpaired low surrogates, so a folder
// named in a legacy code page still reaches the OS byte for byte.
constexpr char32_t kEscapeBase = 0xDC00;
// Only U+DC80..U+DCFF are escapes; U+DC00..U+DC7F stay ordinary unpaired surrogates and turn into
// U+FFFD on the way out.
constexpr char32_t kEscapeFirst = kEscapeBase + 0x80;
constexpr char32_t kEscapeLast = kEscapeBase + 0xFF;

}  // namespace

std::string DxPathToUtf8(const char16_t* path) {
    std::string out;
    if (!path) return out;
    size_t size = 0;
    while (path[size]) ++size;
    for (size_t i = 0; i < size;) {
        char32_t cp = 0;
        i += static_cast<size_t>(DecodeUtf16(path + i, size - i, cp));
        if (cp == u'\\') {
            cp = '/';
        } else if (cp >= kEscapeFirst && cp <= kEscapeLast) {
            out.push_back(static_cast<char>(cp - kEscapeBase));
            continue;
        } else if (IsHighSurrogate(cp) || IsLowSurrogate(cp)) {
            cp = kReplacementChar;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::string DxPathToUtf8(const std::u16string& path) {
    return DxPathToUtf8(path.c_str());
}

std::u16string DxPathFromUtf8(const std::string& path) {
    std::u16string out;
    const size_t n = path.size();
    for (size_t i = 0; i < n;) {
        char32_t cp = 0;
        const int length = DecodeUtf8(path.data() + i, n - i, cp);
        // A length of 0 marks a byte that starts no valid character. That one byte is escaped and
        // decoding resumes at the next: 0xE9 followed by 'a' gives U+DCE9 then 'a'.
        if (length == 0) {
            out.push_back(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(path[i])));
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += static_cast<size_t>(length);
    }
    return out;
}
