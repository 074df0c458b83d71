#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "platform/DxInput.h"
#include "platform/DxSystem.h"
#include "platform/DxTextEntry.h"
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
    // The renderer holds the pixels: none stay behind on the CPU side.
    EXPECT_EQ(DxGetImageBytes().keptOnCpu, 0);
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
    EXPECT_EQ(DxGetImageBytes().keptOnCpu, 0);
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
    // The reason is told once, and no later line repeats whatever SDL's last probe said.
    int told = 0;
    for (const std::string& e : errors) {
        EXPECT_NE(e.find("no display found"), std::string::npos) << e;
        told += e.rfind("no display found", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(told, 1);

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

// SDL turns text input on with its video system; the game keeps it off outside a text
// entry, and typed text still reaches an active entry through the window's events.
TEST_F(SdlBackendTest, TextInputIsOffOutsideATextEntry) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(DxSelectBackend(eDxBackend::Sdl), 0);
    DxSetScreenMode(64, 32, 32, 60);
    if (DxInitLibrary() != 0) GTEST_SKIP() << "no SDL video driver here";
    DxSetInputBackend(eDxInputBackend::Sdl);
    EXPECT_FALSE(DxSystemTextInputIsOn());

    const int entry = DxCreateTextEntry(8, true, false, false, false, false);
    ASSERT_EQ(DxActivateTextEntry(entry), 0);
    EXPECT_TRUE(DxSystemTextInputIsOn());
    EXPECT_TRUE(DxSdlPushTextEvent("Zx"));
    EXPECT_EQ(DxPumpMessages(), 0);
    char16_t text[16];
    ASSERT_EQ(DxGetTextEntryText(text, entry), 0);
    EXPECT_EQ(std::u16string(text), u"Zx");
    EXPECT_EQ(DxDeleteTextEntry(entry), 0);
    EXPECT_FALSE(DxSystemTextInputIsOn());
    EXPECT_EQ(DxShutdownLibrary(), 0);
}

struct stFrame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// A 16x16 sprite: opaque colours on the left, texels of half alpha in the middle columns,
// and on the right fully transparent texels whose colour is white (as image editors leave
// them), which every blend kind must leave out.
std::vector<uint8_t> TestSprite() {
    std::vector<uint8_t> px(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &px[(y * 16 + x) * 4];
            if (x < 7) {
                p[0] = static_cast<uint8_t>(40 + x * 30), p[1] = static_cast<uint8_t>(200 - y * 10),
                p[2] = 90, p[3] = 255;
            } else if (x < 9) {
                p[0] = 20, p[1] = 220, p[2] = 120, p[3] = 128;
            } else {
                p[0] = p[1] = p[2] = 255, p[3] = 0;
            }
        }
    return px;
}

// The same scene on whichever back end is selected: a background of two colours, then
// alpha, additive, multiply (full and faded), inverted, cut-out and rotated sprites.
stFrame DrawBlendScene(bool windowed) {
    DxSetScreenMode(64, 32, 32, 60);
    ChangeWindowMode(windowed ? 1 : 0);
    DxSetVSyncWait(0);
    if (DxInitLibrary() != 0) return {};
    const std::vector<uint8_t> px = TestSprite();
    const int image = DxCreateImageFromPixels(16, 16, px.data());
    EXPECT_GE(image, 0);
    // Turned, one flat colour: the two rasterisers may pick neighbouring texels, which
    // must not count, so only the outline can differ.
    std::vector<uint8_t> flat(8 * 8 * 4);
    for (size_t i = 0; i < flat.size(); i += 4)
        flat[i] = 200, flat[i + 1] = 60, flat[i + 2] = 90, flat[i + 3] = 255;
    const int block = DxCreateImageFromPixels(8, 8, flat.data());
    DxSelectDrawTarget(kDxBackBuffer);
    DxClearTarget();
    DxSetSamplingFilter(0);
    DxSetBlend(kDxBlendNone, 255);
    EXPECT_EQ(DxDrawFilledBox(0, 0, 64, 16, 0xFFC08040u), 0);
    EXPECT_EQ(DxDrawFilledBox(0, 16, 64, 32, 0xFF4080C0u), 0);
    struct stSprite {
        int kind, alpha;
        float x, y, angle, scale;
    };
    const stSprite sprites[] = {
        {kDxBlendAlpha, 160, 8, 8, 0, 1},     {kDxBlendAdd, 200, 24, 8, 0, 1},
        {kDxBlendMulAlpha, 255, 40, 8, 0, 1}, {kDxBlendDestColor, 128, 56, 8, 0, 1},
        {kDxBlendInvSrc, 200, 8, 24, 0, 1},   {kDxBlendNone, 255, 24, 24, 0, 1},
    };
    for (const stSprite& s : sprites) {
        DxSetBlend(s.kind, s.alpha);
        EXPECT_EQ(DxDrawSubImageRotated(s.x, s.y, 0, 0, 16, 16, 8, 8, s.scale, s.scale, s.angle, image, 1, 0),
                  0)
            << s.kind;
    }
    DxSetBlend(kDxBlendAlpha, 255);
    EXPECT_EQ(DxDrawSubImageRotated(46, 24, 0, 0, 8, 8, 4, 4, 1.5, 1.5, 0.6, block, 1, 0), 0);
    EXPECT_EQ(DxPresent(), 0);
    stFrame frame;
    EXPECT_TRUE(DxReadPresentedFrame(&frame.width, &frame.height, frame.rgba));
    DxShutdownLibrary();
    return frame;
}

// Pixels of the logical frame that the presented frame shows differently (any channel off
// by more than the tolerance), the presented frame being scale times larger and offset.
int CountMismatches(const stFrame& logical, const stFrame& shown, int scale, int offsetX, int offsetY,
                    std::string& first) {
    int mismatches = 0;
    for (int y = 0; y < logical.height; ++y)
        for (int x = 0; x < logical.width; ++x) {
            const uint8_t* a = &logical.rgba[(y * logical.width + x) * 4];
            const int sx = offsetX + x * scale + scale / 2, sy = offsetY + y * scale + scale / 2;
            const uint8_t* b = &shown.rgba[(sy * shown.width + sx) * 4];
            for (int c = 0; c < 3; ++c)
                if (std::abs(a[c] - b[c]) > 6) {
                    if (mismatches == 0)
                        first = "(" + std::to_string(x) + "," + std::to_string(y) + ") rasteriser " +
                                std::to_string(a[0]) + "," + std::to_string(a[1]) + "," +
                                std::to_string(a[2]) + " SDL " + std::to_string(b[0]) + "," +
                                std::to_string(b[1]) + "," + std::to_string(b[2]);
                    ++mismatches;
                    break;
                }
        }
    return mismatches;
}

// The real window and the headless rasteriser must show the same picture: a player sees
// the first, the tests look at the second.
TEST_F(SdlBackendTest, SoftwareRendererMatchesTheHeadlessRasteriser) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const stFrame expected = DrawBlendScene(true);
    ASSERT_EQ(expected.width, 64);

    ASSERT_EQ(DxSelectBackend(eDxBackend::Sdl), 0);
    const stFrame windowed = DrawBlendScene(true);
    if (windowed.width == 0) GTEST_SKIP() << "no SDL video driver here";
    ASSERT_EQ(windowed.width, 64);
    ASSERT_EQ(windowed.height, 32);
    std::string first;
    // At one pixel per pixel SDL snaps the turned sprite's corners, so part of its outline
    // (about 50 pixels) falls the other way; a wrong blend shows on a whole sprite (256).
    EXPECT_LE(CountMismatches(expected, windowed, 1, 0, 0, first), 25) << first;
    // Full screen on the dummy display (1024x768): the 2:1 frame is scaled 16 times and
    // letterboxed by black bars above and below.
    const stFrame letterboxed = DrawBlendScene(false);
    ASSERT_EQ(letterboxed.width, 1024);
    ASSERT_EQ(letterboxed.height, 768);
    EXPECT_LE(CountMismatches(expected, letterboxed, 16, 0, 128, first), 6) << first;
    for (int y : {0, 127, 640, 767})
        for (int x : {0, 512, 1023}) {
            const uint8_t* p = &letterboxed.rgba[(y * 1024 + x) * 4];
            EXPECT_EQ(p[0] + p[1] + p[2], 0) << x << "," << y;
        }
}

}  // namespace
