#pragma once
// Library life, configuration, time and the window's message pump of our drawing layer.
// Calls return 0 on success and -1 on failure unless they say otherwise.
//
// Settings made before DxInitLibrary are recorded and take effect when the library
// starts; made afterwards they apply at once.
#include <cstdint>
#include <string>

enum class eDxBackend {
    Sdl,       // a real window and renderer
    Headless,  // off-screen software target, draw-call recorder and a fake clock
};

// Chooses the back end of the next DxInitLibrary; ignored (-1) while the library runs.
int DxSelectBackend(eDxBackend backend);
eDxBackend DxGetBackend();

int DxInitLibrary();
// Why the last DxInitLibrary failed, in the words of the system below (SDL's error text).
const std::string& DxInitFailureReason();
int DxShutdownLibrary();
bool DxIsLibraryInitialized();

int DxSetWindowTitle(const std::u16string& title);
int DxSetScreenMode(int width, int height, int colourBits, int refreshRate);
int ChangeWindowMode(int windowed);
int DxSetVSyncWait(int on);
int DxSetClearColor(int red, int green, int blue);
int DxResetClipArea();

// Settings that change nothing on this platform; kept so that callers read as before and
// tests can see what was asked.
int DxSetFullScreenStretchFilter(int filter);
int DxSetKeepRunningInBackground(int on);
int DxSetResetOnScreenChange(int on);
int DxSelectGraphicsApi(int api);
int DxEnableDepthTest(int on);
int DxEnableDepthWrite(int on);
int DxSetFullScreenResolutionPolicy(int policy);
int DxSetLogFolder(const std::u16string& folder);
int DxSetLogFileEnabled(int on);
int DxSetAsyncLoading(int on);

// Everything the settings calls above recorded.
struct stDxSettings {
    std::u16string windowTitle;
    int screenWidth = 640;
    int screenHeight = 480;
    int colourBits = 32;
    int refreshRate = 60;
    int windowed = 1;
    int vsync = 1;
    int clearRed = 0, clearGreen = 0, clearBlue = 0;
    int fullScreenStretchFilter = 1;
    int keepRunningInBackground = 0;
    int resetOnScreenChange = 1;
    int graphicsApi = 0;
    int depthTest = 1;
    int depthWrite = 1;
    int fullScreenResolutionPolicy = 0;
    std::u16string logFolder;
    int logFileEnabled = 1;
    int asyncLoading = 0;
};
const stDxSettings& DxGetSettings();

// Monotonic microseconds (never 0 in practice); the headless back end reads its fake clock.
int64_t DxGetMicroseconds();
int DxWaitMilliseconds(int milliseconds);

// Handles the window's pending events. Non-zero once the window has been closed (and from
// then on); 0 otherwise.
int DxPumpMessages();
// Drops characters typed since the last frame that nobody took.
int DxFlushTypedChars();
