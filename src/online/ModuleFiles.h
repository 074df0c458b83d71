#pragma once
// Small text settings that lie beside the executable ("Version.dat", "UpdateURL.dat",
// "ScoreServerURL.dat"): only their first line counts.
#include <string>

// The executable's folder without a trailing separator; empty when unknown.
std::u16string GetModuleDirectory();
std::u16string AppendPathSeparator(const std::u16string& path);

// The first line of the text: up to the first LF or CR (CR LF and a lone CR end a line).
std::string FirstLineOf(const std::string& text);

// Files larger than this are not read: a setting is one short line.
constexpr size_t kMaxSettingFileBytes = 4096;
// The first line of the file as UTF-8. False when the file cannot be read, is larger than
// kMaxSettingFileBytes or its first line is empty.
bool ReadFirstLine(const std::u16string& path, std::string& line);
