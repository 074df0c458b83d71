#pragma once
// Operating-system services the shell needs: the executable's path, processes, folders,
// the desktop size, optional shared libraries and the error message box.
// Paths are UTF-16 game strings; they become UTF-8 only here, at the OS boundary.
#include <cstdint>
#include <string>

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
// 1920 x 1080 unless a test overrides it.
bool DxGetDesktopSize(int& width, int& height);

// Shows an error box (also written to stderr); works without a window.
void DxShowErrorMessageBox(const std::u16string& caption, const std::u16string& text);

// Test hooks: a fixed module path and desktop size instead of the real ones (empty path /
// zero size: back to the real ones), and the number of message boxes shown so far.
void DxOverrideModulePath(const std::u16string& path);
void DxOverrideDesktopSize(int width, int height);
int DxMessageBoxCount();

// Whole-file access for saves and settings. The write goes to a temporary file in the same
// folder, is flushed to disk and renamed over the old file, and the folder is flushed, so a
// crash mid-write keeps the previous file whole. Reads are capped at maxBytes (false when the file is larger).
bool DxWriteFileAtomic(const std::u16string& path, const void* data, size_t size);
// Renames a file over any file of the new name, then syncs the folder.
bool DxRenameFile(const std::u16string& from, const std::u16string& to);
bool DxReadWholeFile(const std::u16string& path, std::string& out, size_t maxBytes);
