#include "engine/text/Utf8.h"

namespace {
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Announced length of a lead byte from C2 on: 2, 3 or 4, or 0 for F5..FF.
int AnnouncedLength(unsigned char b0) {
    if (b0 <= 0xDF) return 2;
    if (b0 <= 0xEF) return 3;
    if (b0 <= 0xF4) return 4;
    return 0;
}

// Overlong three- and four-byte forms, UTF-16 surrogates and code points past U+10FFFF.
bool IsRejectedSecondByte(unsigned char b0, unsigned char b1) {
    return (b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 > 0x9F) || (b0 == 0xF0 && b1 < 0x90) ||
           (b0 == 0xF4 && b1 > 0x8F);
}

const unsigned char* Bytes(const char* text) { return reinterpret_cast<const unsigned char*>(text); }
}  // namespace

int Utf8SequenceLength(const char* text) {
    if (!text) return 0;
    const unsigned char* b = Bytes(text);
    if (b[0] == 0) return 0;
    if (b[0] < 0xC2) return 1;
    const int announced = AnnouncedLength(b[0]);
    if (announced == 0 || IsRejectedSecondByte(b[0], b[1])) return 0;
    int length = 1;
    while (length < announced && IsContinuation(b[length])) ++length;
    return length;
}

bool DecodeUtf8Char(const char* text, char16_t& unit) {
    if (!text) return false;
    const unsigned char* b = Bytes(text);
    if (b[0] < 0x80) {
        unit = b[0];
        return true;
    }
    if (b[0] < 0xC2) return false;
    const int length = AnnouncedLength(b[0]);
    if (length == 0 || IsRejectedSecondByte(b[0], b[1])) return false;
    for (int i = 1; i < length; ++i)
        if (!IsContinuation(b[i])) return false;
    switch (length) {
        case 2:
            unit = static_cast<char16_t>(((b[0] & 0x1F) << 6) | (b[1] & 0x3F));
            break;
        case 3:
            unit = static_cast<char16_t>(((b[0] & 0x0F) << 12) | ((b[1] & 0x3F) << 6) | (b[2] & 0x3F));
            break;
        default:
            unit = 0xFFFD;
            break;
    }
    return true;
}

char32_t Utf16ToCodePoint(const char16_t* text) {
    if (!text) return 0;
    const char16_t high = text[0];
    if (high < 0xD800 || high > 0xDBFF) return high;
    const char16_t low = text[1];
    if (low < 0xDC00 || low > 0xDFFF) return high;
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (low - 0xDC00);
}
