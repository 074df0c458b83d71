#pragma once
// Game paths are UTF-16 with '\' or '/' separators; the OS wants UTF-8 with '/'.
#include <string>

// UTF-8 form of a game path with every '\' turned into '/'. Unpaired surrogates become U+FFFD.
std::string DxPathToUtf8(const char16_t* path);
std::string DxPathToUtf8(const std::u16string& path);
// UTF-16 form of an OS path (invalid UTF-8 bytes become U+FFFD).
std::u16string DxPathFromUtf8(const std::string& path);
