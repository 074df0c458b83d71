/*
 * Exercises mounting: the fixture fills slots 13 to 15 (data_ps4, data2, data), each with an
 * archive file and a folder, and MountFileSystem turns them into g_Mounts, which are searched in
 * slot order before the base folder itself. The tests read through OpenFile via ReadAll and
 * inspect g_Mounts, g_MountSlots and CMoraArchiveFileList lookups directly. Topics are shadowing
 * order, the compression list, name matching, damaged archives, names that try to leave the game
 * folder, slot freezing, pool lifetime and extension parsing. Loops that remount call
 * ResetAllState first.
 */
#include <memory>
#include <string>

#include "FileLayerFixture.h"
#include "engine/files/ArchiveFileList.h"
#include "engine/files/DecompressPool.h"
#include "engine/files/SyncReadFile.h"
#include "platform/Log.h"

using Velmora::File::IReadFile;

class MountTest : public FileLayerTest {};

TEST_F(MountTest, EarlierSlotsShadowLaterOnesAndArchivesShadowFolders) {
    // "a" in all three archives; "b" only in the two later ones; "c" only in data.bin;
    // "d" in the folders (and data2's archive); "e" only in a folder of an archive mount.
    WriteFile("data_ps4.bin", Archive({{"A.TXT", Text("ps4")}}));
    // Resolution order for a.txt: data_ps4.bin answers first, so "ps4"; b.txt is missing there and
    // comes from data2.bin.
    WriteFile("data2.bin",
              Archive({{"A.TXT", Text("two")}, {"B.TXT", Text("two")}, {"D.TXT", Text("two-archive")}}));
    WriteFile("data.bin", Archive({{"A.TXT", Text("one")}, {"B.TXT", Text("one")}, {"C.TXT", Text("one")}}));
    WriteFile("data_ps4/d.txt", Text("ps4-folder"));
    WriteFile("data2/d.txt", Text("two-folder"));
    WriteFile("data2/e.txt", Text("behind an archive"));
    WriteFile("loose.txt", Text("base"));
    MountGameFolder();

    EXPECT_EQ(ReadAll(u"a.txt"), "ps4");
    EXPECT_EQ(ReadAll(u"b.txt"), "two");
    EXPECT_EQ(ReadAll(u"c.txt"), "one");
    // An archive mount does not look into its folder.
    EXPECT_EQ(ReadAll(u"d.txt"), "two-archive");
    // e.txt exists only in the data2 folder, which data2.bin hides; data.bin lacks it and the base
    // folder has no e.txt.
    EXPECT_EQ(ReadAll(u"e.txt"), "<none>");
    // Last resort: the base folder itself.
    EXPECT_EQ(ReadAll(u"loose.txt"), "base");
    EXPECT_EQ(ReadAll(u"nothing.txt"), "<none>");
}

TEST_F(MountTest, MissingArchivesAndFoldersFallThroughToLaterSlots) {
    WriteFile("data.bin", Archive({{"IMG\\ONLY.PNG", Text("deep")}}));
    WriteFile("data2/x.txt", Text("folder two"));
    MountGameFolder();
    // All three slots are mounted even though the data_ps4 folder is absent; only slot 15 has an
    // archive file, so slots 13 and 14 are folder mounts.
    ASSERT_EQ(g_Mounts.size(), 3u);
    EXPECT_FALSE(g_Mounts[0].archive);
    EXPECT_FALSE(g_Mounts[1].archive);
    EXPECT_TRUE(g_Mounts[2].archive);
    EXPECT_EQ(ReadAll(u"img/only.png"), "deep");
    EXPECT_EQ(ReadAll(u"x.txt"), "folder two");
}

