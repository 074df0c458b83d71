/*
 * Holds every kind of IReadFile the file layer hands out to one shared set of expectations built
 * over the same 10 bytes, then covers details specific to each kind. Make builds a memory reader,
 * a loose-file reader on a raw stream, an archive entry from OpenFile, a SyncReadFile by name, and
 * a zstd reader over in-memory compressed bytes. Further tests cover closed readers, zstd sizes
 * and seeks answered without reading compressed data, archive entries that stay within their
 * bounds, and raw streams with 64-bit offsets.
 */
#include <functional>
#include <memory>
#include <string>

#include "engine/files/ArchiveFileList.h"
#include "engine/files/MemoryReadFile.h"
#include "engine/files/SyncDirectReadFile.h"
#include "engine/files/SyncReadFile.h"
#include "engine/files/SyncZStandardReadFile.h"
#include "FileLayerFixture.h"
#include "platform/DxRaw.h"
#include "platform/StateReset.h"

using Velmora::File::IReadFile;
using Velmora::File::MemoryReadFile;
using Velmora::File::SyncReadFile;
using Velmora::File::SyncZStandardReadFile;

namespace {

// Ten bytes, so valid positions run from 0 to 10.
const std::string kContent = "0123456789";

// Counts the reads that reach the compressed bytes.
class CountingReader : public MemoryReadFile {
public:
    // Holds a reference to the caller's counter, so the counter must outlive the reader.
    CountingReader(const datagen::Bytes& bytes, int& reads)
        : MemoryReadFile(bytes.data(), bytes.size()), m_reads(reads) {}
    uint32_t Read(void* buffer, uint32_t bytes) override {
        ++m_reads;
        return MemoryReadFile::Read(buffer, bytes);
    }

private:
    int& m_reads;
};

}  // namespace

class ReaderTest : public FileLayerTest {
protected:
    struct stKind {
        const char* name;
        bool clampsSeeks;  // seeks outside the data land on its edges instead of failing
    };

    // A reader over kContent of each kind the file layer hands out.
    std::unique_ptr<IReadFile> Make(const std::string& kind) {
        if (kind == "memory") return std::make_unique<MemoryReadFile>(kContent.data(), kContent.size());
        if (kind == "direct") {
            WriteFile("loose.txt", Text(kContent));
            const std::u16string path = DxPathFromUtf8(Path("loose.txt"));
            // The raw stream is opened here and handed to the reader together with its path.
            return std::make_unique<Velmora::File::SyncDirectReadFile>(DxRawOpen(path.c_str(), 0, 1, 0),
                                                                       path);
        }
        if (kind == "archive") {
            // Neighbours on both sides: an entry reader must never reach them.
            WriteFile(
                "data.bin",
                Archive({{"BEFORE", Text("AAAA")}, {"ENTRY.TXT", Text(kContent)}, {"AFTER", Text("BBBB")}}));
            MountGameFolder();
            // OpenFile returns a raw pointer; the unique_ptr takes ownership of it.
            return std::unique_ptr<IReadFile>(OpenFile(u"entry.txt"));
        }
        if (kind == "sync") {
            WriteFile("data.bin", Archive({{"ENTRY.TXT", Text(kContent)}}));
            MountGameFolder();
            return std::make_unique<SyncReadFile>(u"entry.txt");
        }
        if (kind == "zstd") {
            // A frame size of 4 makes even these 10 bytes compress into more than one frame.
            m_zst = Zst(Text(kContent), 4);
            return std::make_unique<SyncZStandardReadFile>(new MemoryReadFile(m_zst.data(), m_zst.size()),
                                                           kContent.size(), m_zst.size(), u"x.zst");
        }
        // An unknown kind gives null, which fails the ASSERT in the caller.
        return nullptr;
    }

    Bytes m_zst;
};

