#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/DxCore.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "support/HeadlessTest.h"

namespace {
int g_counter = 0;
void ResetCounter() {
    g_counter = 0;
}
REGISTER_STATE_RESET(ResetCounter);

// Registered upper library first, as link order may do it.
std::vector<std::string> g_resetOrder;
void ResetUpper() {
    g_resetOrder.push_back("shell");
}
void ResetMiddle() {
    g_resetOrder.push_back("engine/sound");
}
void ResetLower() {
    g_resetOrder.push_back("platform");
}
const bool s_upper = RegisterStateReset("ResetUpper", &ResetUpper, "/x/src/shell/A.cpp");
const bool s_middle = RegisterStateReset("ResetMiddle", &ResetMiddle, "/x/src/engine/sound/B.cpp");
const bool s_lower = RegisterStateReset("ResetLower", &ResetLower, "/x/src/platform/C.cpp");
}  // namespace

class StateResetTest : public HeadlessTest {};

TEST_F(StateResetTest, FixtureStartsEachTestFromResetState) {
    EXPECT_EQ(g_counter, 0);
    g_counter = 42;
    ResetAllState();
    EXPECT_EQ(g_counter, 0);
}

TEST_F(StateResetTest, ResetsRunInLayerOrderFromThePlatformUp) {
    g_resetOrder.clear();
    ResetAllState();
    EXPECT_EQ(g_resetOrder, (std::vector<std::string>{"platform", "engine/sound", "shell"}));
}

// The player's log file: the same lines as stderr, started afresh each run, and capped so
// that a run logging in a loop cannot fill the disk.
TEST_F(StateResetTest, LogFileTruncatesAtStartAndStopsAtItsCap) {
    const auto path = TempDir() / "Log.txt";
    {
        std::ofstream old(path);
        old << "a previous run\n";
    }
    ASSERT_TRUE(OpenLogFile(path.u16string()));
    LogWarning("disk %d is full", 2);
    SetLogLevel(eLogLevel::Warning);
    LogInfo("dropped below the level");
    SetLogLevel(eLogLevel::Info);
    const std::string line(1000, 'x');
    for (int i = 0; i < 1100; ++i) LogInfo("%s", line.c_str());
    LogInfo("after the cap");
    CloseLogFile();

    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("[warning] disk 2 is full\n", 0), 0u) << "the file starts afresh";
    EXPECT_EQ(text.find("dropped below"), std::string::npos);
    EXPECT_EQ(text.find("after the cap"), std::string::npos);
    EXPECT_LE(text.size(), 1024u * 1024u + 100u);
    EXPECT_GT(text.size(), 1000u * 1000u);
    EXPECT_NE(text.find("the log reached 1 MiB"), std::string::npos);
}

// Only a plain file is written: a link planted at the name would have the game overwrite
// whatever it points at, and a pipe would hold the start for ever. The warning says what stood
// in the way, so that a player can mend it.
TEST_F(StateResetTest, LogFileIsOnlyEverAPlainFileOfThePlayers) {
    namespace fs = std::filesystem;
    const fs::path folder = TempDir() / "save";
    const fs::path outside = TempDir() / "outside.txt";
    const fs::path log = folder / "Log.txt";
    struct stCase {
        const char* what;
        void (*make)(const fs::path& log, const fs::path& outside);
        const char* said;
        bool byPermissions = false;
    };
    const stCase cases[] = {
        {"a link to another file", [](const fs::path& l, const fs::path& o) { fs::create_symlink(o, l); },
         "it is a symbolic link, which is not followed"},
        {"a pipe", [](const fs::path& l, const fs::path&) { ASSERT_EQ(mkfifo(l.c_str(), 0600), 0); },
         "it is a pipe"},
        {"a folder", [](const fs::path& l, const fs::path&) { fs::create_directory(l); }, "it is a folder"},
        {"no save folder", [](const fs::path& l, const fs::path&) { fs::remove_all(l.parent_path()); },
         "it could not be created in its folder: No such file or directory"},
        {"a save folder that may not be written",
         [](const fs::path& l, const fs::path&) {
             fs::permissions(l.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
         },
         "it could not be created in its folder: Permission denied", true},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(outside) << "someone else's\n";
        c.make(log, outside);
        // Permissions do not hold back the superuser, who writes the folder all the same.
        if (c.byPermissions && std::ofstream(folder / "probe")) {
            fs::permissions(folder, fs::perms::owner_all);
            continue;
        }
        std::vector<std::string> warnings;
        const LogSink previous = SetLogSink([&warnings](eLogLevel level, const std::string& text) {
            if (level == eLogLevel::Warning) warnings.push_back(text);
        });
        EXPECT_EQ(DxSetLogFolder(folder.u16string()), -1);
        SetLogSink(previous);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0],
                  "the log file " + log.string() + " cannot be used: " + c.said + "; logging to stderr only");
        LogError("a line that must not land outside");
        CloseLogFile();
        if (fs::exists(folder)) fs::permissions(folder, fs::perms::owner_all);
        std::ifstream in(outside);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
                  "someone else's\n");
    }
    // A plain file is taken over: emptied, and readable by the player alone.
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(log) << "last run\n";
    fs::permissions(log, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_EQ(DxSetLogFolder(folder.u16string()), 0);
    LogInfo("this run");
    CloseLogFile();
    std::ifstream in(log);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "[info] this run\n");
    EXPECT_EQ(fs::status(log).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// A second hard link at the name shares the file with someone else: the game takes the name
// over with a new file of its own and says so once, and the other file keeps what it held.
TEST_F(StateResetTest, LogFileWithOtherLinksIsReplacedNotEmptied) {
    namespace fs = std::filesystem;
    const fs::path folder = TempDir() / "save";
    const fs::path outside = TempDir() / "outside.txt";
    const fs::path log = folder / "Log.txt";
    fs::create_directories(folder);
    std::ofstream(outside) << "someone else's\n";
    fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    fs::create_hard_link(outside, log);

    testing::internal::CaptureStderr();
    EXPECT_EQ(DxSetLogFolder(folder.u16string()), 0);
    LogInfo("this run");
    LogInfo("and another line");
    CloseLogFile();
    const std::string err = testing::internal::GetCapturedStderr();

    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read(outside), "someone else's\n");
    EXPECT_EQ(fs::status(outside).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_EQ(fs::hard_link_count(outside), 1u);
    EXPECT_EQ(read(log), "[info] this run\n[info] and another line\n");
    EXPECT_EQ(fs::hard_link_count(log), 1u);
    size_t said = 0;
    for (size_t at = err.find("other links"); at != std::string::npos; at = err.find("other links", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << err;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "no temporary left";
}

TEST_F(StateResetTest, LogSinkSeesFormattedMessages) {
    std::vector<std::string> seen;
    auto previous = SetLogSink([&](eLogLevel level, const std::string& text) {
        if (level == eLogLevel::Error) seen.push_back(text);
    });
    LogError("bad size %d of %s", 12, "x.dat");
    LogInfo("not an error");
    SetLogSink(previous);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "bad size 12 of x.dat");
}
