/*
 * Checks the TGA decoder against files from the datagen TGA writer and against hand-built headers.
 * The writer encodes one fixed 5 x 3 sample in every mix of 24 or 32 bits, raw or run-length,
 * bottom or top origin and either direction, and each must decode to the same top-down RGBA.
 * Hand-built files cover a run crossing a row, a skipped id field and refused types, while
 * truncation, size limits and colour keying are checked on writer output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datagen/writers/TgaWriter.h"
#include "platform/ImageDecode.h"
#include "support/HeadlessTest.h"

namespace {

class ImageDecodeTgaTest : public HeadlessTest {};

// 5 x 3 with runs and distinct pixels, so origin and direction mistakes show.
std::vector<uint8_t> SampleImage() {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // Row 1's first three pixels share one value so run-length encoding has a run to form;
            // every other pixel depends on its position, so a flipped row or column changes the
            // bytes.
            const bool run = x < 3 && y == 1;
            rgba.push_back(run ? 9 : uint8_t(10 * x + 1));
            rgba.push_back(run ? 8 : uint8_t(50 * y + 2));
            rgba.push_back(run ? 7 : uint8_t(x * y + 3));
            rgba.push_back(run ? 6 : uint8_t(200 - 10 * x - y));
        }
    return rgba;
}

TEST_F(ImageDecodeTgaTest, EveryLayoutDecodesToTheSameTopDownPixels) {
    const std::vector<uint8_t> src = SampleImage();
    for (int bpp : {24, 32})
        for (bool rle : {false, true})
            for (bool top : {false, true})
                for (bool rtl : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "bpp " << bpp << " rle " << rle << " top " << top << " rtl " << rtl);
                    datagen::stTgaOptions o;
                    o.bitsPerPixel = bpp;
                    o.rle = rle;
                    o.topOrigin = top;
                    o.rightToLeft = rtl;
                    const auto file = datagen::EncodeTga(5, 3, src.data(), o);
                    stDecodedImage img;
                    std::string error;
                    ASSERT_TRUE(DecodeTga(file.data(), file.size(), img, &error)) << error;
                    ASSERT_EQ(img.width, 5);
                    ASSERT_EQ(img.height, 3);
                    EXPECT_EQ(img.hasAlpha, bpp == 32);
                    std::vector<uint8_t> expected = src;
                    // A 24-bit file carries no alpha, so the decoder must fill it with 255 and
                    // report hasAlpha false.
                    if (bpp == 24)
                        for (size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;
                    EXPECT_EQ(img.rgba, expected);
                    EXPECT_EQ(SniffImageFormat(file.data(), file.size()), eImageFormat::Tga);
                }
}

// Builds the 18-byte TGA header: id length, colour-map type, image type, zeroed colour-map and
// origin fields, little-endian width and height, bits per pixel and the descriptor.
std::vector<uint8_t> Header(uint8_t type, int w, int h, uint8_t bpp, uint8_t descriptor) {
    return {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), bpp,
            descriptor};
}

TEST_F(ImageDecodeTgaTest, RunMayCrossRowsAndIdFieldIsSkipped) {
    // Type 10 is run-length true colour, and descriptor 0x20 puts the origin at the top, so pixels
    // are stored top row first.
    std::vector<uint8_t> file = Header(10, 3, 2, 24, 0x20);
    file[0] = 2;  // id field of two bytes
    file.insert(file.end(), {0xAA, 0xBB});
    // 0x84 has the run bit set with count 4+1: three pixels fill row 1 and two spill into row 2;
    // TGA stores blue first, so 3 lands in red, the channel checked below.
    file.insert(file.end(), {0x84, 1, 2, 3});     // 5 pixels, crossing into row 2
    file.insert(file.end(), {0x00, 4, 5, 6});     // 1 literal
    stDecodedImage img;
    ASSERT_TRUE(DecodeTga(file.data(), file.size(), img));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(img.rgba[size_t(i) * 4], 3) << i;
    // Pixel 5 is the literal: red 6 at offset 20, blue 4 at offset 22.
    EXPECT_EQ(img.rgba[20], 6);
    EXPECT_EQ(img.rgba[22], 4);
}

TEST_F(ImageDecodeTgaTest, DamagedFilesAreRefused) {
    const std::vector<uint8_t> src = SampleImage();
    datagen::stTgaOptions rle;
    rle.rle = true;
    // Every strict prefix of both a raw and a run-length encoding must be refused and leave no
    // pixels.
    for (const auto& file : {datagen::EncodeTga(5, 3, src.data()), datagen::EncodeTga(5, 3, src.data(), rle)}) {
        for (size_t cut = 0; cut < file.size(); ++cut) {
            stDecodedImage img;
            EXPECT_FALSE(DecodeTga(file.data(), cut, img)) << cut;
            EXPECT_TRUE(img.rgba.empty());
        }
    }
    struct stCase {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each case is a bare header padded with 16 zero bytes, and each must fail with an error
    // message.
    std::vector<stCase> cases = {
        {"packet past the last pixel", Header(10, 2, 1, 24, 0)},
        {"colour-mapped", Header(1, 1, 1, 24, 0)},
        {"grey", Header(3, 1, 1, 24, 0)},
        {"16 bits", Header(2, 1, 1, 16, 0)},
        {"zero width", Header(2, 0, 1, 24, 0)},
        {"large RLE image in a tiny file", Header(10, 4000, 4000, 32, 0)},
    };
    // A run of 3 pixels cannot fit a 2 x 1 image.
    cases[0].bytes.insert(cases[0].bytes.end(), {0x82, 1, 2, 3});
    // The padding keeps these refusals from being plain truncation; the 4000 x 4000 run-length
    // case still has far too few bytes for its pixels.
    for (auto& c : cases) c.bytes.insert(c.bytes.end(), 16, 0);
    for (const auto& c : cases) {
        stDecodedImage img;
        std::string error;
        EXPECT_FALSE(DecodeTga(c.bytes.data(), c.bytes.size(), img, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST_F(ImageDecodeTgaTest, SizeLimitsRefuseBeforeDecoding) {
    // 64 x 64 = 4096 pixels: each limit fails one below and passes exactly at the image's value.
    std::vector<uint8_t> rgba(64 * 64 * 4, 255);
    const auto file = datagen::EncodeTga(64, 64, rgba.data());
    stImageDecodeLimits limits;
    limits.maxPixels = 64 * 64 - 1;
    stDecodedImage img;
    EXPECT_FALSE(DecodeTga(file.data(), file.size(), img, nullptr, limits));
    limits.maxPixels = 64 * 64;
    limits.maxSide = 63;
    EXPECT_FALSE(DecodeTga(file.data(), file.size(), img, nullptr, limits));
    limits.maxSide = 64;
    EXPECT_TRUE(DecodeTga(file.data(), file.size(), img, nullptr, limits));
}

TEST_F(ImageDecodeTgaTest, ColourKeyClearsOnlyImagesWithoutAlpha) {
    // The first pixel is magenta, matching the key 0xFF00FF; the second is not.
    const std::vector<uint8_t> src = {255, 0, 255, 255, 1, 2, 3, 255};
    for (int bpp : {24, 32}) {
        datagen::stTgaOptions o;
        o.bitsPerPixel = bpp;
        const auto file = datagen::EncodeTga(2, 1, src.data(), o);
        stDecodedImage img;
        ASSERT_TRUE(DecodeImage(file.data(), file.size(), img));
        ApplyColorKey(img, 0xFF00FF);
        // Only the 24-bit image, which has no alpha, gets the keyed pixel cleared to alpha 0; the
        // 32-bit image keeps its stored 255.
        EXPECT_EQ(img.rgba[3], bpp == 24 ? 0 : 255) << bpp;
        EXPECT_EQ(img.rgba[7], 255);
        ApplyColorKey(img, -1);
    }
}

}  // namespace
