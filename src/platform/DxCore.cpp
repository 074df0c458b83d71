/*
 * Holds the drawing layer's global state: the chosen back end, the recorded settings, the live
 * back end and the text of the last start-up failure. Each setter writes into g_settings, and when
 * a back end is live it also passes the change on at once; otherwise DxInitLibrary hands the whole
 * record to the back end's Init. DxInitLibrary and DxShutdownLibrary bracket the back end's life
 * and pair HoldQuitSignals with ReleaseQuitSignals. The time calls choose the fake or the real
 * clock from the selected back end, not from whether the library runs. The registered state reset
 * shuts the library down and puts every setting back to its default.
 */
#include "platform/DxCore.h"

#include <memory>
#include <string>

#include "platform/DxExit.h"
#include "platform/DxFilePath.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "platform/TextCodec.h"
#include "platform/internal/Backend.h"
#include "platform/internal/QuitSignals.h"
#include "platform/internal/TypedChars.h"

namespace {
// Headless is the default, so a program that never selects a back end gets the off-screen target
// and the fake clock.
eDxBackend g_selectedBackend = eDxBackend::Headless;
stDxSettings g_settings;
// Never destroyed: exit() may come from inside a library at any moment, and the destructor
// would reach tables of other files that may already be gone.
std::unique_ptr<dx::IBackend>& g_backend = *new std::unique_ptr<dx::IBackend>;
void (*g_typedCharsFlushHook)() = nullptr;
std::string g_initFailure;

// Shuts down first, so that images and the back end are gone before the settings return to their
// defaults; when nothing runs, DxShutdownLibrary simply returns -1.
void ResetDxCore() {
    DxShutdownLibrary();
    g_selectedBackend = eDxBackend::Headless;
    g_settings = stDxSettings{};
    g_typedCharsFlushHook = nullptr;
    g_initFailure.clear();
}
REGISTER_STATE_RESET(ResetDxCore);
}  // namespace

namespace dx {
IBackend* ActiveBackend() {
    return g_backend.get();
}

}  // namespace dx

void SetTypedCharsFlushHook(void (*hook)()) {
    g_typedCharsFlushHook = hook;
}

// Refused while a back end runs, because DxGetMicroseconds and DxWaitMilliseconds read
// g_selectedBackend and would otherwise leave the running back end's clock.
int DxSelectBackend(eDxBackend backend) {
    if (g_backend) return -1;
    g_selectedBackend = backend;
    return 0;
}

eDxBackend DxGetBackend() {
    return g_selectedBackend;
}

// A second call while running succeeds without starting again. ResetRenderState clears blending,
// brightness and the draw target before the new back end sees any drawing.
int DxInitLibrary() {
    if (g_backend) return 0;
    auto backend =
        g_selectedBackend == eDxBackend::Sdl ? dx::CreateSdlBackend() : dx::CreateHeadlessBackend();
    dx::ResetRenderState();
    // Before SDL starts, so that SDL leaves our handlers in place.
    dx::HoldQuitSignals();
    // On failure the hold taken just above is released, so holds stay matched to the library's
    // life. A null factory result fails here too, and the reason becomes "no reason given" when
    // the back end offers no text.
    if (!backend || !backend->Init(g_settings)) {
        dx::ReleaseQuitSignals();
        g_initFailure = backend ? backend->FailureReason() : std::string();
        if (g_initFailure.empty()) g_initFailure = "no reason given";
        LogError("the drawing layer could not start: %s", g_initFailure.c_str());
        return -1;
    }
    g_initFailure.clear();
    // The back end is stored only once Init has succeeded, so DxIsLibraryInitialized and
    // dx::ActiveBackend never see a half-started one.
    g_backend = std::move(backend);
    g_backend->ApplyTitle(Utf16ToUtf8(g_settings.windowTitle));
    return 0;
}

// Images are deleted while the back end still exists, because DeleteAllImages asks it to free each
// picture; the signal hold is released last.
int DxShutdownLibrary() {
    if (!g_backend) return -1;
    dx::DeleteAllImages();
    g_backend->Shutdown();
    g_backend.reset();
    dx::ReleaseQuitSignals();
    return 0;
}

const std::string& DxInitFailureReason() {
    return g_initFailure;
}

bool DxIsLibraryInitialized() {
    return g_backend != nullptr;
}

const stDxSettings& DxGetSettings() {
    return g_settings;
}

int DxSetWindowTitle(const std::u16string& title) {
    g_settings.windowTitle = title;
    if (g_backend) g_backend->ApplyTitle(Utf16ToUtf8(title));
    return 0;
}

int DxSetScreenMode(int width, int height, int colourBits, int refreshRate) {
    // A size of zero or below is refused and leaves all four recorded values unchanged; colour
    // depth and refresh rate are only recorded, never passed to the back end.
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
    // The mode is applied again with the recorded size, so only the windowed flag changes.
    if (g_backend) g_backend->ApplyScreenMode(g_settings.screenWidth, g_settings.screenHeight, windowed != 0);
    return 0;
}

int DxSetVSyncWait(int on) {
    g_settings.vsync = on ? 1 : 0;
    if (g_backend) g_backend->ApplyVSync(on != 0);
    return 0;
}

int DxSetClearColor(int red, int green, int blue) {
    // Each channel keeps only its low 8 bits rather than being clamped: 256 becomes 0 and -1
    // becomes 255.
    g_settings.clearRed = red & 0xFF;
    g_settings.clearGreen = green & 0xFF;
    g_settings.clearBlue = blue & 0xFF;
    return 0;
}

// Drawing is never clipped to less than the whole target here, so there is nothing to reset.
int DxResetClipArea() {
    return 0;
}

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
    if (folder.empty()) return 0;
    // The player sends this file with a bug report, so it holds what stderr shows.
    const bool separated = folder.back() == u'/' || folder.back() == u'\\';
    // The folder is recorded even when the file then fails to open, and an empty folder is only
    // recorded. For example u"logs" gives u"logs/Log.txt", while u"logs\\" keeps its own separator
    // and gives u"logs\\Log.txt".
    const std::u16string path = folder + (separated ? u"" : u"/") + u"Log.txt";
    std::string why;
    if (!OpenLogFile(path, &why)) {
        LogWarning("the log file %s cannot be used: %s; logging to stderr only", DxPathToUtf8(path).c_str(),
                   why.c_str());
        return -1;
    }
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

// The clock follows the selected back end even before DxInitLibrary, so headless tests read the
// fake clock from their first call.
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
    // A closed window also sets the quit request, so long work that checks DxQuitRequested stops.
    // The result is -1 as well when a quit signal arrived while the window is still open, so the
    // main loop ends the same way in both cases.
    if (!g_backend) return -1;
    const int closed = g_backend->PumpMessages();
    if (closed != 0) DxRequestQuit();
    return closed != 0 || dx::QuitSignalled() ? -1 : 0;
}

int DxFlushTypedChars() {
    // Without a hook set through SetTypedCharsFlushHook nothing is dropped, and the call still
    // reports success.
    if (g_typedCharsFlushHook) g_typedCharsFlushHook();
    return 0;
}