TEST_F(ReaderTest, EveryReaderKeepsTheCommonSemantics) {
    const stKind kinds[] = {
        {"memory", true}, {"direct", false}, {"archive", true}, {"sync", true}, {"zstd", true}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Reset between kinds, because the archive and sync kinds mount the folder again.
        ResetAllState();
        auto f = Make(kind.name);
        ASSERT_TRUE(f && f->IsOpen());
        EXPECT_TRUE(f->IsReady());
        EXPECT_EQ(f->GetSize(), 10);

        // Reading exactly to the end is not a short read; the next read is.
        char buf[32] = {};
        // Reading exactly 10 bytes leaves Eof false; only the following read, which returns 0,
        // sets it, and a successful seek clears it.
        EXPECT_EQ(f->Read(buf, 10), 10u);
        EXPECT_EQ(std::string(buf, 10), kContent);
        EXPECT_FALSE(f->IsEof());
        EXPECT_EQ(f->Read(buf, 1), 0u);
        EXPECT_TRUE(f->IsEof());
        EXPECT_TRUE(f->Seek(0, 0));
        EXPECT_FALSE(f->IsEof());

        // A read past the end gives what remains.
        EXPECT_TRUE(f->Seek(-3, 2));
        EXPECT_EQ(f->Tell(), 7);
        EXPECT_EQ(f->Read(buf, 8), 3u);
        EXPECT_EQ(std::string(buf, 3), "789");
        EXPECT_TRUE(f->IsEof());

        // Origin 3 is refused but still clears the flag.
        EXPECT_FALSE(f->Seek(0, 3));
        EXPECT_FALSE(f->IsEof());

        // GetSize keeps the position.
        EXPECT_TRUE(f->Seek(4, 0));
        EXPECT_EQ(f->GetSize(), 10);
        EXPECT_EQ(f->Tell(), 4);
        // Origin 1 is the current position: 4 + 2 = 6, giving "67".
        EXPECT_TRUE(f->Seek(2, 1));
        EXPECT_EQ(f->Read(buf, 2), 2u);
        EXPECT_EQ(std::string(buf, 2), "67");

        if (kind.clampsSeeks) {
            // Readers that clamp put -5 from the start at 0 and 10 past the end at 10. INT64_MIN
            // and INT64_MAX relative offsets clamp to 0 and 10 without overflowing. The loose-file
            // reader refuses a negative position instead.
            EXPECT_TRUE(f->Seek(-5, 0));
            EXPECT_EQ(f->Tell(), 0);
            EXPECT_EQ(f->Read(buf, 1), 1u);
            EXPECT_EQ(buf[0], '0');
            EXPECT_TRUE(f->Seek(10, 2));
            EXPECT_EQ(f->Tell(), 10);
            EXPECT_EQ(f->Read(buf, 4), 0u);
            EXPECT_TRUE(f->Seek(INT64_MIN, 1));
            EXPECT_EQ(f->Tell(), 0);
            EXPECT_TRUE(f->Seek(INT64_MAX, 1));
            EXPECT_EQ(f->Tell(), 10);
        } else {
            EXPECT_FALSE(f->Seek(-5, 0));
        }
    }
}

TEST_F(ReaderTest, ClosedReadersAreHarmless) {
    // An empty name gives a closed reader; GetSize is asked twice to show that the failure result
    // does not change.
    SyncReadFile empty(u"");
    EXPECT_FALSE(empty.IsOpen());
    EXPECT_FALSE(empty.IsReady());
    EXPECT_EQ(empty.GetSize(), -1);
    EXPECT_EQ(empty.GetSize(), -1);
    EXPECT_EQ(empty.Tell(), -1);
    char buf[4];
    EXPECT_EQ(empty.Read(buf, 4), 0u);
    EXPECT_FALSE(empty.Seek(0, 0));
    EXPECT_FALSE(empty.IsEof());

    SyncReadFile missing(u"no/such/file.png");
    EXPECT_FALSE(missing.IsOpen());
    // The requested name is kept even though the open failed.
    EXPECT_EQ(std::u16string(missing.GetName()), u"no/such/file.png");

    // A null data pointer makes the reader closed even with size 10, yet it still reports itself
    // as a memory file.
    MemoryReadFile null(nullptr, 10);
    EXPECT_FALSE(null.IsOpen());
    EXPECT_EQ(null.Read(buf, 4), 0u);
    EXPECT_FALSE(null.Seek(0, 0));
    EXPECT_FALSE(null.IsEof());
    EXPECT_TRUE(null.IsMemoryFile());
}

