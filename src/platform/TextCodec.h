#pragma once
// The program's one UTF-8 / UTF-16 codec. Damaged text never stops a conversion: each byte
// that does not start a well-formed UTF-8 sequence, and each unpaired surrogate, becomes
// U+FFFD, so the same bytes always give the same text.
#include <cstddef>
#include <string>
#include <string_view>

constexpr char32_t kReplacementChar = 0xFFFD;

inline bool IsHighSurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
inline bool IsLowSurrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}
inline bool IsUtf8Continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Length a lead byte announces: 1 for ASCII, 2 to 4 for a lead byte, 0 for a byte that
// cannot start a sequence (continuation bytes, C0, C1, F5..FF).
int Utf8AnnouncedLength(unsigned char lead);
// False for the second bytes that would make an overlong form, a surrogate or a code point
// past U+10FFFF.
bool Utf8SecondByteAllowed(unsigned char lead, unsigned char second);

// Decodes the well-formed sequence at the start of text (size bytes); returns its length,
// or 0 (codePoint untouched) when the bytes do not start one or it is cut off. Reads no
// byte past the first one that breaks the sequence, so a NUL-terminated text is never
// overrun even with size past its end.
int DecodeUtf8(const char* text, size_t size, char32_t& codePoint);
// The code point at text (size units): a surrogate pair gives its code point (2 units),
// any other unit, an unpaired surrogate included, gives itself (1 unit). 0 when size is 0.
int DecodeUtf16(const char16_t* text, size_t size, char32_t& codePoint);

void AppendUtf8(std::string& out, char32_t codePoint);
void AppendUtf16(std::u16string& out, char32_t codePoint);

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