TEST_F(MountTest, ArchiveLookupIgnoresCaseAndSeparatorWhileTheCompressionListDoesNot) {
    const Bytes plain = Text("plain entry");
    const Bytes packed = Pattern(3000, 7);
    const Bytes zst = Zst(packed, 1024);
    // The archive holds a plain entry, its compressed twin and a compression list whose entry is
    // spelled exactly "img/a.png", with 3000 as the plain size and the twin's size.
    WriteFile("data.bin",
              Archive({{"IMG\\A.PNG", plain},
                       {"IMG\\A.PNG.ZST", zst},
                       {"COMPRESSION.DAT", datagen::WriteCompressionList(
                                               {{"img/a.png", 3000, static_cast<uint32_t>(zst.size())}})}}));
    MountGameFolder();
    const std::string packedText(packed.begin(), packed.end());

    // Spelled in lower case, the name matches the list entry, even with a backslash, and reads the
    // decompressed 3000 bytes. Upper-case spellings miss the list but still find the plain
    // IMG\A.PNG entry, because the archive lookup ignores case.
    EXPECT_EQ(ReadAll(u"img/a.png"), packedText);
    EXPECT_EQ(ReadAll(u"img\\a.png"), packedText);
    EXPECT_EQ(ReadAll(u"IMG/A.PNG"), "plain entry");
    EXPECT_EQ(ReadAll(u"Img\\A.png"), "plain entry");

    // An absolute name inside the game folder is looked up by its relative part.
    const std::u16string absolute = DxPathFromUtf8(Path("img/a.png"));
    // The absolute path of img/a.png under the game folder resolves like the relative name and
    // gives the decompressed bytes.
    EXPECT_EQ(ReadAll(absolute.c_str()), packedText);
}

TEST_F(MountTest, CompressedFormShadowsThePlainFileOfTheSameFolderMount) {
    const Bytes packed = Pattern(70000, 3);
    const Bytes zst = Zst(packed, 16384);
    // The folder holds a stale plain copy next to the .zst file, and the list names stage/1_1.dsm
    // twice. The second entry claims sizes of 1; reading 70000 bytes shows the first entry is used
    // and the .zst file wins over the plain one.
    WriteFile("data/stage/1_1.dsm", Text("stale plain copy"));
    WriteFile("data/stage/1_1.dsm.zst", zst);
    WriteFile("data/compression.dat",
              datagen::WriteCompressionList(
                  {{"stage/1_1.dsm", 70000, static_cast<uint32_t>(zst.size())}, {"stage/1_1.dsm", 1, 1}}));
    MountGameFolder();
    // The backslash in the name still matches the list entry written with '/'.
    Velmora::File::SyncReadFile f(u"stage\\1_1.dsm");
    ASSERT_TRUE(f.IsOpen());
    EXPECT_EQ(f.GetSize(), 70000);
    Bytes got(70000);
    EXPECT_EQ(f.Read(got.data(), 70000), 70000u);
    EXPECT_EQ(got, packed);
}

TEST_F(MountTest, StoredNamesWithHighBytesNeverMatch) {
    std::string high = "CAF";
    // The stored name is "CAF" followed by one byte at or above 0x80.
    high.push_back(static_cast<char>(0xC9));
    WriteFile("data.bin", Archive({{high, Text("x")}, {"PLAIN", Text("y")}}));
    MountGameFolder();
    ASSERT_TRUE(g_Mounts.back().archive);
    const CMoraArchiveFileList& list = *g_Mounts.back().archive;
    // The Latin-1 reading, its lower case, and the sign-extended unit all miss.
    for (const std::u16string& name :
         {std::u16string(u"CAF\u00C9"), std::u16string(u"caf\u00E9"), std::u16string(u"CAF\uFFC9")}) {
        // Both the normal and the linear lookup miss all three spellings.
        EXPECT_EQ(list.Find(name), -1);
        EXPECT_EQ(list.FindLinear(name), -1);
    }
    // Stored upper-case "PLAIN" is the second entry, at index 1, and is found by lower-case
    // "plain".
    EXPECT_EQ(list.Find(u"plain"), 1);
    // A 7-unit name with an embedded NUL after "PLAIN" does not match, so the comparison uses the
    // full length and does not stop at the NUL.
    EXPECT_EQ(list.Find(std::u16string(u"PLAIN\0X", 7)), -1);
}

