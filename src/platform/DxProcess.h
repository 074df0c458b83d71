#pragma once
// Starting another program and swapping in a new copy of one, without a shell: the
// program is named by an absolute path (never searched for on PATH) and its arguments are
// a vector (never parsed from a command text).
#include <string>
#include <vector>

// Starts the program with these arguments (the path is passed as the first argument) and
// does not wait for it. False when the path is not absolute or the start failed.
bool DxSpawnProcess(const std::u16string& absolutePath, const std::vector<std::u16string>& arguments);

enum class eDxReplaceResult {
    NoNewCopy,  // nothing to replace
    Replaced,   // the new copy now has the old one's name
    Untrusted,  // not a regular file of this user, or writable by group or others: kept aside
    Failed,     // the rename failed
};
// Renames newCopy over target when newCopy is a regular file (not a link) owned by this
// user and not writable by group or others, since the target is run later unchecked.
eDxReplaceResult DxReplaceFileIfTrusted(const std::u16string& newCopy, const std::u16string& target);

// True when the process runs with the rights of the super-user.
bool DxIsProcessElevated();
