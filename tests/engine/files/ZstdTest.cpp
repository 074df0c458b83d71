#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <memory>
#include <string>

#include "FileLayerFixture.h"
#include "engine/files/CompressionList.h"
#include "engine/files/DecompressPool.h"
#include "engine/files/MemoryReadFile.h"
#include "engine/files/SyncZStandardReadFile.h"
#include "engine/files/ZstdFrames.h"
#include "platform/DxChildProcess.h"
#include "platform/Log.h"

using Velmora::File::MemoryReadFile;
using Velmora::File::SyncZStandardReadFile;

class ZstdTest : public FileLayerTest {
protected:
    // Reads a ".zst" image through the reader as OpenFile would hand it out; the error lines logged go to
    // errors.
    std::string ReadCompressed(const Bytes& zst, uint32_t listedSize,
                               std::vector<std::string>* errors = nullptr) {
        auto previous = SetLogSink([&](eLogLevel level, const std::string& text) {
            if (errors && level == eLogLevel::Error) errors->push_back(text);
        });
        SyncZStandardReadFile f(new MemoryReadFile(zst.data(), zst.size()), listedSize, zst.size(), u"f.zst");
        std::string out(listedSize + 16, '\0');
        const uint32_t n = f.Read(out.data(), out.size());
        out.resize(n);
        if (n == 0) {
            EXPECT_FALSE(f.IsOpen());
            EXPECT_EQ(f.Read(out.data(), 1), 0u);
        }
        SetLogSink(previous);
        return out;
    }
};

TEST_F(ZstdTest, TwentyFramesDecompressInFileOrderOnThePool) {
    MountGameFolder();
    const Bytes source = Pattern(20 * 50000 + 123, 11);
    const Bytes zst = Zst(source, 50000);
    EXPECT_EQ(GetZstdDecompressedSize(zst.data(), zst.size()), source.size());
    const std::string got = ReadCompressed(zst, source.size());
    EXPECT_EQ(got, std::string(source.begin(), source.end()));

    // The same without a pool (unmounted): on the calling thread.
    UnmountFileSystem();
    EXPECT_EQ(ReadCompressed(zst, source.size()), got);

    // And on explicit pools of one and seven workers.
    for (size_t workers : {1u, 7u}) {
        pzstd::ThreadPool pool(workers);
        Bytes out(source.size());
        std::string error;
        EXPECT_TRUE(DecompressZstdParallel(zst.data(), zst.size(), out.data(), out.size(), &pool, &error))
            << error;
        EXPECT_EQ(out, source);
    }
}

