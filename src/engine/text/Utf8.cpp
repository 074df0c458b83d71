/*
 * Single-character UTF-8 and UTF-16 steps over NUL-terminated buffers, each delegating its checks
 * and decoding to the codec in platform/TextCodec.h.
 */
#include "engine/text/Utf8.h"

#include "platform/TextCodec.h"

namespace {
const unsigned char* Bytes(const char* text) {
    return reinterpret_cast<const unsigned char*>(text);
}
// The walkers hand NUL-terminated text; the codec stops at the NUL by itself.
constexpr size_t kUpToNul = 4;
}  // namespace

int Utf8SequenceLength(const char* text) {
    if (!text) return 0;
    const unsigned char* b = Bytes(text);
    if (b[0] == 0) return 0;
    if (b[0] < 0xC2) return 1;
    const int announced = Utf8AnnouncedLength(b[0]);
    if (announced == 0 || !Utf8SecondByteAllowed(b[0], b[1])) return 0;
    // Counting stops at the first byte that is not a continuation, so a NUL inside a short
    // sequence ends it and nothing past it is read.
    int length = 1;
    while (length < announced && IsUtf8Continuation(b[length])) ++length;
    return length;
}

bool DecodeUtf8Char(const char* text, char16_t& unit) {
    char32_t c = 0;
    if (DecodeUtf8(text, kUpToNul, c) == 0) return false;
    unit = c > 0xFFFF ? static_cast<char16_t>(kReplacementChar) : static_cast<char16_t>(c);
    return true;
}

char32_t Utf16ToCodePoint(const char16_t* text) {
    if (!text) return 0;
    char32_t c = 0;
    // A NUL first unit limits the decode to one unit, so nothing after the terminator is read.
    DecodeUtf16(text, text[0] == 0 ? 1 : 2, c);
    return c;
}
