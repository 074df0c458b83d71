// The share text of the stage result screen and its way into the posting library.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameState.h"
#include "engine/core/RankTitles.h"
#include "engine/core/SaveData.h"
#include "engine/input/Input.h"
#include "engine/sound/SoundHandles.h"
#include "engine/text/CharCode.h"
#include "online/PostingLibrary.h"
#include "online/ShareMessage.h"
#include "platform/DxSystem.h"
#include "platform/Log.h"
#include "stage/StageStatus.h"
#include "support/CountingSound.h"
#include "support/HeadlessTest.h"

namespace {

// Every text handed to RecordPost, in order; SetUp clears it.
std::vector<std::u16string> g_posted;
// SetUp points the posting function pointer here, so a post only copies its null-terminated text.
void RecordPost(const char16_t* text) {
    g_posted.emplace_back(text);
}

const std::u16string kExpected =
    u"【ぱるてぃお】スコア：123456点☆\u3000称号：そのへんにいる魔法少女\u3000レベル：12\n"
    u"MAXランク：3\u3000テンション：35  スタイル：金の延べ棒\n"
    u" https://example.invalid/x #ぱるてぃお";

class ShareMessageTest : public HeadlessTest {
protected:
    // Sets the link variable, empties the posts and routes posting and the post sound to this
    // fixture, so each test sees only its own posts and plays.
    void SetUp() override {
        HeadlessTest::SetUp();
        setenv("GAME_SHARE_LINK", "https://example.invalid/x", 1);
        g_posted.clear();
        g_PostTwitterMessage = &RecordPost;
        g_SeSecretmoon = &m_sound;
        // The run as the result screen leaves it: the target score ranked and shown.
        g_CurrentSlot = 1;
        g_Score.target = 123456;
        g_Score.displayed = 120000;
        g_StageStatus.level = 12;
        g_StageStatus.maxRank = 3;
        g_StageStatus.tension = 2.5f;  // the gauge: not what the text shows
        g_SaveData.m_MaxTension[1] = 35;
        g_SaveData.m_StickStyle[1] = 2;
        // The title is taken from the target score, so it matches the score that the text shows.
        SetRankTitle(RankTitleForScore(g_Score.target));
    }
    void TearDown() override {
        g_SeSecretmoon = nullptr;
        unsetenv("GAME_SHARE_LINK");
        HeadlessTest::TearDown();
    }

    // Clears the whole buffer first and copies at most kRankTitleLength - 1 characters, so the
    // buffer always ends in a terminator.
    static void SetRankTitle(const std::u16string& title) {
        std::fill(std::begin(g_StageStatus.rankTitle), std::end(g_StageStatus.rankTitle), u'\0');
        title.copy(g_StageStatus.rankTitle, kRankTitleLength - 1);
    }

    // PostShareMessage reads pad 0's pressed buttons, so MENU is set before the call.
    static void PressMenuAndPost() {
        g_InputState[0].pressed = Button::MENU;
        PostShareMessage();
    }

    CountingSound m_sound;
};

// DECIDE neither posts, marks nor sounds; MENU does each exactly once.
TEST_F(ShareMessageTest, MenuPostsTheRunsTextOnceMarkedAndSounded) {
    g_InputState[0].pressed = Button::DECIDE;
    PostShareMessage();
    EXPECT_TRUE(g_posted.empty());
    EXPECT_EQ(g_StageStatus.sharePosted, 0);
    EXPECT_EQ(m_sound.plays, 0);

    PressMenuAndPost();
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0], kExpected);
    EXPECT_EQ(g_StageStatus.sharePosted, 1);
    EXPECT_EQ(m_sound.plays, 1);
}

