#pragma once
// The version check: start-up reads the installed number ("Version.dat") and the update
// address ("UpdateURL.dat") beside the executable and fetches the published number on a
// thread of its own; the start-up scene reads the result once the thread has ended.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

extern std::u16string g_VersionDatPath;
extern std::u16string g_UpdateUrl;
// No address was read: no check is made and the start-up scene goes straight to the title.
extern bool g_NoUpdateUrl;
extern uint64_t g_LocalVersion;
// Written once by the check thread; 0 before it ends or after a failed fetch.
extern std::atomic<uint64_t> g_RemoteVersion;
extern std::thread g_VersionCheckThread;
extern std::atomic<bool> g_VersionCheckFinished;
// Steady-clock seconds of the last check started; empty before the first.
extern std::optional<int64_t> g_LastVersionCheckTime;
// Why the last check failed (refused connection, no answer, bad reply); empty when it did
// not. Written by the check thread, read once it has ended.
extern std::string g_VersionCheckFailure;

// A version number is the whole first line: decimal digits after at most one "+". Signs,
// spaces, other characters and numbers beyond 2^64 - 1 are unreadable (false).
bool ParseVersionText(const std::string& text, uint64_t& version);

void ReadLocalVersionPath();
// Reads g_VersionDatPath into g_LocalVersion; leaves it as it was when unreadable.
void ParseLocalVersion();
// Reads "UpdateURL.dat" and starts the check, or sets g_NoUpdateUrl.
void ReadUpdateUrl();
// At most one check per 180 seconds; starts the thread when none exists.
void StartVersionCheck();
// The published number at the address; throws on any failure.
uint64_t FetchRemoteVersion(const std::u16string& url);
// True when no check thread runs any more (a finished one is joined here).
bool VersionCheckHasEnded();
// Joins the check thread if there is one; safe to call at any time, more than once. The
// thread ends within its request's cap (2 s).
void StopVersionCheck();
