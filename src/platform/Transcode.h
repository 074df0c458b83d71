#pragma once
// Byte-level conversion between the encodings the game meets, on the C library's iconv.
// Damaged input never stops a conversion: each byte (each 16-bit unit for UTF-16) that does
// not start a valid character becomes U+FFFD, and each character the target cannot hold
// becomes the target's replacement (U+FFFD for Unicode targets, '?' for the code pages).
#include <optional>
#include <string>
#include <string_view>

// Code page numbers as the character-code table gives them (932, 936, 949, 950, 1200 UTF-16LE,
// 1201 UTF-16BE, 65001 UTF-8). nullopt when either page is not one of these.
std::optional<std::string> TranscodeBytes(int fromCodePage, std::string_view bytes, int toCodePage);

// UTF-16 units as little-endian bytes and back (a trailing odd byte is dropped).
std::string Utf16ToBytes(std::u16string_view text);
std::u16string BytesToUtf16(std::string_view bytes);
