#pragma once
// The updater: a separate program beside the executable that the game starts, with its own
// process id, when a newer version is published, and that may leave a new copy of itself
// (".new") for the game to put in place at the next start.
#include <string>

// The updater's file name beside the executable.
extern const char16_t kUpdaterName[];

// True when there is no new copy or it replaced the old one. A new copy that is not a
// regular file of this user, or that group or others may write, is refused (false): the
// updater is run later without any further check.
bool ReplaceUpdaterIfNew();
// True when the process runs as the super-user (only logged: there is nothing to drop to).
bool IsProcessElevated();
// Starts the program at path with the parameter text split at spaces into its arguments.
// True on failure, false on success.
bool LaunchUnelevated(const std::u16string& path, const std::u16string& parameters);
// Starts the updater with "-pid" and this process's id. True when it started.
bool StartUpdater();
