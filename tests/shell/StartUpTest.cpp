#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/GameState.h"
#include "engine/core/GlobalSave.h"
#include "engine/draw/Screen.h"
#include "engine/draw/ScreenModes.h"
#include "engine/text/CharCode.h"
#include "engine/sound/SoundEngine.h"
#include "platform/DxFilePath.h"
#include "platform/DxAudio.h"
#include "platform/DxHeadless.h"
#include "platform/DxLocalTime.h"
#include "platform/StateReset.h"
#include "platform/DxSystem.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "shell/AppMain.h"
#include "shell/CommandLine.h"
#include "shell/StartUp.h"
#include "support/HeadlessTest.h"
#include "save/GlobalSaveFile.h"
#include "save/SaveDataFile.h"

namespace fs = std::filesystem;

namespace {

class StartUpTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        m_previousSink = RecordShutdownSteps();
    }
    // A state reset puts the log sink back too: a test that resets records again.
    LogSink RecordShutdownSteps() {
        return SetLogSink([this](eLogLevel, const std::string& text) {
            const std::string prefix = "shutdown: ";
            if (text.compare(0, prefix.size(), prefix) == 0)
                m_shutdownSteps.push_back(text.substr(prefix.size()));
        });
    }
    void TearDown() override {
        SetLogSink(m_previousSink);
        HeadlessTest::TearDown();
    }
    // A folder that looks like an installed game: the executable's path points into it and
    // its data folder is the generated demo data.
    fs::path MakeGameFolder() {
        const fs::path folder = TempDir() / "game";
        fs::create_directories(folder);
        fs::create_directory_symlink(fs::path(GAME_BINARY_DIR) / "data", folder / "data");
        DxOverrideModulePath(Utf8ToUtf16((folder / "game").string()));
        return folder;
    }

    std::vector<std::string> m_shutdownSteps;
    LogSink m_previousSink;
};