TEST_F(ZstdTest, DamagedFilesFailTheFirstReadWithoutThrowing) {
    MountGameFolder();
    const Bytes source = Pattern(40000, 5);
    const Bytes zst = Zst(source, 10000);
    Bytes cut = zst;
    cut.resize(cut.size() - 7);
    Bytes lastPairCut = zst;  // the last frame's declared size runs past the end
    lastPairCut.resize(zst.size() - 1);
    Bytes corrupt = zst;
    corrupt.at(corrupt.size() - 20) ^= 0xFF;
    Bytes notAPair = zst;
    notAPair[0] = 0;

    const struct {
        const char* what;
        Bytes bytes;
        uint32_t listed;
    } cases[] = {
        {"last frame cut short", cut, 40000},
        {"one byte missing", lastPairCut, 40000},
        {"frame without content size", Zst(source, 10000, true), 40000},
        {"under 12 bytes", Bytes(zst.begin(), zst.begin() + 11), 40000},
        {"empty", Bytes(), 40000},
        {"listed size larger than the frames", zst, 40001},
        {"listed size smaller than the frames", zst, 39999},
        {"corrupt frame data", corrupt, 40000},
        {"not a frame pair", notAPair, 40000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> errors;
        EXPECT_EQ(ReadCompressed(c.bytes, c.listed, &errors), "");
        EXPECT_EQ(errors.size(), 1u);
    }
}

TEST_F(ZstdTest, SizeLayoutChecks) {
    const Bytes zst = Zst(Pattern(3000), 1000);
    EXPECT_EQ(GetZstdDecompressedSize(zst.data(), zst.size()), 3000u);
    EXPECT_EQ(GetZstdDecompressedSize(zst.data(), zst.size() - 1), 0u);
    EXPECT_EQ(GetZstdDecompressedSize(zst.data(), 11), 0u);
    EXPECT_EQ(GetZstdDecompressedSize(nullptr, 0), 0u);
    Bytes trailing = zst;
    trailing.push_back(0);
    EXPECT_EQ(GetZstdDecompressedSize(trailing.data(), trailing.size()), 0u);

    // Output smaller than the frames declare.
    Bytes out(2999);
    std::string error;
    EXPECT_FALSE(DecompressZstdParallel(zst.data(), zst.size(), out.data(), out.size(), nullptr, &error));
    EXPECT_EQ(error, "Too small output buffer");
    EXPECT_FALSE(DecompressZstdParallel(zst.data(), 11, out.data(), out.size(), nullptr, &error));
    EXPECT_EQ(error, "Too small input buffer");
}

TEST_F(ZstdTest, EachPairDecodesOneFrameAndNoMore) {
    // Offset of the size field of pair index in a ".zst" image.
    const auto sizeField = [](const Bytes& zst, int index) {
        size_t pos = 0;
        for (int i = 0; i < index; ++i) {
            uint32_t size;
            std::memcpy(&size, zst.data() + pos + 8, 4);
            pos += 12 + size;
        }
        return pos + 8;
    };
    const auto resizeFrame = [&](Bytes& zst, int index, int delta) {
        const size_t field = sizeField(zst, index);
        uint32_t size;
        std::memcpy(&size, zst.data() + field, 4);
        const size_t frameEnd = field + 4 + size;
        if (delta > 0) {
            zst.insert(zst.begin() + frameEnd, static_cast<size_t>(delta), 0xAB);
        } else {
            zst.erase(zst.begin() + frameEnd + delta, zst.begin() + frameEnd);
        }
        size += delta;
        std::memcpy(zst.data() + field, &size, 4);
    };
    const Bytes source = Pattern(3000, 4);
    MountGameFolder();

    // Bytes a pair holds after its frame are left alone.
    Bytes trailing = Zst(source, 1000);
    resizeFrame(trailing, 1, 3);
    ASSERT_EQ(GetZstdDecompressedSize(trailing.data(), trailing.size()), 3000u);
    Bytes out(3000);
    std::string error;
    EXPECT_TRUE(
        DecompressZstdParallel(trailing.data(), trailing.size(), out.data(), out.size(), nullptr, &error))
        << error;
    EXPECT_EQ(out, source);

    // A frame that ends before its last block did not complete.
    Bytes cut = Zst(source, 3000);
    resizeFrame(cut, 0, -5);
    ASSERT_EQ(GetZstdDecompressedSize(cut.data(), cut.size()), 3000u);
    EXPECT_FALSE(DecompressZstdParallel(cut.data(), cut.size(), out.data(), out.size(), nullptr, &error));
    EXPECT_EQ(error, "Invalid Frame data");
}

TEST_F(ZstdTest, AFailureInTheThirdOfFiveFramesWaitsForTheSubmittedTasks) {
    const size_t frame = 10000;
    const Bytes source = Pattern(5 * frame, 9);
    Bytes zst = Zst(source, frame);
    // Break the pair header of the third frame.
    size_t pos = 0;
    for (int i = 0; i < 2; ++i) {
        uint32_t size;
        std::memcpy(&size, zst.data() + pos + 8, 4);
        pos += 12 + size;
    }
    zst[pos] ^= 0xFF;

    // The one worker is busy, so the two frame tasks are still queued when the third frame
    // fails: returning before they ran would leave them pointing at a finished call.
    pzstd::ThreadPool pool(1);
    std::atomic<bool> blockerDone{false};
    pool.Submit([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        blockerDone = true;
    });
    Bytes out(source.size(), 0);
    std::string error;
    EXPECT_FALSE(DecompressZstdParallel(zst.data(), zst.size(), out.data(), out.size(), &pool, &error));
    // Without its pair header the frame has no bytes, so zstd cannot tell its size.
    EXPECT_EQ(error, "Could not get decompressed size");
    EXPECT_TRUE(blockerDone);
}

TEST_F(ZstdTest, CompressedSizeClaimsAreBoundedByTheRealFile) {
    const Bytes source = Pattern(10000);
    const Bytes zst = Zst(source, 4000);
    // A listed compressed size far beyond the file must not drive the read or allocation.
    SyncZStandardReadFile f(new MemoryReadFile(zst.data(), zst.size()), source.size(), 0xFFFFFFF0u, u"f.zst");
    Bytes out(10000);
    EXPECT_EQ(f.Read(out.data(), 10000), 10000u);
    EXPECT_EQ(out, source);
}

TEST_F(ZstdTest, ForgedContentSizesAreRefusedBeforeAllocating) {
    // One frame of 70000 zero bytes declares its size in a 4-byte field; forge that field.
    const Bytes zst = Zst(Bytes(70000, 0), 70000);
    const uint8_t descriptor = zst[12 + 4];
    ASSERT_EQ(descriptor >> 6, 2) << "content size stored in 4 bytes";
    const size_t fcs =
        12 + 5 + ((descriptor & 0x20) ? 0 : 1) + ((descriptor & 3) == 3 ? 4 : (descriptor & 3));
    // Past the cap on any file, and past what a file of this size can expand to.
    const uint32_t fileSize = static_cast<uint32_t>(zst.size());
    for (const uint32_t forged : {0x7FFFFFFFu, fileSize * 32768u + 1}) {
        SCOPED_TRACE(forged);
        Bytes bad = zst;
        std::memcpy(bad.data() + fcs, &forged, 4);
        ASSERT_EQ(GetZstdDecompressedSize(bad.data(), bad.size()), forged);
        std::vector<std::string> errors;
        SyncZStandardReadFile f(new MemoryReadFile(bad.data(), bad.size()), forged, bad.size(), u"f.zst");
        auto previous = SetLogSink([&](eLogLevel, const std::string& text) { errors.push_back(text); });
        uint8_t byte;
        EXPECT_EQ(f.Read(&byte, 1), 0u);
        SetLogSink(previous);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("implausible"), std::string::npos) << errors[0];
    }
}

