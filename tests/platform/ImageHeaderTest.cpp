// A picture's size read from the head of its file, before any decode: what callers with a
// pixel budget refuse by, so it must agree with the decoders and never trust a damaged header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datagen/writers/Png.h"
#include "datagen/writers/TgaWriter.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxGraphics.h"
#include "platform/DxLoadImage.h"
#include "platform/ImageDecode.h"
#include "support/HeadlessTest.h"

namespace {

class ImageHeaderTest : public HeadlessTest {};

// Every channel of the solid image is 200; a failed encode fails the test and returns whatever the
// writer left.
datagen::Bytes Png(int width, int height) {
    datagen::stRgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * height * 4, 200);
    datagen::Bytes out;
    EXPECT_TRUE(datagen::EncodePng(image, out));
    return out;
}

datagen::Bytes Tga(int width, int height, int bitsPerPixel, bool rle) {
    const std::vector<uint8_t> rgba(size_t(width) * height * 4, 90);
    datagen::stTgaOptions options;
    options.bitsPerPixel = bitsPerPixel;
    options.rle = rle;
    return datagen::EncodeTga(width, height, rgba.data(), options);
}

// A small file whose header claims other sides: what a header reader sees of a huge picture.
datagen::Bytes PngClaiming(uint32_t width, uint32_t height) {
    // Overwrites IHDR's big-endian width at bytes 16 to 19 and height at 20 to 23, after the
    // 8-byte signature and the chunk's length and type, while the pixel data still describes 1 x
    // 1.
    datagen::Bytes file = Png(1, 1);
    for (int i = 0; i < 4; ++i) {
        file[16 + i] = uint8_t(width >> (24 - 8 * i));
        file[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    return file;
}

datagen::Bytes TgaClaiming(uint16_t width, uint16_t height) {
    // TGA keeps width at bytes 12 and 13 and height at 14 and 15, low byte first.
    datagen::Bytes file = Tga(1, 1, 32, false);
    file[12] = uint8_t(width);
    file[13] = uint8_t(width >> 8);
    file[14] = uint8_t(height);
    file[15] = uint8_t(height >> 8);
    return file;
}

// Both helpers take the file by value, so each case damages its own copy.
datagen::Bytes Changed(datagen::Bytes file, size_t at, uint8_t value) {
    file[at] = value;
    return file;
}

datagen::Bytes Cut(datagen::Bytes file, size_t size) {
    file.resize(size);
    return file;
}

TEST_F(ImageHeaderTest, SidesComeFromTheHeaderAndADamagedOneTellsNothing) {
    // PNG sides are limited to 31 bits, so one past this, or all ones, must be refused.
    constexpr uint32_t kMaxPngSide = 0x7FFFFFFFu;
    const struct {
        const char* what;
        datagen::Bytes file;
        eImageFormat format;
        uint32_t width, height;
    } cases[] = {
        {"PNG", Png(5, 3), eImageFormat::Png, 5, 3},
        {"TGA 32-bit", Tga(5, 3, 32, false), eImageFormat::Tga, 5, 3},
        {"TGA 24-bit run-length", Tga(3, 5, 24, true), eImageFormat::Tga, 3, 5},
        {"PNG cut inside IHDR", Cut(Png(5, 3), 23), eImageFormat::Unknown, 0, 0},
        {"PNG cut after IHDR's sides", Cut(Png(5, 3), 24), eImageFormat::Png, 5, 3},
        {"TGA cut inside its header", Cut(Tga(5, 3, 32, false), 17), eImageFormat::Unknown, 0, 0},
        {"empty", {}, eImageFormat::Unknown, 0, 0},
        {"PNG signature damaged", Changed(Png(5, 3), 3, 'X'), eImageFormat::Unknown, 0, 0},
        {"PNG whose first chunk is not IHDR", Changed(Png(5, 3), 15, 'X'), eImageFormat::Unknown, 0, 0},
        {"PNG IHDR of another length", Changed(Png(5, 3), 11, 12), eImageFormat::Unknown, 0, 0},
        {"TGA colour-mapped", Changed(Tga(5, 3, 32, false), 2, 1), eImageFormat::Unknown, 0, 0},
        {"TGA 16-bit", Changed(Tga(5, 3, 32, false), 16, 16), eImageFormat::Unknown, 0, 0},
        {"PNG width 0", PngClaiming(0, 3), eImageFormat::Unknown, 0, 0},
        {"PNG height 0", PngClaiming(5, 0), eImageFormat::Unknown, 0, 0},
        {"TGA width 0", TgaClaiming(0, 3), eImageFormat::Unknown, 0, 0},
        {"TGA height 0", TgaClaiming(5, 0), eImageFormat::Unknown, 0, 0},
        {"PNG of the largest sides", PngClaiming(kMaxPngSide, kMaxPngSide), eImageFormat::Png, kMaxPngSide,
         kMaxPngSide},
        {"PNG side past 31 bits", PngClaiming(kMaxPngSide + 1, 1), eImageFormat::Unknown, 0, 0},
        {"PNG side of all ones", PngClaiming(1, 0xFFFFFFFFu), eImageFormat::Unknown, 0, 0},
        {"TGA of the largest sides", TgaClaiming(65535, 65535), eImageFormat::Tga, 65535, 65535},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused header gives format Unknown with zero sides; cut at 24 bytes, bytes 16 to 23
        // are all present, so the sides still read.
        const stImageHeader header = ReadImageHeader(c.file.data(), c.file.size());
        EXPECT_EQ(header.format, c.format);
        EXPECT_EQ(header.width, c.width);
        EXPECT_EQ(header.height, c.height);
        // Computed in 64 bits: for the largest PNG sides, (2^31-1) squared times 4 is just under
        // 2^64, so it must not wrap.
        EXPECT_EQ(header.DecodedBytes(), uint64_t(c.width) * c.height * 4);
        // Whatever decodes has the size its header gave.
        stDecodedImage image;
        // Decoding is tried for every case; any that succeeds must match the size its header gave.
        if (DecodeImage(c.file.data(), c.file.size(), image)) {
            EXPECT_EQ(header.DecodedBytes(), image.rgba.size());
        }
    }
    // A null buffer with a non-zero size still reads as unknown.
    EXPECT_EQ(ReadImageHeader(nullptr, 64).format, eImageFormat::Unknown);
}

// One file in memory behind the file-access table, counting the bytes it hands out.
struct stCountedFile {
    datagen::Bytes bytes;
    size_t pos = 0;
    // Grows with every read and is not reset by opening, so the test sees how many bytes each call
    // took in total.
    size_t handedOut = 0;
};
// The callbacks ignore the handle they receive and always work on this one instance.
stCountedFile g_countedFile;

// Every open rewinds to the start; name and mode are ignored, so any path opens this file.
void* CountedOpen(const char16_t*, int, int, int) {
    g_countedFile.pos = 0;
    return &g_countedFile;
}
int CountedClose(void*) {
    return 0;
}
int64_t CountedTell(void*) {
    return int64_t(g_countedFile.pos);
}
// Origin 2 measures from the end, 1 from the current position and anything else from the start; a
// target outside the data fails with -1 and leaves the position unchanged.
int CountedSeek(void*, int64_t offset, int origin) {
    const int64_t base = origin == 2   ? int64_t(g_countedFile.bytes.size())
                         : origin == 1 ? CountedTell(nullptr)
                                       : 0;
    if (base + offset < 0 || base + offset > int64_t(g_countedFile.bytes.size())) return -1;
    g_countedFile.pos = size_t(base + offset);
    return 0;
}
// Copies up to size*count bytes, bounded by what is left, and returns the count in elements as
// fread does; every copied byte is added to handedOut.
size_t CountedRead(void* buffer, size_t size, size_t count, void*) {
    const size_t bytes = std::min(size * count, g_countedFile.bytes.size() - g_countedFile.pos);
    std::memcpy(buffer, g_countedFile.bytes.data() + g_countedFile.pos, bytes);
    g_countedFile.pos += bytes;
    g_countedFile.handedOut += bytes;
    return bytes / size;
}
int CountedEof(void*) {
    return g_countedFile.pos == g_countedFile.bytes.size() ? 1 : 0;
}

// The head comes through the installed file table, as the loader reads the whole file, and is all
// that is read: neither the rest of the file nor a decode is paid for.
TEST_F(ImageHeaderTest, FilesHeadIsReadThroughTheFileTableWithoutADecode) {
    ASSERT_EQ(DxInitLibrary(), 0);
    // Only the first six slots hold the counted callbacks; the remaining seven are left null.
    const stDxFileAccessTable table = {CountedOpen, CountedClose, CountedTell, CountedSeek, CountedRead,
                                       CountedEof,  nullptr,      nullptr,     nullptr,     nullptr,
                                       nullptr,     nullptr,      nullptr};
    ASSERT_EQ(DxSetFileAccessTable(&table), 0);
    // The global is reset before use so nothing from an earlier test carries into the counts.
    g_countedFile = stCountedFile{};
    g_countedFile.bytes = Png(64, 64);
    const stImageHeader header = DxReadImageHeader(u"talk/bg.png");
    EXPECT_EQ(header.format, eImageFormat::Png);
    EXPECT_EQ(header.width, 64u);
    EXPECT_EQ(header.height, 64u);
    // Reading the header must take at most kImageHeaderBytes and decode nothing.
    EXPECT_LE(g_countedFile.handedOut, kImageHeaderBytes);
    EXPECT_EQ(DxImageDecodeCount(), 0);

    // The loader reads it all and decodes it once; a file it cannot decode is a decode tried.
    const int handle = DxLoadImage(u"talk/bg.png");
    EXPECT_NE(handle, -1);
    // The header read took exactly kImageHeaderBytes and the loader then took the whole file once,
    // so the total is their sum.
    EXPECT_EQ(g_countedFile.handedOut, kImageHeaderBytes + g_countedFile.bytes.size());
    EXPECT_EQ(DxImageDecodeCount(), 1);
    DxDeleteImage(handle);
    g_countedFile.bytes = PngClaiming(4096, 4096);
    // 4096 x 4096 x 4 bytes is 64 MiB, 64 << 20: the header reports it, while the loader, reading
    // the same 1 x 1 data, fails yet still counts a decode.
    EXPECT_EQ(DxReadImageHeader(u"talk/bg.png").DecodedBytes(), uint64_t(64) << 20);
    EXPECT_EQ(DxLoadImage(u"talk/bg.png"), -1);
    EXPECT_EQ(DxImageDecodeCount(), 2);
    // A null table removes the installed one, so later reads go to plain files.
    ASSERT_EQ(DxSetFileAccessTable(nullptr), 0);

    // Without a table, plain files; a file that does not open tells nothing.
    const std::vector<uint8_t> rgba(7 * 2 * 4, 90);
    ASSERT_TRUE(datagen::WriteTgaFile((TempDir() / "a.tga").string(), 7, 2, rgba.data()));
    // 7 x 2 x 4 = 56 bytes, read from a real TGA file on disk.
    EXPECT_EQ(DxReadImageHeader(DxPathFromUtf8((TempDir() / "a.tga").string()).c_str()).DecodedBytes(), 56u);
    EXPECT_EQ(DxReadImageHeader(nullptr).format, eImageFormat::Unknown);
    EXPECT_EQ(DxReadImageHeader(DxPathFromUtf8((TempDir() / "missing.png").string()).c_str()).format,
              eImageFormat::Unknown);
}

}  // namespace