TEST_F(StartUpTest, DesktopSizeChoosesTheScreenMode) {
    struct stCase {
        int saved, width, height, mode;
    };
    const stCase cases[] = {
        {1, 1920, 1080, 1}, {3, 1920, 1080, 3}, {1, 1919, 1080, 2}, {1, 1920, 1079, 2},
        {0, 1280, 720, 2},  {0, 1024, 768, 3},  {0, 1000, 600, 4},  {1, 800, 600, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenModeForDesktop(c.saved, c.width, c.height), c.mode) << c.width << "x" << c.height;
}

TEST_F(StartUpTest, ScreenModeCodesReadBackToTheSameWindow) {
    const stScreenModeWindow windows[] = {
        {1280, 720, true}, {1280, 720, false}, {1024, 576, true}, {960, 540, true}};
    for (const auto& w : windows) {
        const stScreenModeWindow back = ScreenModeWindow(ScreenModeCode(w.width, w.height, w.windowed));
        EXPECT_EQ(back.width, w.width);
        EXPECT_EQ(back.height, w.height);
        EXPECT_EQ(back.windowed, w.windowed);
    }
    const stScreenModeWindow unknown = ScreenModeWindow(5);
    EXPECT_EQ(unknown.width, 1280);
    EXPECT_TRUE(unknown.windowed);
}

TEST_F(StartUpTest, StartUpAppliesTheModeRuleAndStoresIt) {
    MakeGameFolder();
    struct stCase {
        int saved, width, height;
        int storedMode, windowWidth, windowHeight;
        bool windowed;
    };
    const stCase cases[] = {
        {1, 1920, 1080, 1, 1280, 720, false}, {5, 1920, 1080, 5, 1280, 720, true},
        {1, 1919, 1080, 2, 1280, 720, true},  {0, 1024, 768, 3, 1024, 576, true},
        {0, 1000, 600, 4, 960, 540, true},
    };
    for (const auto& c : cases) {
        g_GlobalSave.m_ScreenMode = c.saved;
        DxOverrideDesktopSize(c.width, c.height);
        ASSERT_TRUE(StartUp());
        EXPECT_EQ(g_GlobalSave.m_ScreenMode, c.storedMode);
        EXPECT_EQ(g_ScreenConfig.windowWidth, c.windowWidth);
        EXPECT_EQ(g_ScreenConfig.windowHeight, c.windowHeight);
        EXPECT_EQ(g_ScreenConfig.windowed != 0, c.windowed);
    }
}

TEST_F(StartUpTest, CommandLineWaitAndUpdate) {
    struct stCase {
        std::vector<std::string> args;
        bool waits;
        uint32_t pid;
        bool update;
    };
    const stCase cases[] = {
        {{}, false, 0, false},
        {{"-pid"}, false, 0, false},
        {{"-pid", "abc"}, false, 0, false},
        {{"-pid", "12x"}, false, 0, false},
        {{"-pid", "4294967296"}, false, 0, false},
        {{"-pid", "1234"}, true, 1234, false},
        {{"-pid", "77", "-update"}, true, 77, true},
        {{"-update", "-pid", "5", "-pid", "6"}, true, 5, true},
    };
    for (const auto& c : cases) {
        const stCommandLine parsed = ParseCommandLine(c.args);
        EXPECT_EQ(parsed.waitPid.has_value(), c.waits);
        if (c.waits && parsed.waitPid) {
            EXPECT_EQ(*parsed.waitPid, c.pid);
        }
        EXPECT_EQ(parsed.update, c.update);
    }
}

TEST_F(StartUpTest, PidWaitWaitsOnlyForAProcessThatExists) {
    // A live process (this one) is waited for until the bound.
    EXPECT_FALSE(DxWaitForProcessExit(DxGetProcessId(), 50));
    // Ids that cannot name a process end the wait at once; from 2^31 on they would otherwise
    // be read as process groups (4294967295: every process we may signal).
    for (uint32_t pid : {0u, 2147483648u, 4294967295u}) EXPECT_TRUE(DxWaitForProcessExit(pid, 50)) << pid;
}

TEST_F(StartUpTest, UpdateHandsOverBeforeAnyWindow) {
    MakeGameFolder();
    EXPECT_EQ(RunApplication({"-update"}, eDxBackend::Headless), 0);
    EXPECT_EQ(DxHeadlessPresentCount(), 0);
    EXPECT_TRUE(m_shutdownSteps.empty());
}

TEST_F(StartUpTest, SaveFolderIsCreatedNextToTheExecutable) {
    const fs::path folder = MakeGameFolder();
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(g_SaveFolder, Utf8ToUtf16((folder / "save").string() + "/"));
    EXPECT_TRUE(fs::is_directory(folder / "save"));
    EXPECT_EQ(DxMessageBoxCount(), 0);
}

TEST_F(StartUpTest, SaveFolderThatCannotBeCreatedIsShownOnce) {
    const fs::path folder = MakeGameFolder();
    // A file where the folder should be.
    { std::ofstream(folder / "save") << "x"; }
    StartUp();
    StartUp();
    EXPECT_EQ(DxMessageBoxCount(), 1);
}

TEST_F(StartUpTest, WholeProgramRunsTheStartUpSceneIntoTheTitleAndShutsDownInOrder) {
    const fs::path folder = MakeGameFolder();
    // Two passes: the start-up scene hands over without drawing, the title draws one frame.
    DxHeadlessCloseWindowAfter(2);
    EXPECT_EQ(RunApplication({}, eDxBackend::Headless), 0);
    EXPECT_EQ(g_SceneId, eSceneId::Title);
    EXPECT_EQ(g_FrameCount64, 2u);
    EXPECT_EQ(DxHeadlessPresentCount(), 1);
    const std::vector<std::string> expected = {
        "WriteGlobalSave",       "WriteSaveData",     "ClearTitleLoadList", "ReleaseImageGroups0to69",
        "DeleteMapObjects",      "ReleaseGameSounds", "FinalizeTalk",       "WriteKeyMap",
        "DeleteFonts0and2",      "ShutdownSound",     "SaveAchievements",   "DeleteFonts",
        "ReleaseAllImageGroups", "UnmountFileSystem", "DxShutdownLibrary"};
    EXPECT_EQ(m_shutdownSteps, expected);
    EXPECT_TRUE(fs::is_regular_file(folder / "save" / "KeyMap.ini"));

    // The player's copy of the log, to send with a bug report: the same lines as stderr.
    std::ifstream log(folder / "save" / "Log.txt");
    ASSERT_TRUE(log.is_open());
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[info] the title shows\n"), std::string::npos);
    EXPECT_NE(text.find("[info] shutdown: WriteKeyMap\n"), std::string::npos);
    EXPECT_NE(text.find("[info] shutdown: DxShutdownLibrary\n"), std::string::npos);
}

TEST_F(StartUpTest, SaveFilesAreWrittenAtShutdownAndReadAtTheNextStart) {
    const fs::path folder = MakeGameFolder();
    const fs::path save = folder / "save";
    auto run = [&] {
        // A new process: nothing of the last run stays in memory.
        ResetAllState();
        DxOverrideModulePath(Utf8ToUtf16((folder / "game").string()));
        DxOverrideLocalDate(2026, 3, 15);
        DxHeadlessCloseWindowAfter(2);
        EXPECT_EQ(RunApplication({}, eDxBackend::Headless), 0);
    };
    auto bytes = [&](const char* name) {
        std::ifstream in(save / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    run();
    EXPECT_EQ(bytes("save.dat").size(), 7184u);
    EXPECT_EQ(bytes("globalsave.dat").size(), 1111u);
    EXPECT_EQ(bytes("resultsave2.dat").size(), 146u);
    EXPECT_TRUE(fs::is_regular_file(save / "KeyMap.ini"));
    EXPECT_FALSE(fs::exists(save / "Achievement.bin"));
    const std::string first[] = {bytes("save.dat"), bytes("globalsave.dat"), bytes("resultsave2.dat"),
                                 bytes("KeyMap.ini")};
    run();
    const std::string second[] = {bytes("save.dat"), bytes("globalsave.dat"), bytes("resultsave2.dat"),
                                  bytes("KeyMap.ini")};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(second[i], first[i]) << i;
    EXPECT_FALSE(fs::exists(save / "save.dat.bak"));

    // Settings the options would have stored survive a restart.
    g_GlobalSave.m_BgmVolume = 0;
    g_GlobalSave.m_SeVolume = 100;
    WriteGlobalSave();
    run();
    EXPECT_EQ(g_GlobalSave.m_BgmVolume, 0);
    EXPECT_EQ(g_GlobalSave.m_SeVolume, 100);
    run();
    EXPECT_EQ(g_GlobalSave.m_BgmVolume, 0);
    EXPECT_EQ(g_GlobalSave.m_SeVolume, 100);
}

TEST_F(StartUpTest, VideoStartFailureExitsNonZeroWithoutShutdownSteps) {
    MakeGameFolder();
    DxHeadlessFailNextInit();
    std::vector<std::string> errors;
    SetLogSink([&](eLogLevel level, const std::string& text) {
        if (level == eLogLevel::Error) errors.push_back(text);
    });
    EXPECT_NE(RunApplication({}, eDxBackend::Headless), 0);
    EXPECT_TRUE(m_shutdownSteps.empty());
    // The game's own words, and the cause as the system below gave it.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(),
              "the game cannot run without its window and renderer: the headless back end was told to fail");
    EXPECT_EQ(DxHeadlessPresentCount(), 0);
}

}  // namespace

namespace {

TEST_F(StartUpTest, MissingSoundDeviceIsShownOnceAndTheGameRunsSilently) {
    MakeGameFolder();
    // The sound output is a real device that cannot be opened.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    DxAudioSelectOutput(eDxAudioOutput::Device);
    DxHeadlessCloseWindowAfter(3);
    std::vector<std::string> errors;
    SetLogSink([&](eLogLevel level, const std::string& line) {
        if (level == eLogLevel::Error) errors.push_back(line);
    });
    const int result = RunApplication({}, eDxBackend::Headless);
    SetLogSink(nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(DxMessageBoxCount(), 1);
    // What failed here, with the audio system's own reason, in the box and in the log; no
    // word of a library this platform does not have.
    const std::u16string text = DxLastMessageBoxText();
    EXPECT_EQ(text.find(u"音声デバイス"), 0u) << Utf16ToUtf8(text);
    EXPECT_NE(text.find(u"no-such-driver"), std::u16string::npos) << Utf16ToUtf8(text);
    EXPECT_EQ(text.find(u"DirectX"), std::u16string::npos) << Utf16ToUtf8(text);
    std::string sound;
    for (const std::string& e : errors) {
        EXPECT_EQ(e.find("XAudio"), std::string::npos) << e;
        if (e.find("audio device") != std::string::npos) sound = e;
    }
    EXPECT_NE(sound.find("no-such-driver"), std::string::npos) << sound;
    EXPECT_EQ(DxHeadlessPresentCount(), 2);
    EXPECT_FALSE(IsSoundEngineUp());
}

TEST_F(StartUpTest, MissingDataIsShownNamingTheFolderSearchedAndExitsNonZero) {
    const fs::path folder = TempDir() / "game";
    fs::create_directories(folder / "data");  // empty
    DxOverrideModulePath(Utf8ToUtf16((folder / "game").string()));
    DxHeadlessCloseWindowAfter(3);
    EXPECT_NE(RunApplication({}, eDxBackend::Headless), 0);
    EXPECT_EQ(DxMessageBoxCount(), 1);
    EXPECT_NE(DxLastMessageBoxText().find(Utf8ToUtf16(folder.string())), std::u16string::npos)
        << Utf16ToUtf8(DxLastMessageBoxText());
    EXPECT_EQ(DxHeadlessPresentCount(), 0);
    // Nothing was loaded, so nothing is written over the player's files.
    EXPECT_FALSE(fs::exists(folder / "save" / "KeyMap.ini"));
}

// An archive unpacked from a legacy code page leaves folder names that are not UTF-8.
TEST_F(StartUpTest, GameInAFolderWhoseNameIsNotUtf8LoadsAndKeepsItsFiles) {
    const fs::path folder = TempDir() / "jeu-\xe9t\xe9";
    fs::create_directories(folder);
    fs::create_directory_symlink(fs::path(GAME_BINARY_DIR) / "data", folder / "data");
    DxOverrideModulePath(DxPathFromUtf8((folder / "game").string()));
    std::vector<std::string> errors;
    auto previous = SetLogSink([&](eLogLevel level, const std::string& text) {
        if (level == eLogLevel::Error) errors.push_back(text);
    });
    DxHeadlessCloseWindowAfter(2);
    const int result = RunApplication({}, eDxBackend::Headless);
    SetLogSink(previous);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(DxMessageBoxCount(), 0);
    EXPECT_EQ(g_SceneId, eSceneId::Title);
    EXPECT_EQ(DxHeadlessPresentCount(), 1);
    EXPECT_TRUE(fs::is_regular_file(folder / "save" / "KeyMap.ini"));
}

// Xlib calls exit() when the display goes away; the player's files are still written and the
// destructors of globals (which once released fonts into a freed cache) never run. The game has
// saved once before, as it does when a stage ends: exit() has then already destroyed whatever
// the first save built, and the files written at exit must not reach it (once the save files'
// field tables, a use after free).
TEST_F(StartUpTest, LibraryCallingExitMidGameStillWritesTheKeyMap) {
    const fs::path folder = MakeGameFolder();
    DxHeadlessRunAtPump(3, [] {
        WriteGlobalSave();
        WriteSaveData();
        std::exit(3);
    });
    EXPECT_EXIT(RunApplication({}, eDxBackend::Headless), ::testing::ExitedWithCode(3),
                "writing the player's files");
    EXPECT_TRUE(fs::is_regular_file(folder / "save" / "KeyMap.ini"));
}

// exit() outside the game loop runs the destructors of globals: none may reach another file's
// globals, which may already be gone (AddressSanitizer reports it).
TEST_F(StartUpTest, ExitWithFontsAndImagesLoadedLeavesCleanly) {
    MakeGameFolder();
    EXPECT_EXIT(
        {
            StartUp();
            InitApplication();
            SetupGameResources();
            std::exit(4);
        },
        ::testing::ExitedWithCode(4), "");
}

// Closing the terminal that started the game (SIGHUP) or a polite kill (SIGTERM) ends it the
// way closing its window does.
TEST_F(StartUpTest, HangUpAndTerminateEndTheGameThroughItsShutdown) {
    for (const int signal : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(signal);
        ResetAllState();
        RecordShutdownSteps();
        m_shutdownSteps.clear();
        const fs::path folder = MakeGameFolder();
        fs::remove(folder / "save" / "KeyMap.ini");
        static int s_signal;
        s_signal = signal;
        DxHeadlessRunAtPump(2, [] { std::raise(s_signal); });
        EXPECT_EQ(RunApplication({}, eDxBackend::Headless), 0);
        EXPECT_EQ(DxHeadlessPresentCount(), 1);
        ASSERT_FALSE(m_shutdownSteps.empty());
        EXPECT_EQ(m_shutdownSteps.back(), "DxShutdownLibrary");
        EXPECT_TRUE(fs::is_regular_file(folder / "save" / "KeyMap.ini"));
        fs::remove_all(folder);
    }
}

}  // namespace
