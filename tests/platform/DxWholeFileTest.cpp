#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/DxFilePath.h"
#include "platform/DxRaw.h"
#include "platform/DxSystem.h"
#include "support/HeadlessTest.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class DxWholeFileTest : public HeadlessTest {
protected:
    std::u16string GamePath(const fs::path& path) { return DxPathFromUtf8(path.string()); }
};

TEST_F(DxWholeFileTest, AtomicWriteNeverFollowsLinksOutOfItsFolder) {
    const fs::path save = TempDir() / "save";
    const fs::path outside = TempDir() / "outside";
    fs::create_directories(save);
    fs::create_directories(outside);
    WriteBytes(outside / "victim", "keep me");
    WriteBytes(outside / "other", "keep me too");
    // Links planted at the old temporary name and at the target itself.
    fs::create_symlink(outside / "victim", save / "KeyMap.ini.tmp");
    fs::create_symlink(outside / "other", save / "KeyMap.ini");

    ASSERT_TRUE(DxWriteFileAtomic(GamePath(save / "KeyMap.ini"), "new", 3));
    EXPECT_EQ(ReadBytes(outside / "victim"), "keep me");
    EXPECT_EQ(ReadBytes(outside / "other"), "keep me too");
    EXPECT_FALSE(fs::is_symlink(save / "KeyMap.ini"));
    EXPECT_EQ(ReadBytes(save / "KeyMap.ini"), "new");
    // No temporary file is left behind; the planted link is left as it was.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(save)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 2);
}

TEST_F(DxWholeFileTest, AtomicWriteReplacesTheFileWholeAndFailsCleanlyWithoutItsFolder) {
    const fs::path file = TempDir() / "save.dat";
    WriteBytes(file, std::string(100, 'a'));
    const std::string text(5000, 'b');
    ASSERT_TRUE(DxWriteFileAtomic(GamePath(file), text.data(), text.size()));
    EXPECT_EQ(ReadBytes(file), text);
    ASSERT_TRUE(DxWriteFileAtomic(GamePath(file), nullptr, 0));
    EXPECT_EQ(ReadBytes(file), "");
    EXPECT_FALSE(DxWriteFileAtomic(GamePath(TempDir() / "missing" / "save.dat"), "x", 1));
}

// A named pipe (or any file that is not a regular file) where a data file belongs reads as
// missing at once instead of waiting for a writer.
TEST_F(DxWholeFileTest, SpecialFilesReadAsMissingWithoutBlocking) {
    const fs::path fifo = TempDir() / "font.mfw";
    ASSERT_EQ(std::system(("mkfifo '" + fifo.string() + "'").c_str()), 0);
    ASSERT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    EXPECT_EQ(DxRawOpen(GamePath(fifo).c_str(), 0, 1, 0), nullptr);
    std::string out;
    EXPECT_FALSE(DxReadWholeFile(GamePath(fifo), out, 100));
    EXPECT_EQ(DxReadFileStart(GamePath(fifo), out, 100), eDxFileRead::Unreadable);
    EXPECT_EQ(DxReadFileStart(GamePath(TempDir() / "absent"), out, 100), eDxFileRead::Missing);
}

TEST_F(DxWholeFileTest, FileStartIsCutAtTheLimitWhileWholeReadsRefuseLongerFiles) {
    const fs::path file = TempDir() / "KeyMap.ini";
    WriteBytes(file, "0123456789");
    std::string out;
    EXPECT_EQ(DxReadFileStart(GamePath(file), out, 4), eDxFileRead::Read);
    EXPECT_EQ(out, "0123");
    EXPECT_FALSE(DxReadWholeFile(GamePath(file), out, 4));
    EXPECT_TRUE(DxReadWholeFile(GamePath(file), out, 10));
    EXPECT_EQ(out, "0123456789");
}

// Folder names from legacy code pages are not UTF-8; they must reach the OS unchanged.
TEST_F(DxWholeFileTest, PathsThatAreNotUtf8RoundTripByteForByte) {
    const std::string names[] = {
        "/games/caf\xe9/save/",             // Latin-1
        "/games/\x83\x51\x81\x5B\x83\x80",  // Shift-JIS
        "/x/\xed\xa0\x80/\xc0\xaf/\xf8",    // an encoded surrogate, an overlong '/', a stray lead byte
        "/x/\xe6\x97\xa5\xe6\x9c\xac\xe2",  // valid text cut in the middle of a character
        "/ok/\xe3\x81\x82/\xf0\x9f\x98\x80",
    };
    for (const auto& name : names) {
        const std::u16string game = DxPathFromUtf8(name);
        EXPECT_EQ(DxPathToUtf8(game), name);
        EXPECT_EQ(game.find(u'\xFFFD'), std::u16string::npos);
    }
    EXPECT_EQ(DxPathFromUtf8("/ok/\xe3\x81\x82"), u"/ok/\u3042");

    const fs::path folder = TempDir() / "caf\xe9";
    const std::u16string file = DxPathFromUtf8(folder.string()) + u"\\KeyMap.ini";
    ASSERT_TRUE(DxCreateDirectory(DxPathFromUtf8(folder.string())));
    ASSERT_TRUE(DxWriteFileAtomic(file, "k", 1));
    EXPECT_EQ(ReadBytes(folder / "KeyMap.ini"), "k");
    EXPECT_TRUE(DxFileExists(file));
}

}  // namespace
