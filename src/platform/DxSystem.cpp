#include "platform/DxSystem.h"

#include <SDL.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/DxCore.h"
#include "platform/DxFilePath.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "platform/internal/QuitSignals.h"
#include "platform/internal/SdlVideo.h"
#include "platform/TextCodec.h"

namespace {
std::u16string g_moduleOverride;
int g_desktopOverrideW = 0;
int g_desktopOverrideH = 0;
int g_messageBoxCount = 0;
std::u16string g_lastMessageBoxText;
void (*g_messageBoxDisplay)(const char* caption, const char* text) = nullptr;

void ResetSystemOverrides() {
    g_moduleOverride.clear();
    g_desktopOverrideW = g_desktopOverrideH = 0;
    g_messageBoxCount = 0;
    g_lastMessageBoxText.clear();
    g_messageBoxDisplay = nullptr;
}
REGISTER_STATE_RESET(ResetSystemOverrides);

std::string ToOsPath(const std::u16string& path) {
    return DxPathToUtf8(path);
}
}  // namespace

std::u16string DxGetModulePath() {
    if (!g_moduleOverride.empty()) return g_moduleOverride;
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return std::u16string();
    return DxPathFromUtf8(std::string(buffer.data(), static_cast<size_t>(n)));
}

uint32_t DxGetProcessId() {
    return static_cast<uint32_t>(getpid());
}

bool DxWaitForProcessExit(uint32_t pid, int timeoutMs) {
    // Ids from 2^31 on become negative pid_t values, which name process groups (-1: every
    // process we may signal); like 0 they cannot name the process to wait for.
    if (pid == 0 || pid > static_cast<uint32_t>(INT32_MAX)) return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool DxDirectoryExists(const std::u16string& path) {
    struct stat st;
    return stat(ToOsPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DxCreateDirectory(const std::u16string& path) {
    std::string os = ToOsPath(path);
    while (os.size() > 1 && os.back() == '/') os.pop_back();
    if (mkdir(os.c_str(), 0755) == 0) return true;
    return errno == EEXIST && DxDirectoryExists(path);
}

bool DxFileExists(const std::u16string& path) {
    struct stat st;
    return stat(ToOsPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void* DxLoadSharedLibrary(const std::u16string& absolutePath) {
    const std::string os = ToOsPath(absolutePath);
    if (os.empty() || os[0] != '/') return nullptr;  // never searched for on a path
    return dlopen(os.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* DxGetSharedLibrarySymbol(void* library, const char* name) {
    return library ? dlsym(library, name) : nullptr;
}

void DxFreeSharedLibrary(void* library) {
    if (library) dlclose(library);
}

bool DxGetResidentMemory(int64_t& current, int64_t& peak) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return false;
    current = peak = -1;
    char line[256];
    long long kilobytes = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmRSS: %lld kB", &kilobytes) == 1) current = kilobytes * 1024;
        if (std::sscanf(line, "VmHWM: %lld kB", &kilobytes) == 1) peak = kilobytes * 1024;
    }
    std::fclose(status);
    return current >= 0 && peak >= 0;
}

bool DxGetDesktopSize(int& width, int& height) {
    if (g_desktopOverrideW > 0 && g_desktopOverrideH > 0) {
        width = g_desktopOverrideW;
        height = g_desktopOverrideH;
        return true;
    }
    if (DxGetBackend() == eDxBackend::Headless) {
        // No display to ask: a full-HD desktop, so that the saved mode decides.
        width = 1920;
        height = 1080;
        return true;
    }
    if (!dx::StartSdlVideo()) return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    width = mode.w;
    height = mode.h;
    return true;
}

namespace {
const char kErrorBoxCommand[] = "--show-error-box";
constexpr int kExecFailed = 127;

void ShowSdlBox(const char* caption, const char* text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}

// SDL shows its box from a child process of its own and waits for it through any signal: a
// game ended meanwhile left the box behind, and a quit request waited for the player. The
// box therefore runs in a child of ours that leads a new process group, which a quit signal
// ends as a whole (SDL's own child included). The SDL box is shown by a fresh copy of the
// executable (DxRunErrorBoxCommand): a forked copy of a running game would share its
// display connection and its threads' locks.
void ShowBoxInOwnProcessGroup(void (*show)(const char*, const char*), const std::string& caption,
                              const std::string& text) {
    dx::HoldQuitSignals();
    if (dx::QuitSignalled()) {
        dx::ReleaseQuitSignals();
        return;
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(0);
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, SIG_DFL);
        if (show) {
            show(caption.c_str(), text.c_str());
            _exit(0);
        }
        const char* argv[] = {"game", kErrorBoxCommand, caption.c_str(), text.c_str(), nullptr};
        execv("/proc/self/exe", const_cast<char* const*>(argv));
        _exit(kExecFailed);
    }
    int status = 0;
    if (child > 0) {
        setpgid(child, child);
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (dx::QuitSignalled()) {
                kill(-child, SIGKILL);
                waitpid(child, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    dx::ReleaseQuitSignals();
    if (!show && (child < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == kExecFailed))) {
        ShowSdlBox(caption.c_str(), text.c_str());
    }
}
}  // namespace

bool DxRunErrorBoxCommand(int argc, char** argv) {
    if (argc != 4 || std::strcmp(argv[1], kErrorBoxCommand) != 0) return false;
    ShowSdlBox(argv[2], argv[3]);
    return true;
}

void DxShowErrorMessageBox(const std::u16string& caption, const std::u16string& text) {
    ++g_messageBoxCount;
    g_lastMessageBoxText = text;
    const std::string c = Utf16ToUtf8(caption);
    const std::string t = Utf16ToUtf8(text);
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
    // Headless runs never open a window, not even a message box; without a display the
    // SDL box fails quietly and stderr has the text.
    if (g_messageBoxDisplay || DxGetBackend() != eDxBackend::Headless)
        ShowBoxInOwnProcessGroup(g_messageBoxDisplay, c, t);
}

void DxOverrideModulePath(const std::u16string& path) {
    g_moduleOverride = path;
}

void DxOverrideDesktopSize(int width, int height) {
    g_desktopOverrideW = width;
    g_desktopOverrideH = height;
}

int DxMessageBoxCount() {
    return g_messageBoxCount;
}

std::u16string DxLastMessageBoxText() {
    return g_lastMessageBoxText;
}

void DxOverrideMessageBoxDisplay(void (*show)(const char* caption, const char* text)) {
    g_messageBoxDisplay = show;
}
