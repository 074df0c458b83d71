#include "platform/DxCore.h"

#include <memory>

#include "platform/Log.h"
#include "platform/StateReset.h"
#include "platform/Utf8Codec.h"
#include "platform/internal/Backend.h"
#include "platform/internal/TypedChars.h"

namespace {
eDxBackend g_selectedBackend = eDxBackend::Headless;
stDxSettings g_settings;
std::unique_ptr<dx::IBackend> g_backend;
void (*g_typedCharsFlushHook)() = nullptr;

void ResetDxCore() {
    DxShutdownLibrary();
    g_selectedBackend = eDxBackend::Headless;
    g_settings = stDxSettings{};
}
REGISTER_STATE_RESET(ResetDxCore);
}  // namespace

namespace dx {
IBackend* ActiveBackend() { return g_backend.get(); }

std::string Utf16ToUtf8(const std::u16string& text) { return EncodeUtf8(text); }
}  // namespace dx

void SetTypedCharsFlushHook(void (*hook)()) { g_typedCharsFlushHook = hook; }

int DxSelectBackend(eDxBackend backend) {
    if (g_backend) return -1;
    g_selectedBackend = backend;
    return 0;
}

eDxBackend DxGetBackend() { return g_selectedBackend; }

int DxInitLibrary() {
    if (g_backend) return 0;
    auto backend = g_selectedBackend == eDxBackend::Sdl ? dx::CreateSdlBackend() : dx::CreateHeadlessBackend();
    dx::ResetRenderState();
    if (!backend || !backend->Init(g_settings)) {
        LogError("the drawing layer could not start");
        return -1;
    }
    g_backend = std::move(backend);
    g_backend->ApplyTitle(dx::Utf16ToUtf8(g_settings.windowTitle));
    return 0;
}

int DxShutdownLibrary() {
    if (!g_backend) return -1;
    dx::DeleteAllImages();
    g_backend->Shutdown();
    g_backend.reset();
    return 0;
}

bool DxIsLibraryInitialized() { return g_backend != nullptr; }

const stDxSettings& DxGetSettings() { return g_settings; }

int DxSetWindowTitle(const std::u16string& title) {
    g_settings.windowTitle = title;
    if (g_backend) g_backend->ApplyTitle(dx::Utf16ToUtf8(title));
    return 0;
}

int DxSetScreenMode(int width, int height, int colourBits, int refreshRate) {
    if (width <= 0 || height <= 0) return -1;
    g_settings.screenWidth = width;
    g_settings.screenHeight = height;
    g_settings.colourBits = colourBits;
    g_settings.refreshRate = refreshRate;
    if (g_backend) g_backend->ApplyScreenMode(width, height, g_settings.windowed != 0);
    return 0;
}

int ChangeWindowMode(int windowed) {
    g_settings.windowed = windowed ? 1 : 0;
    if (g_backend) g_backend->ApplyScreenMode(g_settings.screenWidth, g_settings.screenHeight, windowed != 0);
    return 0;
}

int DxSetVSyncWait(int on) {
    g_settings.vsync = on ? 1 : 0;
    if (g_backend) g_backend->ApplyVSync(on != 0);
    return 0;
}

int DxSetClearColor(int red, int green, int blue) {
    g_settings.clearRed = red & 0xFF;
    g_settings.clearGreen = green & 0xFF;
    g_settings.clearBlue = blue & 0xFF;
    return 0;
}

// Drawing is never clipped to less than the whole target here, so there is nothing to reset.
int DxResetClipArea() { return 0; }

int DxSetFullScreenStretchFilter(int filter) {
    g_settings.fullScreenStretchFilter = filter;
    return 0;
}
int DxSetKeepRunningInBackground(int on) {
    g_settings.keepRunningInBackground = on;
    return 0;
}
int DxSetResetOnScreenChange(int on) {
    g_settings.resetOnScreenChange = on;
    return 0;
}
int DxSelectGraphicsApi(int api) {
    g_settings.graphicsApi = api;
    return 0;
}
int DxEnableDepthTest(int on) {
    g_settings.depthTest = on;
    return 0;
}
int DxEnableDepthWrite(int on) {
    g_settings.depthWrite = on;
    return 0;
}
int DxSetFullScreenResolutionPolicy(int policy) {
    g_settings.fullScreenResolutionPolicy = policy;
    return 0;
}
int DxSetLogFolder(const std::u16string& folder) {
    g_settings.logFolder = folder;
    return 0;
}
int DxSetLogFileEnabled(int on) {
    g_settings.logFileEnabled = on;
    return 0;
}
int DxSetAsyncLoading(int on) {
    g_settings.asyncLoading = on;
    return 0;
}

int64_t DxGetMicroseconds() {
    return g_selectedBackend == eDxBackend::Headless ? dx::HeadlessMicroseconds() : dx::RealMicroseconds();
}

int DxWaitMilliseconds(int milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    if (g_selectedBackend == eDxBackend::Headless)
        dx::HeadlessSleepMilliseconds(milliseconds);
    else
        dx::RealSleepMilliseconds(milliseconds);
    return 0;
}

int DxPumpMessages() {
    if (!g_backend) return -1;
    return g_backend->PumpMessages();
}

int DxFlushTypedChars() {
    if (g_typedCharsFlushHook) g_typedCharsFlushHook();
    return 0;
}
