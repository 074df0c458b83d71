/*
 * Holds the version check's shared state and fetches the published version on a thread of its own.
 * StartVersionCheck spawns that thread, and the start-up scene polls VersionCheckHasEnded, which
 * joins the thread once its finished flag is set. Because the thread writes its results before
 * that flag, they are read only after the join.
 */
#include "online/update/VersionCheck.h"

#include <chrono>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/text/CharCode.h"
#include "online/Http.h"
#include "online/ModuleFiles.h"
#include "platform/Log.h"
#include "platform/StateReset.h"

std::u16string g_VersionDatPath;
std::u16string g_UpdateUrl;
bool g_NoUpdateUrl = false;
uint64_t g_LocalVersion = 0;
std::atomic<uint64_t> g_RemoteVersion{0};
std::thread g_VersionCheckThread;
std::atomic<bool> g_VersionCheckFinished{false};
std::optional<int64_t> g_LastVersionCheckTime;
std::string g_VersionCheckFailure;

namespace {
constexpr int64_t kMinSecondsBetweenChecks = 180;
constexpr int kConnectTimeoutMs = 1000;
constexpr int kTransferTimeoutMs = 500;

void ResetVersionCheck() {
    // Joins any running check before clearing, so the thread cannot write into globals that are
    // being reset.
    StopVersionCheck();
    g_VersionDatPath.clear();
    g_UpdateUrl.clear();
    g_NoUpdateUrl = false;
    g_LocalVersion = 0;
    g_RemoteVersion = 0;
    g_VersionCheckFinished = false;
    g_LastVersionCheckTime.reset();
    g_VersionCheckFailure.clear();
}
REGISTER_STATE_RESET(ResetVersionCheck);

int64_t SteadySeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The failure's reason is written before the finished flag, and read only after the join.
void VersionCheckThread(std::u16string url) {
    // Every exception is caught here, because one leaving the thread's function would end the
    // program. Any failure reads as published version 0.
    try {
        g_RemoteVersion = FetchRemoteVersion(url);
    } catch (const Exception& e) {
        g_RemoteVersion = 0;
        g_VersionCheckFailure = e.m_Reason;
    } catch (const std::exception& e) {
        g_RemoteVersion = 0;
        g_VersionCheckFailure = e.what();
    } catch (...) {
        g_RemoteVersion = 0;
        g_VersionCheckFailure = "unknown failure";
    }
    g_VersionCheckFinished = true;
}
}  // namespace

bool ParseVersionText(const std::string& text, uint64_t& version) {
    const std::string line = FirstLineOf(text);
    size_t i = 0;
    if (i < line.size() && line[i] == '+') ++i;
    if (i == line.size()) return false;
    uint64_t value = 0;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Rejects a digit that would overflow: "18446744073709551615" is accepted, while
        // "18446744073709551616" fails at its last digit because 1844674407370955161 exceeds (2^64
        // - 1 - 6) / 10.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    version = value;
    return true;
}

void ReadLocalVersionPath() {
    g_VersionDatPath = AppendPathSeparator(GetModuleDirectory()) + u"Version.dat";
    ParseLocalVersion();
}

void ParseLocalVersion() {
    std::string line;
    uint64_t version = 0;
    // A missing folder or file keeps the previous g_LocalVersion without a warning; only
    // unreadable contents are logged.
    if (GetModuleDirectory().empty() || !ReadFirstLine(g_VersionDatPath, line)) return;
    if (ParseVersionText(line, version)) {
        g_LocalVersion = version;
    } else {
        LogWarning("Version.dat does not hold a version number; taking 0");
    }
}

void ReadUpdateUrl() {
    const std::u16string folder = GetModuleDirectory();
    std::string line;
    if (folder.empty() || !ReadFirstLine(AppendPathSeparator(folder) + u"UpdateURL.dat", line)) {
        g_NoUpdateUrl = true;
        return;
    }
    g_UpdateUrl = Utf8ToUtf16(line);
    StartVersionCheck();
}

void StartVersionCheck() {
    const int64_t now = SteadySeconds();
    // E.g. after a check started at second 100, a call at second 250 returns at once, since 150 is
    // below 180. Otherwise the time is recorded even when a thread is still running.
    if (g_LastVersionCheckTime && now - *g_LastVersionCheckTime < kMinSecondsBetweenChecks) return;
    g_LastVersionCheckTime = now;
    g_RemoteVersion = 0;
    if (!g_VersionCheckThread.joinable()) g_VersionCheckFailure.clear();
    if (g_VersionCheckThread.joinable()) return;
    g_VersionCheckFinished = false;
    try {
        g_VersionCheckThread = std::thread(VersionCheckThread, g_UpdateUrl);
    } catch (const std::system_error&) {
        LogError("version check: no thread could be started; starting normally");
        g_VersionCheckFinished = true;
    }
}

uint64_t FetchRemoteVersion(const std::u16string& url) {
    const std::vector<uint8_t> body = HttpGet(url, kConnectTimeoutMs, kTransferTimeoutMs, 0);
    uint64_t version = 0;
    if (!ParseVersionText(std::string(body.begin(), body.end()), version))
        throw std::runtime_error("the published version is not a number");
    return version;
}

bool VersionCheckHasEnded() {
    if (!g_VersionCheckThread.joinable()) return true;
    // The join happens only after the flag is set, so polling never blocks the frame.
    if (!g_VersionCheckFinished) return false;
    g_VersionCheckThread.join();
    return true;
}

void StopVersionCheck() {
    if (g_VersionCheckThread.joinable()) g_VersionCheckThread.join();
}