TEST_F(MountTest, DuplicateArchiveNamesResolveToTheFirstEntryInBothLookups) {
    std::vector<std::pair<std::string, Bytes>> files;
    // 50 entries cycle through the names F0 to F19, so entry i (for i < 20) is the first of each
    // duplicate; F3 also appears at 23 and 43, yet reads "3".
    for (int i = 0; i < 50; ++i) files.push_back({"F" + std::to_string(i % 20), Text(std::to_string(i))});
    WriteFile("data.bin", Archive(files));
    MountGameFolder();
    const CMoraArchiveFileList& list = *g_Mounts.back().archive;
    for (int i = 0; i < 20; ++i) {
        const std::u16string name = DxPathFromUtf8("f" + std::to_string(i));
        EXPECT_EQ(list.Find(name), i);
        EXPECT_EQ(list.FindLinear(name), i);
    }
    EXPECT_EQ(ReadAll(u"f3"), "3");
}

TEST_F(MountTest, DamagedArchivesFallBackToTheFolder) {
    Bytes good = Archive({{"A.TXT", Text("archive")}});
    Bytes badMagic = good;
    badMagic[0] = 'X';
    Bytes shortTable = good;
    // The damaged copies assume this layout: an 8-byte header with the entry count in bytes 4 to
    // 7, then entries whose name fills 72 bytes from offset 8 and whose size sits at 8 + 76.
    // Keeping 40 bytes after the header truncates the first entry.
    shortTable.resize(8 + 40);
    Bytes hugeCount = good;
    hugeCount[4] = hugeCount[5] = hugeCount[6] = hugeCount[7] = 0xFF;
    Bytes unterminated = good;
    std::fill(unterminated.begin() + 8, unterminated.begin() + 8 + 72, 'A');
    Bytes pastEnd = good;
    pastEnd[8 + 76] = 0xF0;  // size of the entry far beyond the file

    const std::pair<const char*, Bytes> cases[] = {
        {"bad magic", badMagic},         {"short table", shortTable},
        {"huge count", hugeCount},       {"name not terminated", unterminated},
        {"entry past the end", pastEnd}, {"empty file", Bytes()}};
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // State is reset so that each damaged data.bin is mounted afresh rather than reusing the
        // previous mount.
        ResetAllState();
        WriteFile("data.bin", bytes);
        WriteFile("data/a.txt", Text("folder"));
        MountGameFolder();
        ASSERT_EQ(g_Mounts.size(), 3u);
        // Each damaged form leaves slot 15 without an archive, and a.txt then comes from the data
        // folder.
        EXPECT_FALSE(g_Mounts[2].archive);
        EXPECT_EQ(ReadAll(u"a.txt"), "folder");
    }
}

TEST_F(MountTest, NamesCannotLeaveTheGameFolder) {
    WriteFile("game/data/a.txt", Text("inside"));
    WriteFile("secret.txt", Text("outside"));
    WriteFile("game2/b.txt", Text("sibling"));
    // The game folder is a subfolder here, so secret.txt and game2 lie outside it while still
    // under the temporary folder.
    ASSERT_EQ(DxSetCurrentDir(DxPathFromUtf8(Path("game")).c_str()), 0);
    SetMountSlot(15, u"data", u"data.bin");
    MountFileSystem();

    std::vector<std::string> warnings;
    // Warnings are collected through a log sink; at least 6 are expected for the 7 refused names,
    // and the previous sink is restored at 415.
    auto previous = SetLogSink([&](eLogLevel, const std::string& text) { warnings.push_back(text); });
    const std::u16string outside = DxPathFromUtf8(Path("secret.txt"));
    const std::u16string sibling = DxPathFromUtf8(Path("game2/b.txt"));
    // "data/../a.txt" is refused even though it would resolve to data/a.txt inside the folder, so
    // any parent segment is rejected, not only escaping ones. Absolute paths outside the folder
    // and drive-letter paths are refused too.
    for (const std::u16string& name :
         {std::u16string(u"../secret.txt"), std::u16string(u"data\\..\\..\\secret.txt"),
          std::u16string(u"data/../a.txt"), outside, sibling, std::u16string(u"/etc/passwd"),
          std::u16string(u"C:\\secret.txt")}) {
        EXPECT_EQ(ReadAll(name.c_str()), "<none>") << DxPathToUtf8(name);
    }
    SetLogSink(previous);
    EXPECT_GE(warnings.size(), 6u);

    // Dots that are not a parent segment are ordinary names.
    WriteFile("game/data/..x/a..b.txt", Text("dots"));
    // "..x" and "a..b.txt" contain dots but no ".." segment, so they resolve normally inside the
    // data folder.
    EXPECT_EQ(ReadAll(u"..x/a..b.txt"), "dots");
    EXPECT_EQ(ReadAll(u"a.txt"), "inside");
}

