/*
 * Tests the start-up version check. ParseVersionText decides what reads as a version number. The
 * start-up scene reads Version.dat and UpdateURL.dat beside the executable and fetches the
 * published version; it then either goes to the title or, for a newer version, starts the updater
 * and quits. Whole-program tests run RunApplication headless for a bounded number of loop passes.
 * Scene tests call ReadLocalVersionPath and ReadUpdateUrl and then drive UpdateStartUpScene
 * directly. The updater stub writes its arguments to updater-args.txt, which StubRecord reads
 * back. ReplaceUpdaterIfNew and LaunchUnelevated are tested on their own at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameState.h"
#include "engine/text/CharCode.h"
#include "engine/resources/FontSprite.h"
#include "online/RankingFixture.h"
#include "online/update/StartUpScene.h"
#include "online/update/UpdaterHandOver.h"
#include "online/update/VersionCheck.h"
#include "platform/DxCore.h"
#include "platform/DxHeadless.h"
#include "platform/DxSystem.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "shell/AppMain.h"
#include "support/OnlineFixture.h"

namespace fs = std::filesystem;

namespace {

using fakescore::eFault;
using fakescore::stFault;

// A text reads only as one optional + followed by digits up to the first CR or LF, with a value
// that fits 64 bits. So 18446744073709551615 (UINT64_MAX) reads and one more does not. A trailing
// space, a leading sign other than a single +, and an empty first line all fail.
TEST(VersionTextTest, OnlyAWholeLineOfDigitsReads) {
    struct stCase {
        const char* text;
        bool reads;
        uint64_t value;
    };
    const stCase cases[] = {
        {"42", true, 42},
        {"+42", true, 42},
        {"42\r\n7", true, 42},
        {"42\r7", true, 42},
        {"0", true, 0},
        {"18446744073709551615", true, UINT64_MAX},
        {"42 ", false, 0},
        {"x42", false, 0},
        {"-1", false, 0},
        {"", false, 0},
        {"\r\n42", false, 0},
        {"+", false, 0},
        {"++42", false, 0},
        {"18446744073709551616", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        // 12345 shows that a failed read leaves the value untouched.
        uint64_t value = 12345;
        EXPECT_EQ(ParseVersionText(c.text, value), c.reads) << c.text;
        EXPECT_EQ(value, c.reads ? c.value : 12345u) << c.text;
    }
}

class StartUpSceneTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // Every log line is kept whatever its level; the previous sink is put back in TearDown.
        m_previousSink = SetLogSink([this](eLogLevel, const std::string& text) { m_log.push_back(text); });
        m_folder = TempDir() / "game";
        fs::create_directories(m_folder);
        fs::create_directory_symlink(fs::path(GAME_BINARY_DIR) / "data", m_folder / "data");
        // The executable is taken to be m_folder/game, so its folder is m_folder, where the files
        // and the linked data are.
        DxOverrideModulePath(Utf8ToUtf16((m_folder / "game").string()));
    }
    void TearDown() override {
        SetLogSink(m_previousSink);
        OnlineTest::TearDown();
    }

    void Write(const char* name, const std::string& text) {
        // Binary mode writes "\r\n" as given.
        std::ofstream(m_folder / name, std::ios::binary) << text;
    }
    void InstallStub() {
        // The stub is copied to the file name the game starts as its updater.
        fs::copy_file(fs::path(GAME_BINARY_DIR) / "stub-updater", m_folder / "pomepome_Updater");
    }
    bool Logged(const std::string& part) const {
        for (const auto& line : m_log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // The stub's record of its arguments; empty when it did not run (within the bound).
    std::vector<std::string> StubRecord(std::chrono::milliseconds bound) {
        const fs::path path = m_folder / "updater-args.txt";
        if (!WaitUntil([&] { return fs::exists(path); }, bound)) return {};
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The whole program, headless, bounded to `passes` loop passes.
    void RunGame(int passes, bool waitForCheck) {
        SetStartUpSceneWaitsForCheck(waitForCheck);
        // Only scene changes and files are checked: frames are recorded, not painted.
        DxHeadlessSetRasterize(false);
        // The window closes after that many passes, so RunApplication returns normally.
        DxHeadlessCloseWindowAfter(passes);
        ASSERT_EQ(RunApplication({}, eDxBackend::Headless), 0);
    }

    fs::path m_folder;
    std::vector<std::string> m_log;
    LogSink m_previousSink;
};

// Local 41 and published 42, so the updater starts: the run quits at frame 61 of the 500 allowed
// after a single version request. The stub got "-pid" and this process's id, and this process is
// its parent.
TEST_F(StartUpSceneTest, NewerVersionStartsTheUpdaterSixtyFramesAfterTheCheck) {
    Write("Version.dat", "41\n");
    Write("UpdateURL.dat", m_server.VersionUrl() + "\r\n");
    InstallStub();
    m_server.SetVersionText("42\r\n");
    RunGame(500, true);
    EXPECT_EQ(g_QuitRequested, 1);
    EXPECT_EQ(g_FrameCount64, 61u);
    EXPECT_EQ(m_server.Count("/version"), 1);
    const std::string pid = std::to_string(DxGetProcessId());
    EXPECT_EQ(StubRecord(std::chrono::seconds(10)), (std::vector<std::string>{"-pid", pid, "ppid " + pid}));
    EXPECT_TRUE(Logged("the updater was started"));
    // The loop ended normally: the shutdown wrote the files.
    EXPECT_TRUE(fs::is_regular_file(m_folder / "save" / "KeyMap.ini"));
}

struct stTitleCase {
    const char* name;
    std::string versionText;
    std::vector<stFault> faults;
    // True points the address at a port with nothing listening.
    bool unusedPort;
};

class TitleCaseTest : public StartUpSceneTest {
protected:
    void SetUp() override {
        StartUpSceneTest::SetUp();
        InstallStub();
        // Every case starts from local version 41 with the stub in place.
        Write("Version.dat", "41");
    }
    void Prepare(const stTitleCase& c) {
        // All global state is reset between runs within a test, so the log sink and module path
        // are set again after it.
        ResetAllState();
        SetLogSink([this](eLogLevel, const std::string& text) { m_log.push_back(text); });
        DxOverrideModulePath(Utf8ToUtf16((m_folder / "game").string()));
        m_server.SetVersionText(c.versionText);
        for (const auto& fault : c.faults) m_server.InjectFault(1, fault);
        const std::string url = c.unusedPort ? "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/version"
                                             : m_server.VersionUrl();
        Write("UpdateURL.dat", url);
    }
    // The whole program, headless: the title comes and the game goes on.
    void RunWholeProgram(const stTitleCase& c) {
        Prepare(c);
        // Five passes are enough to reach the title when no update is made.
        RunGame(5, true);
        EXPECT_EQ(g_SceneId, eSceneId::Title) << c.name;
        EXPECT_EQ(g_QuitRequested, 0) << c.name;
    }
    // An empty record after 200 ms means the stub did not run.
    void ExpectNoUpdaterStarted() { EXPECT_TRUE(StubRecord(std::chrono::milliseconds(200)).empty()); }
};

// "-1" does not read, so like the same version it gives the title; each run makes one request.
TEST_F(TitleCaseTest, SameOrUnreadableVersionGivesTheTitle) {
    RunWholeProgram({"same version", "41\n", {}, false});
    RunWholeProgram({"negative", "-1\n", {}, false});
    EXPECT_EQ(m_server.Count("/version"), 2);
    ExpectNoUpdaterStarted();
}

// The unused port fails before reaching the server, so the server counts only the status-500 run,
// and that run logs exactly one failure line.
TEST_F(TitleCaseTest, FailedFetchGivesTheTitle) {
    // Each failure leaves one log line with its reason.
    RunWholeProgram({"status 500", "42\n", {stFault(eFault::Status, 500, "42\n")}, false});
    EXPECT_TRUE(Logged("version check failed: status 500"));
    m_log.clear();
    RunWholeProgram({"unused port", "42\n", {}, true});
    int failures = 0;
    for (const auto& line : m_log)
        failures += line.find("version check failed: ") != std::string::npos ? 1 : 0;
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(m_server.Count("/version"), 1);
    ExpectNoUpdaterStarted();
}

TEST_F(TitleCaseTest, UnreadableRepliesGiveTheTitleFromTheScene) {
    // The scene alone (the whole program is shown above): replies that must not read.
    const stTitleCase cases[] = {
        {"space after", "42 \n", {}, false},
        {"letter before", "x42\n", {}, false},
        {"cut reply", "42\n", {stFault(eFault::ShortBody, 200, "42")}, false},
        {"beyond 64 bits", "18446744073709551616\n", {}, false},
    };
    // With the scene set to wait for the check, one UpdateStartUpScene call is enough to reach the
    // title, to leave the updater state and to keep g_RemoteVersion at 0. Each case makes one
    // request, 4 in all.
    for (const auto& c : cases) {
        Prepare(c);
        SetStartUpSceneWaitsForCheck(true);
        ReadLocalVersionPath();
        ReadUpdateUrl();
        g_SceneId = eSceneId::StartUp;
        UpdateStartUpScene();
        EXPECT_EQ(g_SceneId, eSceneId::Title) << c.name;
        EXPECT_EQ(g_UpdaterScene.state, eUpdaterState::Leave) << c.name;
        EXPECT_EQ(g_RemoteVersion, 0u) << c.name;
        EXPECT_TRUE(Logged("version check failed: ")) << c.name;
        m_log.clear();
    }
    EXPECT_EQ(m_server.Count("/version"), 4);
}

// With local version 0 and no address file, the title comes in one pass.
TEST_F(StartUpSceneTest, WithoutAnAddressTheTitleComesAtOnceWithoutARequest) {
    InstallStub();
    Write("Version.dat", "0");
    RunGame(1, false);
    EXPECT_EQ(g_SceneId, eSceneId::Title);
    EXPECT_TRUE(g_NoUpdateUrl);
    EXPECT_EQ(m_server.TotalRequests(), 0);
    // An empty first line is no address either.
    ResetAllState();
    DxOverrideModulePath(Utf8ToUtf16((m_folder / "game").string()));
    // The address is on the second line only, and only the first line is read.
    Write("UpdateURL.dat", "\r\n" + m_server.VersionUrl());
    RunGame(1, false);
    EXPECT_EQ(g_SceneId, eSceneId::Title);
    EXPECT_EQ(m_server.TotalRequests(), 0);
}

TEST_F(StartUpSceneTest, StalledCheckIsLeftAfterOneHundredEightyFrames) {
    // The scene alone, without the library: a whole-program frame under the sanitizers can
    // take longer than the check's 2-second cap, and the 180 frames must pass first here.
    Write("Version.dat", "41");
    Write("UpdateURL.dat", m_server.VersionUrl());
    m_server.SetVersionText("42\n");
    // The 30 s stall holds the reply past the 180 frames, so the scene has to give up on its own.
    m_server.InjectFault(1, stFault(eFault::StallBeforeHeaders, 200, "", 30000));
    ReadLocalVersionPath();
    ReadUpdateUrl();
    g_SceneId = eSceneId::StartUp;
    int passes = 0;
    // The 1000-pass cap ends the loop should the scene never leave.
    while (g_SceneId == eSceneId::StartUp && passes < 1000) {
        UpdateStartUpScene();
        ++passes;
    }
    EXPECT_EQ(passes, 182);
    EXPECT_EQ(g_SceneId, eSceneId::Title);
    EXPECT_EQ(g_UpdaterScene.state, eUpdaterState::Leave);
    EXPECT_TRUE(Logged("no answer within 180 frames"));
    // Ends the stalled request; the published version is still unread.
    StopVersionCheck();
    EXPECT_EQ(g_RemoteVersion, 0u);
}

// During the hand-over's wait the window says why it is about to close; before, it is black.
TEST_F(StartUpSceneTest, HandOverIsShownOnTheScreen) {
    Write("Version.dat", "41");
    Write("UpdateURL.dat", m_server.VersionUrl());
    m_server.SetVersionText("42\n");
    // The reply comes a little late, so the first frame still waits for it.
    m_server.InjectFault(1, stFault(eFault::StallBeforeHeaders, 200, std::string(), 300));
    // The library and font table are set up so that the scene can draw; the recording font in slot
    // 0 keeps each text drawn.
    ASSERT_EQ(DxInitLibrary(), 0);
    Velmora::InitFontTable();
    auto font = std::make_unique<onlinetest::RecordingFont>();
    onlinetest::RecordingFont* texts = font.get();
    Velmora::g_FontSprites[0] = std::move(font);
    ReadLocalVersionPath();
    ReadUpdateUrl();
    g_SceneId = eSceneId::StartUp;
    // The reply is still stalled, so the first call is in the wait state and draws nothing.
    UpdateStartUpScene();
    EXPECT_EQ(g_UpdaterScene.state, eUpdaterState::Wait);
    EXPECT_TRUE(texts->texts.empty());
    SetStartUpSceneWaitsForCheck(true);
    // Waiting for the check, this call reads 42, which is above 41, and draws one text about the
    // updater.
    UpdateStartUpScene();
    ASSERT_EQ(g_UpdaterScene.state, eUpdaterState::Launch);
    ASSERT_EQ(texts->texts.size(), 1u);
    EXPECT_NE(texts->texts[0].text.find(u"アップデーター"), std::u16string::npos);
    EXPECT_TRUE(Logged("version 42 is published"));
}

// No stub is installed, so the start fails; the game stays at the title and does not quit.
TEST_F(StartUpSceneTest, MissingUpdaterGivesTheTitleAndALogLine) {
    Write("Version.dat", "41");
    Write("UpdateURL.dat", m_server.VersionUrl());
    m_server.SetVersionText("42\n");
    RunGame(200, true);
    EXPECT_EQ(g_SceneId, eSceneId::Title);
    EXPECT_EQ(g_QuitRequested, 0);
    EXPECT_TRUE(Logged("the updater could not be started"));
}

// Unreadable texts leave the local version at 0; "+7\r\n" reads as 7 under the same rules as
// ParseVersionText.
TEST_F(StartUpSceneTest, UnreadableLocalVersionCountsAsZero) {
    for (const char* text : {"-1", "18446744073709551616", "abc"}) {
        Write("Version.dat", text);
        g_LocalVersion = 0;
        ReadLocalVersionPath();
        EXPECT_EQ(g_LocalVersion, 0u) << text;
    }
    Write("Version.dat", "+7\r\n");
    ReadLocalVersionPath();
    EXPECT_EQ(g_LocalVersion, 7u);
}

TEST_F(StartUpSceneTest, OnlyATrustedNewUpdaterReplacesTheOldOne) {
    const fs::path updater = m_folder / "pomepome_Updater";
    const fs::path fresh = m_folder / "pomepome_Updater.new";
    auto contents = [](const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // With no new copy there is nothing to refuse, so the result is true.
    EXPECT_TRUE(ReplaceUpdaterIfNew());  // no new copy

    Write("pomepome_Updater", "old");
    Write("pomepome_Updater.new", "new");
    // Owner rwx and read-only for the rest is accepted: the new copy replaces the old and is
    // removed.
    fs::permissions(fresh, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(ReplaceUpdaterIfNew());
    EXPECT_EQ(contents(updater), "new");
    EXPECT_FALSE(fs::exists(fresh));

    // A copy that group or others can write is refused and the old updater stays. It is removed
    // each time, so that the link below can be made at its name.
    for (const fs::perms open : {fs::perms::group_write, fs::perms::others_write}) {
        Write("pomepome_Updater.new", "writable");
        fs::permissions(fresh, fs::perms::owner_all | open);
        EXPECT_FALSE(ReplaceUpdaterIfNew());
        EXPECT_EQ(contents(updater), "new");
        fs::remove(fresh);
    }

    Write("elsewhere", "linked");
    fs::create_symlink(m_folder / "elsewhere", fresh);
    // A link at the new copy's name is refused as well.
    EXPECT_FALSE(ReplaceUpdaterIfNew());
    EXPECT_EQ(contents(updater), "new");
}

// A missing file and a relative path both return true and start nothing. The stub returns false,
// and its record shows the two spaces before 77 split into just two arguments.
TEST_F(StartUpSceneTest, LaunchUnelevatedReportsFailureAsTrue) {
    InstallStub();
    EXPECT_TRUE(LaunchUnelevated(Utf8ToUtf16((m_folder / "missing").string()), u"-pid 1"));
    EXPECT_TRUE(LaunchUnelevated(u"relative/pomepome_Updater", u"-pid 1"));
    EXPECT_FALSE(LaunchUnelevated(Utf8ToUtf16((m_folder / "pomepome_Updater").string()), u"-pid  77"));
    EXPECT_EQ(StubRecord(std::chrono::seconds(10)),
              (std::vector<std::string>{"-pid", "77", "ppid " + std::to_string(DxGetProcessId())}));
}

}  // namespace