TEST_F(ReaderTest, ZStandardReaderAnswersSizeAndSeekBeforeDecompressing) {
    const Bytes source = Pattern(5000);
    const Bytes zst = Zst(source, 1000);
    int reads = 0;
    // The reader is given the plain size of 5000 and the compressed size up front. That is why
    // GetSize and a seek to 5000 - 100 = 4900 need no read of the compressed bytes (reads stays
    // 0).
    SyncZStandardReadFile f(new CountingReader(zst, reads), source.size(), zst.size(), u"a.png.zst");
    EXPECT_TRUE(f.IsOpen());
    EXPECT_FALSE(f.IsMemoryFile());
    EXPECT_EQ(f.GetSize(), 5000);
    EXPECT_TRUE(f.Seek(-100, 2));
    EXPECT_EQ(f.Tell(), 4900);
    EXPECT_EQ(reads, 0);

    uint8_t buf[200];
    // The first read performs exactly one underlying Read and returns the final 100 bytes.
    // Rereading from 0 after that needs no further reads.
    EXPECT_EQ(f.Read(buf, 200), 100u);
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(std::equal(buf, buf + 100, source.begin() + 4900));
    EXPECT_TRUE(f.IsOpen());
    EXPECT_TRUE(f.Seek(0, 0));
    EXPECT_EQ(f.Read(buf, 200), 200u);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(std::u16string(f.GetName()), u"a.png.zst");
}

TEST_F(ReaderTest, ArchiveEntryReaderNeverReachesItsNeighbours) {
    auto f = Make("archive");
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->IsMemoryFile());
    std::string all(64, '\0');
    // A seek 100 bytes back from position 0 clamps to the entry start instead of reaching
    // "BEFORE". A 64-byte read stops after the entry's 10 bytes, never touching "AFTER".
    EXPECT_TRUE(f->Seek(-100, 1));
    EXPECT_EQ(f->Read(all.data(), 64), 10u);
    EXPECT_EQ(all.substr(0, 10), kContent);
    // The entry reader reports the archive's path as its name, not the entry name.
    EXPECT_EQ(std::u16string(f->GetName()), DxPathFromUtf8(Path("data.bin")));
}

TEST_F(ReaderTest, RawStreamsKeep64BitOffsetsAndRefuseFolders) {
    WriteFile("small.bin", Text("abc"));
    const std::u16string path = DxPathFromUtf8(Path("small.bin"));
    DxRawStream* s = DxRawOpen(path.c_str(), 0, 1, 0);
    ASSERT_NE(s, nullptr);
    const int64_t far = (int64_t{5} << 30) + 7;  // past 4 GiB: a 32-bit offset would wrap
    // A seek past the end succeeds and Tell returns the exact offset; a read there gives 0 bytes.
    EXPECT_EQ(DxRawSeek(s, far, 0), 0);
    EXPECT_EQ(DxRawTell(s), far);
    char buf[4];
    EXPECT_EQ(DxRawRead(buf, 1, 4, s), 0u);
    // Two bytes back from the end of "abc" is position 1, so the 4-byte read returns 2. Origin 5
    // is refused with -1.
    EXPECT_EQ(DxRawSeek(s, -2, 2), 0);
    EXPECT_EQ(DxRawRead(buf, 1, 4, s), 2u);
    EXPECT_EQ(DxRawSeek(s, 0, 5), -1);
    EXPECT_EQ(DxRawClose(s), 0);

    // Game paths with '\' reach the OS as '/'; folders are not files.
    WriteFile("dir/inner.txt", Text("x"));
    // The path is built with backslashes, yet the open succeeds.
    const std::u16string backslashed = DxPathFromUtf8(TempDir().string()) + u"\\dir\\inner.txt";
    s = DxRawOpen(backslashed.c_str(), 0, 1, 0);
    EXPECT_NE(s, nullptr);
    DxRawClose(s);
    // A folder, an empty path and closing a null stream all fail.
    EXPECT_EQ(DxRawOpen(DxPathFromUtf8(Path("dir")).c_str(), 0, 1, 0), nullptr);
    EXPECT_EQ(DxRawOpen(u"", 0, 1, 0), nullptr);
    EXPECT_EQ(DxRawClose(nullptr), -1);
}