TEST_F(MountTest, LastResortOpenStaysInTheBaseFolderWhenTheCurrentFolderMoves) {
    WriteFile("game/readme.txt", Text("base"));
    WriteFile("elsewhere/readme.txt", Text("elsewhere"));
    ASSERT_EQ(DxSetCurrentDir(DxPathFromUtf8(Path("game")).c_str()), 0);
    // The base folder is taken when MountFileSystem runs; changing the current folder afterwards
    // does not move last-resort opens.
    MountFileSystem();
    ASSERT_EQ(DxSetCurrentDir(DxPathFromUtf8(Path("elsewhere")).c_str()), 0);
    EXPECT_EQ(ReadAll(u"readme.txt"), "base");
}

TEST_F(MountTest, SlotsAreFixedOnceMountedAndUnmountStopsThePool) {
    // SetMountSlot turns backslashes into '/' and gives the folder a trailing '/', but not the
    // archive path; an empty folder stays empty.
    SetMountSlot(3, u"folder\\sub", u"sub\\arch.bin");
    EXPECT_EQ(g_MountSlots[3].folder, u"folder/sub/");
    EXPECT_EQ(g_MountSlots[3].archive, u"sub/arch.bin");
    SetMountSlot(4, u"", u"");
    EXPECT_TRUE(g_MountSlots[4].folder.empty());

    // The decompression pool exists only after mounting, and it has 7 workers here.
    EXPECT_FALSE(GetDecompressPool());
    MountGameFolder();
    auto pool = GetDecompressPool();
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->WorkerCount(), 7u);
    // The test drops its own pool reference before the checks that follow.
    pool.reset();
    // After mounting, SetMountSlot no longer changes a slot: slot 13 keeps "data_ps4/".
    SetMountSlot(13, u"other", u"other.bin");
    EXPECT_EQ(g_MountSlots[13].folder, u"data_ps4/");

    // Unmount clears the mounts, the base folder and the pool, but the slot settings stay.
    UnmountFileSystem();
    EXPECT_FALSE(GetDecompressPool());
    EXPECT_TRUE(g_Mounts.empty());
    EXPECT_TRUE(g_BaseDirectory.empty());
    EXPECT_EQ(g_MountSlots[13].folder, u"data_ps4/");
}

TEST_F(MountTest, FileExtension) {
    const struct {
        const char16_t* path;
        const char16_t* ext;
    } cases[] = {{u"se/a.wav", u".wav"}, {u"a.b\\c", nullptr}, {u"dir.x/file", nullptr},
                 {u"x.tar.gz", u".gz"},  {u"noext", nullptr},  {u"dir/.hidden", u".hidden"},
                 {u"a\\b.c/d.e", u".e"}, {u"", nullptr}};
    // Only the last path segment counts, with either '/' or '\\' as the separator. "a.b\\c" and
    // "dir.x/file" have no extension, a leading dot gives ".hidden", "x.tar.gz" gives only ".gz",
    // and an empty or null path gives null.
    for (const auto& c : cases) {
        const char16_t* got = GetFileExtension(c.path);
        if (!c.ext) {
            EXPECT_EQ(got, nullptr) << DxPathToUtf8(c.path);
        } else {
            ASSERT_NE(got, nullptr) << DxPathToUtf8(c.path);
            EXPECT_EQ(std::u16string(got), c.ext);
        }
    }
    EXPECT_EQ(GetFileExtension(nullptr), nullptr);
}
