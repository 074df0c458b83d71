#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/DxSystem.h"
#include "platform/Log.h"
#include "support/HeadlessTest.h"

namespace {

// The SDL back end under SDL's dummy video driver: no pixels to look at, but every call
// path runs (window, renderer, textures, render targets, blends, events) under the
// sanitizers.
class SdlBackendTest : public HeadlessTest {};

TEST_F(SdlBackendTest, RunsEveryDrawingCallOnTheDummyDriver) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(DxSelectBackend(eDxBackend::Sdl), 0);
    DxSetScreenMode(320, 200, 32, 60);
    DxSetWindowTitle(u"test");
    DxSetVSyncWait(0);
    if (DxInitLibrary() != 0) GTEST_SKIP() << "no SDL video driver here";
    const std::vector<uint8_t> px(8 * 8 * 4, 200);
    const int image = DxCreateImageFromPixels(8, 8, px.data());
    const int canvas = DxCreateRenderImage(16, 16, 1);
    ASSERT_GE(image, 0);
    ASSERT_GE(canvas, 0);
    const int part = DxCreateSubImage(image, 2, 2, 4, 4);
    ASSERT_GE(part, 0);
    EXPECT_EQ(DxPumpMessages(), 0);
    EXPECT_EQ(DxSelectDrawTarget(canvas), 0);
    EXPECT_EQ(DxClearTarget(), 0);
    EXPECT_EQ(DxDrawSubImageRotated(4, 4, 0, 0, 8, 8, 4, 4, 1, 1, 0.5, image, 1, 1), 0);
    EXPECT_EQ(DxSelectDrawTarget(kDxBackBuffer), 0);
    EXPECT_EQ(DxClearTarget(), 0);
    for (int kind : {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15}) {
        DxSetBlend(kind, 128);
        DxSetSamplingFilter(kind % 2);
        EXPECT_EQ(DxDrawSubImageRotated(50, 50, 0, 0, 8, 8, 4, 4, -2.0, 3.0, 1.0, image, 1, 0), 0);
        EXPECT_EQ(DxDrawSubImageRotated(90, 50, 0, 0, 16, 16, 8, 8, 1.0, 1.0, 0.0, canvas, 1, 0), 0);
        EXPECT_EQ(DxDrawSubImageRotated(120, 50, 0, 0, 4, 4, 2, 2, 2.0, 2.0, 0.0, part, 1, 1), 0);
        EXPECT_EQ(DxDrawFilledBox(0, 0, 10, 200, 0xFF000000u), 0);
    }
    EXPECT_EQ(DxPresent(), 0);
    DxSetScreenMode(640, 360, 32, 60);
    ChangeWindowMode(1);
    DxSetWindowTitle(u"test FPS[60]");
    EXPECT_EQ(DxDeleteImage(image), 0);
    EXPECT_EQ(DxDrawSubImageRotated(120, 50, 0, 0, 4, 4, 2, 2, 1.0, 1.0, 0.0, part, 1, 0), 0);
    EXPECT_EQ(DxShutdownLibrary(), 0);
    EXPECT_EQ(DxGetImageCount(), 0);
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// Over SSH or from a service there is no display; SDL would quietly pick an invisible
// driver and the game would run unseen for ever.
TEST_F(SdlBackendTest, NoDisplayIsAStartUpFailureUnlessTheUserChoseADriver) {
    std::vector<std::string> errors;
    const LogSink previous = SetLogSink([&](eLogLevel level, const std::string& text) {
        if (level == eLogLevel::Error) errors.push_back(text);
    });
    {
        ScopedEnvironment environment;
        environment.Set("SDL_VIDEODRIVER", nullptr);
        environment.Set("DISPLAY", nullptr);
        environment.Set("WAYLAND_DISPLAY", nullptr);
        ASSERT_EQ(DxSelectBackend(eDxBackend::Sdl), 0);
        int width = 0, height = 0;
        EXPECT_FALSE(DxGetDesktopSize(width, height));
        EXPECT_EQ(DxInitLibrary(), -1);
        EXPECT_FALSE(DxIsLibraryInitialized());
    }
    SetLogSink(previous);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().rfind("no display found", 0), 0u) << errors.front();

    // Asked for by name, the invisible driver is what the user wants (tests, CI).
    ScopedEnvironment environment;
    environment.Set("SDL_VIDEODRIVER", "dummy");
    EXPECT_EQ(DxInitLibrary(), 0);
}

// Some X servers reset when their last client leaves: the desktop size is read on the same
// video start that the window then uses.
TEST_F(SdlBackendTest, DesktopSizeAndWindowShareOneVideoStart) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(DxSelectBackend(eDxBackend::Sdl), 0);
    int width = 0, height = 0;
    if (!DxGetDesktopSize(width, height)) GTEST_SKIP() << "no SDL video driver here";
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    ASSERT_EQ(DxInitLibrary(), 0);
    EXPECT_EQ(DxGetDesktopSize(width, height), true);
    EXPECT_EQ(DxShutdownLibrary(), 0);
    EXPECT_EQ(DxVideoStartCount(), 1);
}

// A box still up when the game is told to quit goes with it.
TEST_F(SdlBackendTest, QuitSignalEndsAMessageBoxThatIsUp) {
    static uint32_t s_gamePid;
    s_gamePid = DxGetProcessId();
    // The box's process asks the game to quit while it is shown, then would stay for ever.
    DxOverrideMessageBoxDisplay([](const char*, const char*) {
        std::system(("kill -TERM " + std::to_string(s_gamePid)).c_str());
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    });
    DxShowErrorMessageBox(u"caption", u"text");
    EXPECT_EQ(DxMessageBoxCount(), 1);
    // The request stays: the game's window reports itself closed.
    ASSERT_EQ(DxInitLibrary(), 0);
    EXPECT_NE(DxPumpMessages(), 0);
}

}  // namespace
