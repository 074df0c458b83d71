/*
 * Checks the PNG path of the image decoder against files written by libpng itself: every colour
 * type and bit depth must come out as 8-bit RGBA with the right alpha flag, truncated or corrupted
 * files must fail with an error and no pixels, and size limits must refuse an image one over the
 * limit and accept it at the limit. stPngSpec describes one image, EncodePng turns it into bytes
 * through a libpng write struct whose output callback appends to a vector, and each test hands
 * those bytes to DecodeImage or DecodePng.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "platform/ImageDecode.h"
#include "support/HeadlessTest.h"

namespace {

class ImageDecodePngTest : public HeadlessTest {};

struct stPngSpec {
    // The only constructor overwrites the field defaults; palette and trns are filled afterwards
    // when a case needs them.
    stPngSpec(int w, int h, int type, int depth, bool adam7, std::vector<std::vector<uint8_t>> r)
        : width(w), height(h), colorType(type), bitDepth(depth), interlaced(adam7), rows(std::move(r)) {}
    int width = 0, height = 0;
    int colorType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<std::vector<uint8_t>> rows;  // packed as libpng expects
    std::vector<png_color> palette;
    std::vector<uint8_t> trns;
};

// libpng's write callback: the io pointer is the vector given to png_set_write_fn, and each block
// of output is appended in order.
void AppendToVector(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Writes with libpng itself, so the decoder meets every colour type exactly as encoded.
std::vector<uint8_t> EncodePng(const stPngSpec& spec) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp back here; the structs are freed and an empty vector
    // returned, which callers treat as failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendToVector, nullptr);
    png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // PLTE and tRNS are written only when given; tRNS gives alpha per palette index, and indices
    // past its end stay opaque.
    if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
    if (!spec.trns.empty()) png_set_tRNS(png, info, spec.trns.data(), int(spec.trns.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    // png_write_image takes an array of non-const row pointers, so the const rows are cast to fit.
    for (const auto& r : spec.rows) rows.push_back(const_cast<png_bytep>(r.data()));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST_F(ImageDecodePngTest, EveryColourTypeBecomesRgba8) {
    struct stCase {
        const char* what;
        stPngSpec spec;
        bool hasAlpha;
        std::vector<uint8_t> expected;  // 2 x 2, top row first
    };
    std::vector<stCase> cases;
    {
        stPngSpec s{2, 2, PNG_COLOR_TYPE_RGBA, 8, false, {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}}};
        cases.push_back({"rgba8", s, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}});
        // The same rows encoded again with Adam7 interlacing must decode to identical pixels.
        s.interlaced = true;
        cases.push_back({"rgba8 interlaced", s, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}});
    }
    // With no alpha channel the decoder supplies alpha 255 and reports hasAlpha false.
    cases.push_back({"rgb8",
                     {2, 2, PNG_COLOR_TYPE_RGB, 8, false, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}},
                     false,
                     {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}});
    // Each row is one byte whose top two bits are its pixels: 0x80 gives white then black, 0x40
    // black then white, each spread to an opaque grey triplet.
    cases.push_back({"grey 1-bit", {2, 2, PNG_COLOR_TYPE_GRAY, 1, false, {{0x80}, {0x40}}}, false,
                     {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255}});
    // Grey is copied into R, G and B, and the second byte of each pair becomes alpha.
    cases.push_back({"grey+alpha", {2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {{10, 20, 30, 40}, {50, 60, 70, 80}}},
                     true, {10, 10, 10, 20, 30, 30, 30, 40, 50, 50, 50, 60, 70, 70, 70, 80}});
    // 16-bit samples are big-endian, so each pair {n, 0} is n times 256, and the expected n shows
    // the high byte is kept.
    cases.push_back({"rgba16",
                     {2, 2, PNG_COLOR_TYPE_RGBA, 16, false,
                      {{1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0}, {9, 0, 10, 0, 11, 0, 12, 0, 13, 0, 14, 0, 15, 0, 16, 0}}},
                     true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}});
    {
        // Index 0 is red with tRNS alpha 128; index 1 is blue and, lacking a tRNS entry, opaque,
        // so rows {0,1},{1,0} give the diagonal in the expected bytes.
        stPngSpec s{2, 2, PNG_COLOR_TYPE_PALETTE, 8, false, {{0, 1}, {1, 0}}};
        s.palette = {{255, 0, 0}, {0, 0, 255}};
        s.trns = {128};
        cases.push_back({"palette with transparency", s, true,
                         {255, 0, 0, 128, 0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 128}});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = EncodePng(c.spec);
        ASSERT_FALSE(file.empty());
        // The sniffer must recognise each case as PNG before the full decode.
        EXPECT_EQ(SniffImageFormat(file.data(), file.size()), eImageFormat::Png);
        stDecodedImage img;
        std::string error;
        ASSERT_TRUE(DecodeImage(file.data(), file.size(), img, &error)) << error;
        EXPECT_EQ(img.width, 2);
        EXPECT_EQ(img.height, 2);
        EXPECT_EQ(img.hasAlpha, c.hasAlpha);
        EXPECT_EQ(img.rgba, c.expected);
    }
}

TEST_F(ImageDecodePngTest, DamageIsReportedNotThrown) {
    stPngSpec s{3, 3, PNG_COLOR_TYPE_RGBA, 8, false, {}};
    for (int y = 0; y < 3; ++y) s.rows.push_back(std::vector<uint8_t>(12, uint8_t(40 * y + 7)));
    const auto file = EncodePng(s);
    // Each prefix from empty up to just before the trailing 12 bytes must fail with a message and
    // leave rgba empty, so no partial image escapes.
    for (size_t cut = 0; cut < file.size() - 12; ++cut) {  // the IEND chunk is not needed
        stDecodedImage img;
        std::string error;
        EXPECT_FALSE(DecodePng(file.data(), cut, img, &error)) << cut;
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(img.rgba.empty());
    }
    auto badCrc = file;
    badCrc[29] ^= 0xFF;  // inside IHDR's CRC
    stDecodedImage img;
    EXPECT_FALSE(DecodePng(badCrc.data(), badCrc.size(), img));
    // Begins with the letters PNG but not the signature, so the generic entry point refuses it, as
    // it refuses no data at all.
    std::vector<uint8_t> notPng = {'P', 'N', 'G', 0, 1, 2, 3, 4, 5};
    EXPECT_FALSE(DecodeImage(notPng.data(), notPng.size(), img));
    EXPECT_FALSE(DecodeImage(nullptr, 0, img));
}

TEST_F(ImageDecodePngTest, LimitsRefuseLargeImagesBeforeAllocating) {
    // A 300 x 2 RGB image, 600 pixels: each limit is tried one below the real value, which must
    // fail, then at it, which must pass, so both checks are inclusive.
    stPngSpec s{300, 2, PNG_COLOR_TYPE_RGB, 8, false, {}};
    s.rows.assign(2, std::vector<uint8_t>(900, 0));
    const auto file = EncodePng(s);
    stImageDecodeLimits limits;
    limits.maxSide = 299;
    stDecodedImage img;
    EXPECT_FALSE(DecodePng(file.data(), file.size(), img, nullptr, limits));
    limits.maxSide = 300;
    limits.maxPixels = 599;
    EXPECT_FALSE(DecodePng(file.data(), file.size(), img, nullptr, limits));
    limits.maxPixels = 600;
    EXPECT_TRUE(DecodePng(file.data(), file.size(), img, nullptr, limits));
}

}  // namespace
