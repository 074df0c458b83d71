// `datagen talk`: the talk scripts get one byte-order mark, and a script that does not
// compile or uses a character the talk fonts lack stops the command with its place.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/files/OpenFile.h"
#include "engine/files/SyncReadFile.h"
#include "engine/text/CharCode.h"
#include "platform/DxFile.h"
#include "support/HeadlessTest.h"

namespace fs = std::filesystem;

namespace {

// Build tree holding the built datagen tool, the demo fonts in data/ and the game data read in
// both layouts.
const fs::path kBuild = GAME_BINARY_DIR;

// Reads the file as bytes; a file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class TalkDataTest : public HeadlessTest {
protected:
    // Creates the folders first, and writes in binary so a byte-order mark and line ends reach the
    // tool unchanged.
    void Write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Runs datagen talk over src into out (which holds the demo fonts); its exit status,
    // with what it wrote to stderr in errors.
    int RunTalk(const fs::path& src, const fs::path& out, std::string& errors) {
        // The fonts are copied into out because the glyph check takes its characters from there.
        // Overwriting lets repeated runs into the same folder succeed.
        fs::create_directories(out);
        for (const char* font : {"font_talk.mfw", "font_rubi.mfw"})
            fs::copy_file(kBuild / "data" / font, out / font, fs::copy_options::overwrite_existing);
        const fs::path log = TempDir() / "datagen.log";
        const std::string command = (kBuild / "tools/datagen/datagen").string() + " talk " + src.string() +
                                    " " + out.string() + " 2> " + log.string();
        const int status = std::system(command.c_str());
        errors = ReadAll(log);
        return status;
    }
};

TEST_F(TalkDataTest, ScriptsGetOneMarkAndFaultsNameTheirPlace) {
    const fs::path src = TempDir() / "src";
    const fs::path out = TempDir() / "out";
    // lib.lua already starts with the UTF-8 mark EF BB BF and must come out with just that one.
    // a.lua has none and must gain one, while the XML passes through unmarked.
    Write(src / "talk/script/lib.lua", "\xEF\xBB\xBF-- already marked\nx = 1\n");
    Write(src / "talk/script/scenario/a.lua", "g_ADVObject:messageNoName('\xE3\x81\x82')\n");
    Write(src / "talk/chara/a/setting.xml", "<talk/>");
    std::string errors;
    ASSERT_EQ(RunTalk(src, out, errors), 0) << errors;
    EXPECT_EQ(ReadAll(out / "talk/script/lib.lua"), "\xEF\xBB\xBF-- already marked\nx = 1\n");
    // rfind from position 0 finds the text only at the start, so this checks that the output
    // begins with the mark followed by the script.
    EXPECT_EQ(ReadAll(out / "talk/script/scenario/a.lua").rfind("\xEF\xBB\xBFg_ADVObject", 0), 0u);
    EXPECT_EQ(ReadAll(out / "talk/chara/a/setting.xml"), "<talk/>");

    const struct {
        const char* what;
        std::string script;
        std::string message;
    } cases[] = {
        {"syntax", "local a = 1\nlocal b = a //2\n", "talk/script/scenario/a.lua:2:"},
        {"glyph", "local a = 1\n-- \xF0\x9F\x8D\xA3\n",
         "talk/script/scenario/a.lua:2: U+1F363 is not in font_talk.mfw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(src / "talk/script/scenario/a.lua", c.script);
        EXPECT_NE(RunTalk(src, out, errors), 0);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

// The same four names are read through the game's file layer twice: from the build folder and from
// its "packed" subfolder. Slots 13 to 15 map folder names to .bin archives, and the second pass
// must return the bytes of the first.
TEST_F(TalkDataTest, BothLayoutsHandTheSameScriptsToTheGame) {
    const std::string names[] = {"talk/script/lib.lua", "talk/script/regData.lua",
                                 "talk/script/scenario/talk_02.lua", "talk/chara/guide/old_setting.xml"};
    std::string fromFolder[4];
    for (const char* layout : {"", "packed"}) {
        SCOPED_TRACE(layout);
        // The asserted 0 is success: mounting resolves the slots against this folder.
        ASSERT_EQ(DxSetCurrentDir(Utf8ToUtf16((kBuild / layout).string()).c_str()), 0);
        SetMountSlot(13, u"data_ps4", u"data_ps4.bin");
        SetMountSlot(14, u"data2", u"data2.bin");
        SetMountSlot(15, u"data", u"data.bin");
        MountFileSystem();
        for (int i = 0; i < 4; ++i) {
            Velmora::File::SyncReadFile file(Utf8ToUtf16(names[i]).c_str());
            ASSERT_TRUE(file.IsOpen()) << names[i];
            std::string bytes(size_t(file.GetSize()), '\0');
            bytes.resize(file.Read(bytes.data(), uint32_t(bytes.size())));
            // The first three are scripts and must reach the game with the mark; the XML is only
            // compared.
            if (i < 3) {
                EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << names[i];
            }
            // The empty layout is the first pass, whose bytes are kept for the packed pass to
            // match.
            if (*layout == 0) {
                fromFolder[i] = bytes;
            } else {
                EXPECT_TRUE(bytes == fromFolder[i]) << names[i];
            }
        }
        // Unmounted so the next pass mounts its own layout afresh.
        UnmountFileSystem();
    }
}

}  // namespace