TEST_F(ZstdTest, CompressionListParsing) {
    const Bytes good =
        datagen::WriteCompressionList({{"a.png", 10, 5}, {"dir/b.ogg", 20, 7}, {"a.png", 99, 99}});
    CompressionMap map = ParseCompressionList(good.data(), good.size());
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(u"a.png").uncompressedSize, 10u);
    EXPECT_EQ(map.at(u"a.png").compressedSize, 5u);
    EXPECT_EQ(map.at(u"dir/b.ogg").uncompressedSize, 20u);

    // Short elements leave sizes at 0; extra members are ignored.
    // [["x"], ["y", 1, 2, 3]]
    const Bytes shortAndLong = {0x92, 0x91, 0xA1, 'x', 0x94, 0xA1, 'y', 0x01, 0x02, 0x03};
    map = ParseCompressionList(shortAndLong.data(), shortAndLong.size());
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(u"x").uncompressedSize, 0u);
    EXPECT_EQ(map.at(u"y").compressedSize, 2u);

    // An empty element is an entry of its own and does not end the list; members past the
    // third are ignored whatever they hold. [[], ["a",1,2,{"k":[[1]]}], ["b",3,4,ext], ["c",5,6,"long"]]
    Bytes ignored = {0x94, 0x90, 0x94, 0xA1, 'a',  1,    2,    0x81, 0xA1, 'k', 0x91, 0x91, 0x01, 0x94, 0xA1,
                     'b',  3,    4,    0xD4, 0x01, 0x00, 0x94, 0xA1, 'c',  5,   6,    0xDA, 0x13, 0x88};
    ignored.insert(ignored.end(), 5000, 'x');
    map = ParseCompressionList(ignored.data(), ignored.size());
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(map.at(u"").uncompressedSize, 0u);
    EXPECT_EQ(map.at(u"a").compressedSize, 2u);
    EXPECT_EQ(map.at(u"b").uncompressedSize, 3u);
    EXPECT_EQ(map.at(u"c").compressedSize, 6u);

    // A name too long to be asked for is skipped alone.
    const Bytes longName =
        datagen::WriteCompressionList({{"a", 1, 1}, {std::string(5000, 'n'), 2, 2}, {"b", 3, 3}});
    map = ParseCompressionList(longName.data(), longName.size());
    ASSERT_EQ(map.size(), 2u);
    EXPECT_TRUE(map.count(u"a") && map.count(u"b"));

    // A damaged element ends the list; earlier entries stay. [["x",1,2], ["y",-1,2], ["z",1,2]]
    const Bytes negative = {0x93, 0x93, 0xA1, 'x', 1, 2, 0x93, 0xA1, 'y', 0xFF, 2, 0x93, 0xA1, 'z', 1, 2};
    map = ParseCompressionList(negative.data(), negative.size());
    ASSERT_EQ(map.size(), 1u);
    EXPECT_TRUE(map.count(u"x"));

    // Code page 932 names convert to UTF-16: "\x83\x65\x83\x58\x83\x67" is katakana "tesuto".
    const Bytes japanese = datagen::WriteCompressionList(
        {{"voice/\x83\x65\x83\x58\x83\x67.ogg", 5, 3}, {std::string("a\0b", 3), 1, 1}});
    map = ParseCompressionList(japanese.data(), japanese.size());
    ASSERT_EQ(map.size(), 1u);
    EXPECT_TRUE(map.count(u"voice/\u30C6\u30B9\u30C8.ogg"));

    const Bytes truncated(good.begin(), good.end() - 3);
    const Bytes notArray = {0xA3, 'a', 'b', 'c'};
    const Bytes hugeArray = {0xDD, 0xFF, 0xFF, 0xFF, 0xFF};  // array32 of 4 billion in 5 bytes
    const Bytes hugeString = {0x91, 0x93, 0xDB, 0x7F, 0xFF, 0xFF, 0xFF};
    for (const Bytes* bad : {&truncated, &notArray, &hugeArray, &hugeString}) {
        EXPECT_TRUE(ParseCompressionList(bad->data(), bad->size()).empty());
    }
    EXPECT_TRUE(ParseCompressionList(nullptr, 0).empty());
}

TEST_F(ZstdTest, MissingOrEmptyCompressionListLeavesTheMountPlain) {
    WriteFile("data/a.txt", Text("plain"));
    WriteFile("data/a.txt.zst", Zst(Text("packed"), 64));
    WriteFile("data2/compression.dat", Bytes());
    MountGameFolder();
    for (const auto& m : g_Mounts) EXPECT_TRUE(m.compression.empty());
    EXPECT_EQ(ReadAll(u"a.txt"), "plain");
}

namespace {

// exit() from inside a library while a frame is being decompressed: the program ends with
// exit's status instead of waiting for the workers among the destructors of globals.
TEST(DecompressPoolExitTest, ExitWithABusyWorkerEndsTheProgram) {
    const std::string program = std::string(GAME_BINARY_DIR) + "/tests/programs/exit_with_busy_pool";
    const int pid = DxSpawnProcess(program, {});
    ASSERT_GT(pid, 0);
    const int status = DxWaitProcess(pid, 20000);
    if (status == -1) DxKillProcess(pid);
    EXPECT_EQ(status, 3);
}

}  // namespace
