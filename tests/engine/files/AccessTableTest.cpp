/*
 * Checks the handle functions (DxFileHandle*), the access table the file layer installs, and
 * CReadFile on top of them, all reading through the mounts of a temporary game folder. Each test
 * writes an archive or loose file, mounts it through the fixture, then pins the return
 * conventions: 0 for success, -1 for a failed open, seek, size or unknown handle, and 0 bytes for
 * reads that cannot happen.
 */
#include <memory>
#include <string>

#include "FileLayerFixture.h"
#include "engine/files/CReadFile.h"

class AccessTableTest : public FileLayerTest {};

TEST_F(AccessTableTest, HandleReadsGoThroughTheMounts) {
    // The archive stores the name upper-case with a backslash, while the open below uses lower
    // case and '/'; the handle open still finds the 30-byte entry.
    WriteFile("data.bin", Archive({{"FONT\\A.MFW", Text("012345678901234567890123456789")}}));
    MountGameFolder();

    const int h = DxFileHandleOpen(u"font/a.mfw", 0);
    ASSERT_GE(h, 1);
    EXPECT_EQ(DxGetFileSizeByPath(u"font\\A.mfw"), 30);
    char buf[64];
    EXPECT_EQ(DxFileHandleRead(buf, 8, h), 8u);
    EXPECT_EQ(DxFileHandleTell(h), 8);
    EXPECT_EQ(DxFileHandleEof(h), 0);
    // After seeking to absolute offset 28, only 2 of the 30 bytes remain, so the 8-byte read
    // returns 2 and Eof then reports 1.
    EXPECT_EQ(DxFileHandleSeek(h, 28, 0), 0);
    EXPECT_EQ(DxFileHandleRead(buf, 8, h), 2u);
    EXPECT_EQ(DxFileHandleEof(h), 1);
    EXPECT_EQ(DxFileHandleClose(h), 0);
    // Closing an already closed handle returns -1, and reading from it returns 0 bytes.
    EXPECT_EQ(DxFileHandleClose(h), -1);
    EXPECT_EQ(DxFileHandleRead(buf, 8, h), 0u);
    EXPECT_EQ(DxFileHandleOpen(u"font/missing.mfw", 0), -1);
    EXPECT_EQ(DxGetFileSizeByPath(u"font/missing.mfw"), -1);
}

TEST_F(AccessTableTest, TableEntriesFollowTheReaders) {
    WriteFile("data.bin", Archive({{"T.BIN", Bytes(30, 7)}}));
    MountGameFolder();
    const stDxFileAccessTable& t = FileAccessTable();

    void* h = t.Open(u"t.bin", 0, 1, 0);
    ASSERT_NE(h, nullptr);
    uint8_t buf[40];
    EXPECT_EQ(t.Read(buf, 4, 10, h), 7u);  // 30 bytes delivered, whole elements of 4
    // After that short read, the table's Eof answers -1 rather than the 1 that DxFileHandleEof
    // gave; a seek brings it back to 0.
    EXPECT_EQ(t.Eof(h), -1);
    EXPECT_EQ(t.Seek(h, 5, 0), 0);
    EXPECT_EQ(t.Eof(h), 0);
    EXPECT_EQ(t.Tell(h), 5);
    // An element size of 0 gives 0 elements even though 10 are asked for.
    EXPECT_EQ(t.Read(buf, 0, 10, h), 0u);
    EXPECT_EQ(t.Seek(h, 0, 3), -1);
    EXPECT_EQ(t.Close(h), 0);

    EXPECT_EQ(t.Open(u"missing.bin", 0, 1, 0), nullptr);
    // A null handle fails in every entry, except Close, which returns 0.
    EXPECT_EQ(t.Tell(nullptr), -1);
    EXPECT_EQ(t.Seek(nullptr, 0, 0), -1);
    EXPECT_EQ(t.Read(buf, 1, 1, nullptr), 0u);
    EXPECT_EQ(t.Eof(nullptr), -1);
    EXPECT_EQ(t.Close(nullptr), 0);
    EXPECT_EQ(t.IdleCheck(), 1);
    EXPECT_EQ(t.GetDirSized, nullptr);
    EXPECT_EQ(t.FindFirst(u"*", nullptr), -1);

    // Without the layer's table the handles see plain files only.
    ASSERT_EQ(DxSetFileAccessTable(nullptr), 0);
    // t.bin exists only inside data.bin, so with no table its size lookup fails; reinstalling the
    // same table at 61 makes it 30 again.
    EXPECT_EQ(DxGetFileSizeByPath(u"t.bin"), -1);
    ASSERT_EQ(DxSetFileAccessTable(&t), 0);
    EXPECT_EQ(DxGetFileSizeByPath(u"t.bin"), 30);
}

TEST_F(AccessTableTest, CReadFileUsesTheHandles) {
    WriteFile("data/font/b.mfw", Text("abcdefghij"));
    MountGameFolder();
    Velmora::CReadFile f(u"font/b.mfw");
    ASSERT_TRUE(f.IsOpen());
    EXPECT_TRUE(f.IsReady());
    EXPECT_EQ(f.GetSize(), 10);
    char buf[16];
    EXPECT_EQ(f.Read(buf, 4), 4u);
    // Seek(2, true) moves relative to the position: 4 + 2 = 6, so the 16-byte read gets the last 4
    // bytes, "ghij"; Seek(1, false) is absolute.
    EXPECT_TRUE(f.Seek(2, true));
    EXPECT_EQ(f.Tell(), 6);
    EXPECT_EQ(f.Read(buf, 16), 4u);
    EXPECT_EQ(std::string(buf, 4), "ghij");
    EXPECT_TRUE(f.Seek(1, false));
    EXPECT_EQ(f.Tell(), 1);

    Velmora::CReadFile missing(u"font/none.mfw");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.GetSize(), -1);
    EXPECT_EQ(missing.Read(buf, 4), 0u);
    EXPECT_FALSE(missing.Seek(0, false));
}
