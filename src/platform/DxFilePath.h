#pragma once
// Game paths are UTF-16 with '\' or '/' separators; the OS wants bytes with '/'.
//
// A folder name need not be valid UTF-8 (an archive unpacked from a legacy code page), and
// such a path must still reach the OS byte for byte. Each byte that does not start a valid
// UTF-8 character therefore becomes the unpaired surrogate U+DC00 + byte (0x80 to 0xFF) and
// turns back into that byte on the way out, so OS path -> game path -> OS path is exact.
#include <string>

// OS form of a game path: UTF-8, every '\' turned into '/', U+DC80..U+DCFF back to their
// bytes. Other unpaired surrogates (never produced by DxPathFromUtf8) become U+FFFD.
std::string DxPathToUtf8(const char16_t* path);
std::string DxPathToUtf8(const std::u16string& path);
// Game form of an OS path; bytes that are not valid UTF-8 become U+DC80..U+DCFF.
std::u16string DxPathFromUtf8(const std::string& path);
