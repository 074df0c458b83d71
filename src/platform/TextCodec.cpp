/*
 * Implements the UTF-8 and UTF-16 codec. Each decoder reads one code point and reports how many
 * units it took, and each Append function encodes one code point. The two string conversions loop
 * decode-then-append, putting kReplacementChar wherever a decoder finds nothing valid.
 */
#include "platform/TextCodec.h"

int Utf8AnnouncedLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only start overlong two-byte
    // forms.
    if (lead < 0xC2) return 0;
    if (lead <= 0xDF) return 2;
    if (lead <= 0xEF) return 3;
    if (lead <= 0xF4) return 4;
    return 0;
}

bool Utf8SecondByteAllowed(unsigned char lead, unsigned char second) {
    // A second byte below A0 after E0, or below 90 after F0, would be overlong. Above 9F after ED
    // it would encode a surrogate, and above 8F after F4 it would pass U+10FFFF.
    return !((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
             (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F));
}

int DecodeUtf8(const char* text, size_t size, char32_t& codePoint) {
    if (!text || size == 0) return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(text);
    const int length = Utf8AnnouncedLength(b[0]);
    if (length == 0 || static_cast<size_t>(length) > size) return 0;
    if (length == 1) {
        codePoint = b[0];
        return 1;
    }
    // Checked byte by byte: a byte that breaks the sequence ends the reading there.
    if (!IsUtf8Continuation(b[1]) || !Utf8SecondByteAllowed(b[0], b[1])) return 0;
    // The lead byte keeps 7 - length payload bits. For E2 82 AC the value goes 0x2, then 0x82,
    // then 0x20AC.
    char32_t value = b[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if (!IsUtf8Continuation(b[i])) return 0;
        value = (value << 6) | (b[i] & 0x3F);
    }
    codePoint = value;
    return length;
}

int DecodeUtf16(const char16_t* text, size_t size, char32_t& codePoint) {
    if (!text || size == 0) return 0;
    const char32_t first = text[0];
    if (IsHighSurrogate(first) && size >= 2 && IsLowSurrogate(text[1])) {
        // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        codePoint = 0x10000 + ((first - 0xD800) << 10) + (text[1] - 0xDC00);
        return 2;
    }
    codePoint = first;
    return 1;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Values past U+10FFFF and surrogates, which UTF-8 cannot carry, become U+FFFD before
    // encoding.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c > 0x10FFFF) c = kReplacementChar;
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        i += DecodeUtf16(text.data() + i, text.size() - i, c);
        AppendUtf8(out, c);  // an unpaired surrogate has no UTF-8 form: U+FFFD
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // Starts as the replacement because DecodeUtf8 leaves it untouched on failure. A bad byte
        // then yields one U+FFFD, and the scan moves on by one byte.
        char32_t c = kReplacementChar;
        const int length = DecodeUtf8(text.data() + i, text.size() - i, c);
        i += length > 0 ? length : 1;
        AppendUtf16(out, c);
    }
    return out;
}