// Styles 0 to 4 pick the five names in order; only the second line changes and the first stays as
// in kExpected.
TEST_F(ShareMessageTest, EachStyleEndsTheSecondLineWithItsName) {
    const std::u16string kNames[] = {u"ぽめりちゃん棒", u"あたり棒", u"金の延べ棒", u"お姫様の赤い杖",
                                     u"dezちゃんの鍵杖"};
    for (int style = 0; style < 5; ++style) {
        g_SaveData.m_StickStyle[1] = style;
        const std::u16string text = BuildShareText();
        // The first line break's position plus one is where the second line starts.
        const size_t second = text.find(u'\n') + 1;
        const size_t third = text.find(u'\n', second);
        EXPECT_EQ(text.substr(second, third - second),
                  u"MAXランク：3\u3000テンション：35  スタイル：" + kNames[style])
            << style;
        EXPECT_EQ(text.substr(0, second), kExpected.substr(0, second)) << style;
    }
}

TEST_F(ShareMessageTest, WithoutALinkSettingTheLastLineKeepsItsSpaces) {
    unsetenv("GAME_SHARE_LINK");
    const std::u16string text = BuildShareText();
    // The last line is a space, the link and " #..."; with no link the two spaces meet.
    EXPECT_EQ(text.substr(text.rfind(u'\n')), u"\n  #ぱるてぃお");
}

