/*
 * Exercises the key-binding file through global state: SetUp points g_SaveFolder at the test's
 * temporary folder, ReadKeyMap fills g_PlayerPad, g_KeyboardEnabled, g_PadButtonMap and
 * g_KeyboardMap from KeyMap.ini or from defaults, and WriteKeyMap stores the text FormatKeyMap
 * produces. g_PadCount must be set before a read, since it decides which PADNO values name a
 * connected pad. Read-then-write order matters for backups, and bindings also travel to the talk
 * input through g_StageCallouts.applyKeyConfig.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/GameState.h"
#include "engine/input/Input.h"
#include "engine/text/CharCode.h"
#include "platform/DxSystem.h"
#include "platform/DxCore.h"
#include "save/KeyMap.h"
#include "shell/StageCalloutsInstall.h"
#include "stage/StageCallouts.h"
#include "support/HeadlessTest.h"
#include "talk/ADVManager.h"
#include "talk/InputFunctionLayer.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF pairs, byte-order marks and NULs intact for byte-for-byte comparison.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Follows each character with a zero byte after the FF FE mark, so "A" becomes FF FE 41 00; only
// ASCII input gives correct UTF-16.
std::string Utf16Le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

class KeyMapTest : public HeadlessTest {
protected:
    // The trailing slash matters because file names are appended to g_SaveFolder directly, as in
    // g_SaveFolder + u"KeyMap.ini".
    void SetUp() override {
        HeadlessTest::SetUp();
        g_SaveFolder = Utf8ToUtf16(TempDir().string() + "/");
    }
};

TEST_F(KeyMapTest, MissingFileGivesDefaultsAndWritesThemBack) {
    // With one pad connected, the defaults give player 1 pad 0 and the keyboard, and leave the
    // other players with kNoPad and no keyboard.
    g_PadCount = 1;
    EXPECT_TRUE(ReadKeyMap());
    EXPECT_EQ(g_PlayerPad[0], 0);
    EXPECT_TRUE(g_KeyboardEnabled[0]);
    EXPECT_EQ(g_PlayerPad[1], kNoPad);
    EXPECT_FALSE(g_KeyboardEnabled[3]);
    ASSERT_TRUE(WriteKeyMap());
    std::string text;
    ASSERT_TRUE(DxReadWholeFile(g_SaveFolder + u"KeyMap.ini", text, 4096));
    EXPECT_EQ(
        text,
        "[PLAYER1]\r\nPADNO=0\r\nKEYBOARD=1\r\nDECIDE=0\r\nCANCEL=1\r\nTURN_R=8\r\nTURN_L=7\r\nCHANGE=2\r\n"
        "MENU=4\r\nKEY_UP=200\r\nKEY_DOWN=208\r\nKEY_RIGHT=205\r\nKEY_LEFT=203\r\nKEY_DECIDE=44\r\n"
        "KEY_CANCEL=45\r\nKEY_TURN_R=44\r\nKEY_TURN_L=45\r\nKEY_CHANGE=46\r\nKEY_MENU=1\r\n");
}

// Reading bindings hands them on through the stage's callout table; it creates no talk
// manager (the save library sits below talk), and one that exists takes the new keys.
TEST_F(KeyMapTest, BindingsReachTheTalkInputThroughTheShellOnly) {
    // Static because the lambda stored in applyKeyConfig captures nothing and can reach only
    // statics; reset by hand since a static outlives the test.
    static int s_applied = 0;
    s_applied = 0;
    g_StageCallouts.applyKeyConfig = [] { ++s_applied; };
    EXPECT_TRUE(ReadKeyMap());
    EXPECT_GE(s_applied, 1);
    EXPECT_FALSE(ADVManager::Exists());

    // From here the shell's callouts replace the counting lambda, yet applying key text still
    // creates no manager.
    InstallStageCallouts();
    ApplyKeyMapText("[PLAYER1]\r\nKEY_DECIDE=36\r\n");
    EXPECT_FALSE(ADVManager::Exists());
    ASSERT_EQ(DxInitLibrary(), 0);
    ADVManager::Create();
    ASSERT_TRUE(ADVManager::Exists());
    ASSERT_NE(g_ADVManager->inputLayer, nullptr);
    auto decideKeys = [] { return g_ADVManager->inputLayer->Action(TalkAction::DECIDE).keys; };
    auto has = [](const auto& keys, int key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    // A manager created after the text was applied already carries key 36, so it takes the current
    // bindings when built.
    EXPECT_TRUE(has(decideKeys(), 36));
    // New text replaces the decide key rather than adding to it: 38 is in, 36 is gone.
    ApplyKeyMapText("[PLAYER1]\r\nKEY_DECIDE=38\r\n");
    EXPECT_TRUE(has(decideKeys(), 38));
    EXPECT_FALSE(has(decideKeys(), 36));
}

TEST_F(KeyMapTest, FileValuesInRangeAreTakenOthersKeepDefaults) {
    g_PadCount = 2;
    // Lines end in LF alone, the [OTHER] section's DECIDE is ignored, and the lower-case [player1]
    // section is still read.
    const std::string text =
        "[OTHER]\nDECIDE=5\n[player1]\nPADNO=1\nDECIDE=3\nCANCEL=20\nMENU=255\nKEY_UP=17\nKEY_DOWN=300\n"
        "KEY_MENU=-4\n";
    ASSERT_TRUE(DxWriteFileAtomic(g_SaveFolder + u"KeyMap.ini", text.data(), text.size()));
    ReadKeyMap();
    EXPECT_EQ(g_PlayerPad[0], 1);
    // In the pad map slot 4 is DECIDE, 5 CANCEL and 8 MENU; in the keyboard map slot 0 is KEY_UP,
    // 1 KEY_DOWN and 8 KEY_MENU, so rejected values leave defaults 1, 208 and 1.
    EXPECT_EQ(g_PadButtonMap[0][4], 3);
    EXPECT_EQ(g_PadButtonMap[0][5], 1);    // 20 is out of range
    EXPECT_EQ(g_PadButtonMap[0][8], 255);  // unbound is allowed
    EXPECT_EQ(g_KeyboardMap[0][0], 17);
    EXPECT_EQ(g_KeyboardMap[0][1], 208);
    EXPECT_EQ(g_KeyboardMap[0][8], 1);
}

TEST_F(KeyMapTest, NumbersTooLargeForAnIntAreOutOfRangeNotWrappedIntoIt) {
    g_PadCount = 1;
    // 2^32 + 3 and 2^32 + 17 would wrap to 3 and 17; 2^64 + 1 overflows every integer type.
    const std::string text =
        "[PLAYER1]\r\nDECIDE=4294967299\r\nKEY_UP=4294967313\r\nKEY_DOWN=-4294967279\r\n"
        "KEY_MENU=18446744073709551617\r\nCANCEL=3\r\n";
    ASSERT_TRUE(DxWriteFileAtomic(g_SaveFolder + u"KeyMap.ini", text.data(), text.size()));
    ReadKeyMap();
    // Each oversized number is rejected rather than reduced, leaving defaults 0, 200, 208 and 1,
    // while the CANCEL=3 line after them is still read.
    EXPECT_EQ(g_PadButtonMap[0][4], 0);
    EXPECT_EQ(g_KeyboardMap[0][0], 200);
    EXPECT_EQ(g_KeyboardMap[0][1], 208);
    EXPECT_EQ(g_KeyboardMap[0][8], 1);
    EXPECT_EQ(g_PadButtonMap[0][5], 3);
}

TEST_F(KeyMapTest, PadThatIsNotConnectedLeavesNoPadAndRoundTripsAsMinusOne) {
    g_PadCount = 1;
    const std::string text = "[PLAYER1]\r\nPADNO=3\r\n";
    ASSERT_TRUE(DxWriteFileAtomic(g_SaveFolder + u"KeyMap.ini", text.data(), text.size()));
    ReadKeyMap();
    EXPECT_EQ(g_PlayerPad[0], kNoPad);
    EXPECT_TRUE(g_KeyboardEnabled[0]);
    ASSERT_TRUE(WriteKeyMap());
    // FormatKeyMap gives the same text WriteKeyMap stores, so kNoPad is saved as -1.
    EXPECT_NE(FormatKeyMap().find("PADNO=-1\r\n"), std::string::npos);
    // Even with four pads connected, the -1 now in the file reads back as kNoPad, not as a pad
    // number.
    g_PadCount = 4;
    ReadKeyMap();
    EXPECT_EQ(g_PlayerPad[0], kNoPad);
}

TEST_F(KeyMapTest, UnwritableFolderReportsFailure) {
    g_SaveFolder = Utf8ToUtf16(TempDir().string() + "/missing/deeper/");
    EXPECT_FALSE(WriteKeyMap());
}

// Files the player or an editor left in forms the reader did not expect: the bindings in
// them survive the read and the write at exit, or the file is kept beside as ".bak".
TEST_F(KeyMapTest, KeyMapInAnUnexpectedFormKeepsTheBindingsOrABackup) {
    const std::string bindings = "[PLAYER1]\r\nKEY_UP=17\r\nDECIDE=3\r\n";
    struct stCase {
        const char* name;
        std::string bytes;
        bool bindingsRead;
    };
    // When bindingsRead is false the defaults 200 and 0 stay, and the original bytes must end up
    // in the backup.
    const stCase cases[] = {
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + bindings, true},
        {"UTF-16 with its mark", Utf16Le(bindings), true},
        {"over 64 KiB, bindings first", bindings + "; " + std::string(70 * 1024, 'x') + "\r\n", true},
        {"no usable section", "\x01\x02garbage\x00\xFF", false},
    };
    const fs::path file = TempDir() / "KeyMap.ini";
    const fs::path backup = TempDir() / "KeyMap.ini.bak";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(backup);
        WriteBytes(file, c.bytes);
        ReadKeyMap();
        EXPECT_EQ(g_KeyboardMap[0][0], c.bindingsRead ? 17 : 200);
        EXPECT_EQ(g_PadButtonMap[0][4], c.bindingsRead ? 3 : 0);
        ASSERT_TRUE(WriteKeyMap());
        // Every form is rewritten as plain FormatKeyMap text, so the mark, UTF-16 and the long
        // comment are not kept.
        EXPECT_EQ(ReadBytes(file), FormatKeyMap());
        if (c.bindingsRead) {
            EXPECT_FALSE(fs::exists(backup));
        } else {
            EXPECT_EQ(ReadBytes(backup), c.bytes);
        }
        // Only the first write after the read moves the old file aside.
        ASSERT_TRUE(WriteKeyMap());
        if (!c.bindingsRead) {
            EXPECT_EQ(ReadBytes(backup), c.bytes);
        }
    }
}

TEST_F(KeyMapTest, KeyMapThatCannotBeReadIsKeptAsBackup) {
    const fs::path file = TempDir() / "KeyMap.ini";
    // A folder where the file should be: it exists, and nothing can read it as a file.
    fs::create_directory(file);
    WriteBytes(file / "inside", "x");
    // The read falls back to defaults; the write then moves the folder with its contents aside to
    // KeyMap.ini.bak and puts a plain file in its place.
    ReadKeyMap();
    EXPECT_EQ(g_KeyboardMap[0][0], 200);
    ASSERT_TRUE(WriteKeyMap());
    EXPECT_TRUE(fs::is_regular_file(TempDir() / "KeyMap.ini.bak" / "inside"));
    EXPECT_EQ(ReadBytes(file), FormatKeyMap());
}

}  // namespace
