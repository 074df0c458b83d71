#pragma once
// The program's log: one line per message on stderr (UTF-8), the same lines in the log
// file once one is open, and an optional sink that tests install to see what was reported.
#include <functional>
#include <string>

enum class eLogLevel { Info = 0, Warning = 1, Error = 2 };

void LogMessage(eLogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

#define LogInfo(...) LogMessage(eLogLevel::Info, __VA_ARGS__)
#define LogWarning(...) LogMessage(eLogLevel::Warning, __VA_ARGS__)
#define LogError(...) LogMessage(eLogLevel::Error, __VA_ARGS__)

using LogSink = std::function<void(eLogLevel, const std::string&)>;

// Replaces the sink (empty: back to stderr only). Returns the previous one.
LogSink SetLogSink(LogSink sink);
// Messages below this level are dropped (stderr and sink alike); Info by default.
void SetLogLevel(eLogLevel level);

// Starts the log file at path (truncating it); later lines go there too, up to 1 MiB a run.
// False, with stderr still logging, when it cannot be created or is not a plain file: a link
// there is not followed, a pipe does not block. The file is the player's own (mode 0600).
// On failure `why` (when given) says what stood in the way, in words for the player: what is
// at the name, or the system's reason (a folder that may not be written, a missing folder).
bool OpenLogFile(const std::u16string& path, std::string* why = nullptr);
void CloseLogFile();
