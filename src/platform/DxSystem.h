#pragma once
// Operating-system services the shell needs: the executable's path, processes, folders,
// the desktop size, optional shared libraries and the error message box.
// Paths are UTF-16 game strings; they become UTF-8 only here, at the OS boundary.
#include <cstdint>
#include <string>
#include <vector>

// Full path of the running executable; empty when it cannot be found.
std::u16string DxGetModulePath();
uint32_t DxGetProcessId();

// Waits until the process with this id has ended or timeoutMs has passed (the process is
// not our child, so its end is seen by polling). True when it is gone.
bool DxWaitForProcessExit(uint32_t pid, int timeoutMs);

bool DxDirectoryExists(const std::u16string& path);
// Creates one folder; true when it exists afterwards.
bool DxCreateDirectory(const std::u16string& path);
bool DxFileExists(const std::u16string& path);

// Optional shared libraries, opened by absolute path only. Null when absent.
void* DxLoadSharedLibrary(const std::u16string& absolutePath);
void* DxGetSharedLibrarySymbol(void* library, const char* name);
void DxFreeSharedLibrary(void* library);

// Primary desktop size in pixels; false when it cannot be read. The headless back end reports
// 1920 x 1080 unless a test overrides it. With the SDL back end this starts the video system
// that the window then keeps: closing the only display connection in between makes some X
// servers reset, and the window could then not be opened.
bool DxGetDesktopSize(int& width, int& height);

// This process's resident memory now and its peak so far, in bytes; false where the system
// does not tell.
bool DxGetResidentMemory(int64_t& current, int64_t& peak);

// Shows an error box (also written to stderr); works without a window. The box runs in a
// process group of its own that is ended when a quit signal arrives, so the box never
// outlives the game.
void DxShowErrorMessageBox(const std::u16string& caption, const std::u16string& text);

// The box's own process: true when the executable was started only to show one error box
// (DxShowErrorMessageBox starts it so); the box has then been shown and closed.
bool DxRunErrorBoxCommand(int argc, char** argv);

// Test hooks: a fixed module path and desktop size instead of the real ones (empty path /
// zero size: back to the real ones), and the number of message boxes shown so far.
void DxOverrideModulePath(const std::u16string& path);
void DxOverrideDesktopSize(int width, int height);
int DxMessageBoxCount();
std::u16string DxLastMessageBoxText();
// What the box's process runs in place of the SDL box (null: the SDL box), with UTF-8 caption
// and text; with one set, boxes are shown with the headless back end too.
void DxOverrideMessageBoxDisplay(void (*show)(const char* caption, const char* text));
// How many times the platform started SDL's video system.
int DxVideoStartCount();

// Whole-file access for saves and settings (DxWholeFile.cpp).
//
// A write goes to a new temporary file in the same folder (created exclusively, so nothing
// planted at a temporary name is ever followed), is flushed to disk and renamed over the
// target, and the folder is flushed too: a crash mid-write keeps the previous file whole, and
// the target itself is never opened for writing (a link there is replaced, not followed).
bool DxWriteFileAtomic(const std::u16string& path, const void* data, size_t size);
// Reads are capped at maxBytes (false when the file is larger).
bool DxReadWholeFile(const std::u16string& path, std::string& out, size_t maxBytes);

enum class eDxFileRead {
    Read,        // out holds the file's first bytes
    Missing,     // nothing by that name
    Unreadable,  // something is there but cannot be read as a file (rights, a folder, a pipe)
};
// At most maxBytes from the start of the file; a longer file is cut, not refused.
eDxFileRead DxReadFileStart(const std::u16string& path, std::string& out, size_t maxBytes);
// Renames a file in place of another (replacing it); true on success.
bool DxRenameFile(const std::u16string& from, const std::u16string& to);
// True when anything (file, folder, link, even a dangling one) has this name.
bool DxPathTaken(const std::u16string& path);
// The last change of whatever has this name (nanoseconds, comparable only with each other);
// -1 when nothing is there.
int64_t DxFileChangeStamp(const std::u16string& path);
// Removes "<name>.tmp.XXXXXX" files in folder that a write killed midway left behind, for the
// given names only; returns how many went.
int DxRemoveStaleTemporaries(const std::u16string& folder, const std::vector<std::u16string>& names);