// Nothing sent is never shown as posted: the entry stays available, no sound plays and the
// log gives the reason; a later press with a library and a text posts.
TEST_F(ShareMessageTest, NoPostWithoutALibraryOrForAStyleWithoutText) {
    // Only warnings are kept, one per refused press.
    std::vector<std::string> warnings;
    SetLogSink([&](eLogLevel level, const std::string& line) {
        if (level == eLogLevel::Warning) warnings.push_back(line);
    });
    g_PostTwitterMessage = nullptr;
    PressMenuAndPost();
    EXPECT_EQ(g_StageStatus.sharePosted, 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no posting library"), std::string::npos) << warnings[0];

    g_PostTwitterMessage = &RecordPost;
    // Styles outside 0 to 4 have no name, so each press is refused with one warning: 1 for the
    // missing library plus 3 here makes 4.
    for (int style : {5, -1, 1000}) {
        g_SaveData.m_StickStyle[1] = style;
        PressMenuAndPost();
        EXPECT_EQ(g_StageStatus.sharePosted, 0) << style;
    }
    SetLogSink(nullptr);
    EXPECT_TRUE(g_posted.empty());
    EXPECT_EQ(m_sound.plays, 0);
    EXPECT_EQ(warnings.size(), 4u);

    // The refusals left sharePosted at 0, so a press with a known style still posts.
    g_SaveData.m_StickStyle[1] = 1;
    PressMenuAndPost();
    EXPECT_EQ(g_StageStatus.sharePosted, 1);
    EXPECT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(m_sound.plays, 1);
}

// The built plugin is copied into the executable's folder, and the loader gets that folder ending
// in a slash. The test then opens the same file itself to call three exported functions the plugin
// keeps: the post count, the last text and the save folder it was given.
TEST_F(ShareMessageTest, ThePostingLibraryBesideTheExecutableReceivesTheText) {
    const std::filesystem::path plugin =
        std::filesystem::path(GAME_BINARY_DIR) / "tests" / "plugins" / "Chirpgate.so";
    ASSERT_TRUE(std::filesystem::exists(plugin)) << plugin;
    std::filesystem::copy_file(plugin, TempDir() / "Chirpgate.so");
    g_SaveFolder = u"/save/folder/";
    LoadPostingLibrary(Utf8ToUtf16(TempDir().string() + "/"));
    ASSERT_NE(g_PostTwitterMessage, nullptr);

    PressMenuAndPost();

    // The test's own reference to the loaded library reads what it kept.
    void* library = DxLoadSharedLibrary(Utf8ToUtf16((TempDir() / "Chirpgate.so").string()));
    ASSERT_NE(library, nullptr);
    using TextFn = const char16_t* (*)();
    using CountFn = int (*)();
    auto lastText = reinterpret_cast<TextFn>(DxGetSharedLibrarySymbol(library, "LastPostedText"));
    auto saveFolder = reinterpret_cast<TextFn>(DxGetSharedLibrarySymbol(library, "InitializedSaveFolder"));
    auto posts = reinterpret_cast<CountFn>(DxGetSharedLibrarySymbol(library, "PostCount"));
    ASSERT_TRUE(lastText && saveFolder && posts);
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(std::u16string(lastText()), kExpected);
    EXPECT_EQ(std::u16string(saveFolder()), u"/save/folder/");
    // The test's own handle is released before the game's, so the game unloads last.
    DxFreeSharedLibrary(library);
    UnloadPostingLibrary();
}

// The library is the player's own code: a crash inside it takes the game down, but the log
// names it and the run's saves are already on disk.
TEST_F(ShareMessageTest, ACrashingPostingLibraryIsNamedAfterTheSavesAreWritten) {
    const std::filesystem::path plugin =
        std::filesystem::path(GAME_BINARY_DIR) / "tests" / "plugins" / "Chirpgate.so";
    std::filesystem::copy_file(plugin, TempDir() / "Chirpgate.so");
    std::filesystem::create_directories(TempDir() / "save");
    g_SaveFolder = Utf8ToUtf16((TempDir() / "save").string() + "/");
    LoadPostingLibrary(Utf8ToUtf16(TempDir().string() + "/"));
    ASSERT_NE(g_PostTwitterMessage, nullptr);
    // EXPECT_DEATH runs the call in a child process and matches its error output against the
    // library's path and the function being called.
    EXPECT_DEATH(g_PostTwitterMessage(u"crash"),
                 "posting library .*/Chirpgate.so: calling PostTwitterMessage");
    // Checked in this process after the child has died.
    for (const char* name : {"save.dat", "globalsave.dat", "resultsave2.dat"})
        EXPECT_TRUE(std::filesystem::is_regular_file(TempDir() / "save" / name)) << name;
    UnloadPostingLibrary();
}

// Anything at the library's name that is not a library with both entries is refused, with a
// line that names it; sharing is then off.
TEST_F(ShareMessageTest, ThingsThatAreNoPostingLibraryAreRefusedByName) {
    namespace fs = std::filesystem;
    // Each case puts something other than a usable library at the name the loader looks for. The
    // last case links to the system math library, a real library without the two entries.
    const fs::path name = TempDir() / "Chirpgate.so";
    const fs::path otherLibrary = "/lib/x86_64-linux-gnu/libm.so.6";
    struct stCase {
        const char* what;
        void (*make)(const fs::path& name, const fs::path& other);
    };
    const stCase cases[] = {
        {"a folder", [](const fs::path& n, const fs::path&) { fs::create_directory(n); }},
        {"a pipe", [](const fs::path& n, const fs::path&) { ASSERT_EQ(mkfifo(n.c_str(), 0600), 0); }},
        {"a link to nothing",
         [](const fs::path& n, const fs::path&) { fs::create_symlink(n.string() + ".gone", n); }},
        {"no library at all",
         [](const fs::path& n, const fs::path&) { std::ofstream(n) << "not a library"; }},
        {"a library without the entries",
         [](const fs::path& n, const fs::path& o) { fs::create_symlink(o, n); }},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.what);
        // That case needs the math library at this path; where it is absent the case is skipped.
        if (std::string(c.what) == "a library without the entries" && !fs::exists(otherLibrary)) continue;
        // Clears whatever the previous case left, since creating a folder, pipe or link fails on
        // an existing name.
        fs::remove_all(name);
        c.make(name, otherLibrary);
        std::vector<std::string> warnings;
        SetLogSink([&warnings](eLogLevel level, const std::string& text) {
            if (level == eLogLevel::Warning) warnings.push_back(text);
        });
        LoadPostingLibrary(Utf8ToUtf16(TempDir().string() + "/"));
        SetLogSink(nullptr);
        EXPECT_EQ(g_PostTwitterMessage, nullptr);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(name.string()), std::string::npos) << warnings[0];
    }
    UnloadPostingLibrary();
}

}  // namespace
