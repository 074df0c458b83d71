/*
 * Runs the game loop and the scene dispatch headlessly on a 64x36 screen with v-sync off and frame
 * pacing on. RunGameLoop calls the dispatch it is given once per pass with the scene id held at
 * the start of that pass, counts a frame and calls WaitFrame after each pass, and stops on a quit
 * request or a closed window. The scripted dispatch logs each id it sees, writes the next id from
 * a script and asks to quit after five passes. The other tests use the real DispatchScene to check
 * which scenes present a frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/core/GameState.h"
#include "engine/draw/FrameFlags.h"
#include "engine/draw/Screen.h"
#include "online/update/VersionCheck.h"
#include "platform/DxCore.h"
#include "platform/DxHeadless.h"
#include "platform/DxSystem.h"
#include "engine/text/CharCode.h"
#include "shell/FramePacing.h"
#include "shell/GameMain.h"
#include "support/HeadlessTest.h"

namespace {

class GameLoopTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        DxSetScreenMode(64, 36, 32, 60);
        ASSERT_EQ(DxInitLibrary(), 0);
        g_ScreenConfig.vsync = 0;
        g_FramePacingOn = 1;
        // The scripted vectors are static and shared by every test, so each test starts with both
        // empty.
        s_seen.clear();
        s_script.clear();
    }
    // Scene ids the test dispatch saw, and what it writes into g_SceneId on each pass.
    static std::vector<int> s_seen;
    static std::vector<int> s_script;
    static void ScriptedDispatch(int sceneId) {
        s_seen.push_back(sceneId);
        const size_t pass = s_seen.size() - 1;
        // The id written here is the one seen on the next pass, so s_seen lags the script by one
        // entry.
        if (pass < s_script.size()) g_SceneId = s_script[pass];
        if (s_seen.size() >= 5) g_QuitRequested = 1;
    }
};
std::vector<int> GameLoopTest::s_seen;
std::vector<int> GameLoopTest::s_script;

TEST_F(GameLoopTest, SceneIdWrittenDuringAPassRunsFromTheNextPass) {
    // Scene 8 is read on pass 0 before the script's first 0 replaces it; the script's last 5 is
    // never seen because the fifth pass asks to quit.
    g_SceneId = 8;
    s_script = {0, 0, 3, 5, 5};
    RunGameLoop(ScriptedDispatch);
    EXPECT_EQ(s_seen, (std::vector<int>{8, 0, 0, 3, 5}));
    EXPECT_EQ(g_FrameCount64, 5u);
    EXPECT_EQ(GetFramePacing().callCount, 5u);
}

TEST_F(GameLoopTest, KnownScenesDrawAFrameAndOthersDrawNothing) {
    struct stCase {
        int sceneId;
        int presents;
        int sceneAfter;
    };
    const stCase cases[] = {
        {0, 1, 0},
        {5, 1, 5},
        {3, 1, 3},
        {8, 0, 0},  // no update address was read: straight on to the title,
                    // without drawing
        {1, 0, 1},
        {4, 0, 4},
        {9, 0, 9},
        {-1, 0, -1},
        {1000, 0, 1000},
    };
    // As after a start-up that found no "UpdateURL.dat".
    g_NoUpdateUrl = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sceneId);
        DxHeadlessClearDrawCalls();
        const int before = DxHeadlessPresentCount();
        g_SceneId = c.sceneId;
        DispatchScene(c.sceneId);
        EXPECT_EQ(DxHeadlessPresentCount() - before, c.presents);
        EXPECT_EQ(g_SceneId, c.sceneAfter);
        if (c.presents == 0) {
            EXPECT_TRUE(DxHeadlessDrawCalls().empty());
        }
    }
    // A frame drawn while pacing is on lets v-sync pacing begin.
    EXPECT_EQ(g_FrameDrawn, 1);
}

TEST_F(GameLoopTest, UnknownSceneKeepsTheLoopRunningUntilTheWindowCloses) {
    // Scene 7 draws nothing and keeps its id, so only the close after 30 passes ends the loop.
    g_SceneId = 7;
    static int passes;
    passes = 0;
    RunGameLoop([](int sceneId) {
        DispatchScene(sceneId);
        if (++passes == 30) DxHeadlessCloseWindow();
    });
    EXPECT_EQ(passes, 30);
    EXPECT_EQ(DxHeadlessPresentCount(), 0);
}

TEST_F(GameLoopTest, ClosingTheWindowLeavesBeforeWaitFrame) {
    g_SceneId = 0;
    static int passes;
    passes = 0;
    RunGameLoop([](int sceneId) {
        DispatchScene(sceneId);
        if (++passes == 3) DxHeadlessCloseWindow();
    });
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(g_FrameCount64, 3u);
    // The fourth pass pumped the messages and left: no WaitFrame, no frame count.
    EXPECT_EQ(GetFramePacing().callCount, 3u);
    EXPECT_EQ(DxHeadlessPresentCount(), 3);
}

TEST_F(GameLoopTest, QuitRequestBeforeTheLoopRunsNoPass) {
    g_QuitRequested = 1;
    // The loop checks the quit flag before its first pass, so the lambda never runs and no frame
    // is counted.
    RunGameLoop([](int) { FAIL() << "no pass may run"; });
    EXPECT_EQ(g_FrameCount64, 0u);
}

TEST_F(GameLoopTest, LoopWorkTimeCoversMessagesAndTaskList) {
    // With a read step of 0 the pass's work time measures 0, under the 5000 that FramePacingTest
    // treats as a quick loop, so this first WaitFrame starts pacing at the current time.
    DxHeadlessSetReadStep(0);
    g_SceneId = 0;
    RunGameLoop([](int) { g_QuitRequested = 1; });
    EXPECT_EQ(g_LoopWorkTime, 0);
    EXPECT_EQ(GetFramePacing().slotStart, DxGetMicroseconds());  // quick pass: pacing started
}

TEST_F(GameLoopTest, GameMainRunsTheStartUpSceneFirstOnTheHeadlessBackEnd) {
    // GameMain starts the library itself, so the fixture's instance is shut down first and pacing
    // is left off to show that GameMain switches it on.
    DxShutdownLibrary();
    g_FramePacingOn = 0;
    const std::filesystem::path folder = TempDir() / "game";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directory_symlink(std::filesystem::path(GAME_BINARY_DIR) / "data",
                                              folder / "data");
    DxOverrideModulePath(Utf8ToUtf16((folder / "game").string()));
    // GameMain uses the real dispatch; close the window after the first frames.
    DxHeadlessCloseWindow();
    EXPECT_EQ(GameMain(), 0);
    EXPECT_EQ(g_SceneId, 8);
    EXPECT_EQ(g_FramePacingOn, 1);
    EXPECT_EQ(g_LogicalWidth, 1280);
    EXPECT_NEAR(g_ScreenConfig.scale, 1.0, 1e-12);
    EXPECT_EQ(DxGetSettings().depthTest, 0);
    EXPECT_EQ(DxGetSettings().asyncLoading, 0);
    EXPECT_EQ(g_FrameCount64, 0u);
    EXPECT_TRUE(DxIsLibraryInitialized());
}

}  // namespace
