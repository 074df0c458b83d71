#include "platform/DxSystem.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/DxCore.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "platform/Transcode.h"

namespace {
std::u16string g_moduleOverride;
int g_desktopOverrideW = 0;
int g_desktopOverrideH = 0;
int g_messageBoxCount = 0;

void ResetSystemOverrides() {
    g_moduleOverride.clear();
    g_desktopOverrideW = g_desktopOverrideH = 0;
    g_messageBoxCount = 0;
}
REGISTER_STATE_RESET(ResetSystemOverrides);

std::string ToOsPath(const std::u16string& path) {
    std::string out = Utf16ToUtf8Bytes(path);
    for (auto& c : out)
        if (c == '\\') c = '/';
    return out;
}

bool SyncFolderOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}
}  // namespace

std::u16string DxGetModulePath() {
    if (!g_moduleOverride.empty()) return g_moduleOverride;
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return std::u16string();
    return Utf8BytesToUtf16(std::string(buffer.data(), static_cast<size_t>(n)));
}

uint32_t DxGetProcessId() { return static_cast<uint32_t>(getpid()); }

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
    const bool wasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!wasUp && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_DisplayMode mode;
    const bool ok = SDL_GetDesktopDisplayMode(0, &mode) == 0;
    if (ok) {
        width = mode.w;
        height = mode.h;
    }
    if (!wasUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

void DxShowErrorMessageBox(const std::u16string& caption, const std::u16string& text) {
    ++g_messageBoxCount;
    const std::string c = Utf16ToUtf8Bytes(caption);
    const std::string t = Utf16ToUtf8Bytes(text);
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
    // Headless runs never open a window, not even a message box; without a display the
    // SDL box fails quietly and stderr has the text.
    if (DxGetBackend() == eDxBackend::Headless) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, c.c_str(), t.c_str(), nullptr);
}

void DxOverrideModulePath(const std::u16string& path) { g_moduleOverride = path; }

void DxOverrideDesktopSize(int width, int height) {
    g_desktopOverrideW = width;
    g_desktopOverrideH = height;
}

int DxMessageBoxCount() { return g_messageBoxCount; }

bool DxWriteFileAtomic(const std::u16string& path, const void* data, size_t size) {
    const std::string target = ToOsPath(path);
    const std::string temp = target + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    // The rename itself lives in the folder: until the folder is on disk, a power cut may
    // bring back the old file or none.
    return SyncFolderOf(target);
}

bool DxRenameFile(const std::u16string& from, const std::u16string& to) {
    const std::string target = ToOsPath(to);
    if (std::rename(ToOsPath(from).c_str(), target.c_str()) != 0) return false;
    return SyncFolderOf(target);
}

bool DxReadWholeFile(const std::u16string& path, std::string& out, size_t maxBytes) {
    out.clear();
    FILE* f = std::fopen(ToOsPath(path).c_str(), "rb");
    if (!f) return false;
    char buffer[65536];
    bool ok = true;
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        if (out.size() + n > maxBytes) {
            ok = false;
            break;
        }
        out.append(buffer, n);
    }
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}
