/*
 * Checks the generated demo data. This build's datagen must remake the build's data and packed
 * trees byte for byte, and both layouts must serve the game the same file bytes. The game must
 * start headless on each layout with no error logged, the shell images must decode, and the fonts
 * must hold every listed character and every information line. Each test that mounts a layout
 * unmounts it before it ends, and the font tests clear g_FontSprites after InitFontTable and
 * loading.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/draw/ImageGroup.h"
#include "engine/files/OpenFile.h"
#include "engine/files/SyncReadFile.h"
#include "engine/resources/FontSprite.h"
#include "engine/resources/ImageGroupLoad.h"
#include "engine/text/CharCode.h"
#include "objects/Information.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxHeadless.h"
#include "platform/DxSystem.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "shell/AppMain.h"
#include "datagen/writers/FontSheets.h"
#include "support/HeadlessTest.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = GAME_BINARY_DIR;
const fs::path kSources = fs::path(GAME_SOURCE_DIR) / "data-src";

// In one read: the trees hold tens of megabytes, which a character-by-character read takes
// many seconds over in an unoptimised build.
std::string ReadAll(const fs::path& path) {
    // Reads the size first and the bytes in one read. Any failure gives "<unreadable>" instead of
    // throwing, and the result is cut to the bytes actually read.
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    std::ifstream f(path, std::ios::binary);
    if (ec || !f) return "<unreadable>";
    std::string bytes(static_cast<size_t>(size), '\0');
    f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(f.gcount()));
    return bytes;
}

std::map<std::string, std::string> Tree(const fs::path& root) {
    // Keyed by the path relative to root in generic form, with forward slashes, so two trees
    // compare name by name whatever the directory order.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out[fs::relative(e.path(), root).generic_string()] = ReadAll(e.path());
    return out;
}

class DemoDataTest : public HeadlessTest {
protected:
    // Mounts a layout the way start-up does, with layoutDir as the executable's folder.
    void MountLayout(const fs::path& layoutDir) {
        // Mounting resolves against the current directory, so it must point at the layout before
        // slots 13 to 15 are set and MountFileSystem runs.
        ASSERT_EQ(DxSetCurrentDir(Utf8ToUtf16(layoutDir.string()).c_str()), 0);
        SetMountSlot(13, u"data_ps4", u"data_ps4.bin");
        SetMountSlot(14, u"data2", u"data2.bin");
        SetMountSlot(15, u"data", u"data.bin");
        MountFileSystem();
    }
    std::string ReadGameFile(const std::string& name) {
        Velmora::File::SyncReadFile file(Utf8ToUtf16(name).c_str());
        // "<missing>" stands in for a file the mount cannot open; the result is cut to the bytes
        // Read returns.
        if (!file.IsOpen()) return "<missing>";
        std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
        const uint32_t got = file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
        bytes.resize(got);
        return bytes;
    }
};

// The build's data come from an optimised datagen (scripts/build.sh); this build's own, with
// its sanitizers, must make the same bytes.
TEST_F(DemoDataTest, GeneratingAgainGivesByteIdenticalTrees) {
    const fs::path out = TempDir() / "again";
    const std::string command = (kBuild / "tools/datagen/datagen").string() + " all " + kSources.string() +
                                " " + out.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* layout : {"data", "packed"}) {
        const auto built = Tree(kBuild / layout);
        const auto again = Tree(out / layout);
        // Comparing sizes first makes a file present in only one tree fail, which the name-by-name
        // loop alone would miss for extra files in again.
        ASSERT_EQ(built.size(), again.size()) << layout;
        for (const auto& [name, bytes] : built) {
            auto it = again.find(name);
            ASSERT_NE(it, again.end()) << name;
            // EXPECT_TRUE on the comparison reports only the differing name, not the files' bytes.
            EXPECT_TRUE(it->second == bytes) << name << " differs";
        }
    }
}

TEST_F(DemoDataTest, BothLayoutsGiveTheGameTheSameBytes) {
    // The names the packed layout moves around (overridden, compressed) and a few plain ones.
    const std::vector<std::string> names = {"img/system/loading.png",
                                            "SE/titlefocus.wav",
                                            "font_rubi.mfw",
                                            "font.mfw",
                                            "img/system/wipe.png",
                                            "BGM/title.ogg",
                                            "voice/pm_act_change.wav",
                                            "img/addeffect.png",
                                            "font_00.tga",
                                            "SE/1UP.wav",
                                            "img\\system\\config.png"};
    std::map<std::string, std::string> fromFolder;
    MountLayout(kBuild);
    for (const auto& n : names) fromFolder[n] = ReadGameFile(n);
    // The folder layout is unmounted before the packed one is mounted, so each read comes from one
    // layout only.
    UnmountFileSystem();

    MountLayout(kBuild / "packed");
    for (const auto& n : names) {
        const std::string packed = ReadGameFile(n);
        // Without this check, a file missing from both layouts would compare equal as "<missing>"
        // twice.
        EXPECT_NE(packed, "<missing>") << n;
        EXPECT_TRUE(packed == fromFolder[n]) << n << " differs between the layouts";
    }
    UnmountFileSystem();
}

TEST_F(DemoDataTest, GameStartsOnEachLayoutWithoutErrors) {
    for (const char* layout : {"data", "packed"}) {
        // State is reset for each layout because RunApplication runs the whole game in this
        // process.
        ResetAllState();
        const fs::path folder = TempDir() / layout;
        fs::create_directories(folder);
        if (std::string(layout) == "data") {
            // The data layout links the whole data folder; the packed layout links each entry of
            // packed beside the module path.
            fs::create_directory_symlink(kBuild / "data", folder / "data");
        } else {
            for (const auto& e : fs::directory_iterator(kBuild / "packed"))
                fs::create_symlink(e.path(), folder / e.path().filename());
        }
        // The module path names a file inside folder, so start-up finds the layout's files next to
        // it.
        DxOverrideModulePath(Utf8ToUtf16((folder / "game").string()));
        std::vector<std::string> errors;
        // The sink collects only error lines, and the previous sink is put back after the run.
        auto previous = SetLogSink([&](eLogLevel level, const std::string& text) {
            if (level == eLogLevel::Error) errors.push_back(text);
        });
        DxHeadlessCloseWindowAfter(3);
        EXPECT_EQ(RunApplication({}, eDxBackend::Headless), 0) << layout;
        SetLogSink(previous);
        EXPECT_TRUE(errors.empty()) << layout << ": " << (errors.empty() ? "" : errors.front());
        // With the window closed after 3, exactly 2 presents are expected.
        EXPECT_EQ(DxHeadlessPresentCount(), 2) << layout;
    }
}

TEST_F(DemoDataTest, ShellImagesDecodeAndFontsHoldEveryCharacter) {
    // The library must be initialised before the images and fonts are loaded.
    ASSERT_EQ(DxInitLibrary(), 0);
    MountLayout(kBuild);
    const char16_t* const images[] = {u"img/system/loading.png", u"img/system/wipe.png", u"img/addeffect.png",
                                      u"img/system/title_set.png", u"img/dot/player.png"};
    for (const char16_t* image : images) {
        ImageGroup group;
        EXPECT_TRUE(LoadImageGroup(image, &group, 0, 1)) << Utf16ToUtf8(image);
        ReleaseImageGroup(&group);
    }

    std::string extra = ReadAll(kSources / "font-chars.txt");
    // The first line of font-chars.txt is dropped. If there is no newline, find gives npos and
    // npos + 1 is 0, so the whole text is kept.
    extra = extra.substr(extra.find('\n') + 1);
    std::vector<uint32_t> wanted = datagen::CodePointsFromUtf8(extra);
    for (uint32_t cp : {0x41u, 0x7Eu, 0xFF76u, 0x3042u, 0x6F22u, 0x2015u}) wanted.push_back(cp);

    const char16_t* const fonts[] = {u"font.mfw", u"font_shortm.mfw", u"font_talk.mfw", u"font_rubi.mfw"};
    Velmora::InitFontTable();
    // InitFontTable prepares g_FontSprites, and each of the four fonts loads into its own slot, 0
    // to 3.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Velmora::LoadFontSprite(fonts[i], Velmora::g_FontSprites[i])) << Utf16ToUtf8(fonts[i]);
        for (uint32_t cp : wanted) {
            // Line breaks in the character list are not glyphs and are skipped.
            if (cp == '\n' || cp == '\r') continue;
            const char16_t unit[2] = {static_cast<char16_t>(cp), 0};
            EXPECT_TRUE(Velmora::g_FontSprites[i]->GetGlyphOffsets(unit, nullptr, nullptr, nullptr))
                << Utf16ToUtf8(fonts[i]) << " lacks U+" << std::hex << cp;
        }
    }
    // The loaded sprites are cleared before the file system is unmounted.
    Velmora::g_FontSprites.clear();
    UnmountFileSystem();
}

TEST_F(DemoDataTest, ConversationLinesAreAllInTheBannerFont) {
    ASSERT_EQ(DxInitLibrary(), 0);
    MountLayout(kBuild);
    Velmora::InitFontTable();
    // font_shortm.mfw goes into slot 1, the same slot the previous test uses for it.
    ASSERT_TRUE(Velmora::LoadFontSprite(u"font_shortm.mfw", Velmora::g_FontSprites[1]));
    ASSERT_GT(InformationLineCount(), 0);
    for (int i = 0; i < InformationLineCount(); ++i) {
        const std::u16string line = InformationLine(i);
        // Each UTF-16 unit of every information line is looked up alone; a line must hold at least
        // one unit's worth of lines overall, as checked above.
        for (char16_t unit : line) {
            const char16_t one[2] = {unit, 0};
            EXPECT_TRUE(Velmora::g_FontSprites[1]->GetGlyphOffsets(one, nullptr, nullptr, nullptr))
                << "line " << i << " lacks U+" << std::hex << static_cast<int>(unit);
        }
    }
    Velmora::g_FontSprites.clear();
    UnmountFileSystem();
}

}  // namespace
