#pragma once
// Fixture of the resource tests: a temporary game folder mounted like the game's (loose
// files and a "data.bin" archive), and writers for the images and fonts put in it.
#include <string>
#include <utility>
#include <vector>

#include "datagen/writers/Bytes.h"
#include "datagen/writers/PackWriter.h"
#include "datagen/writers/Png.h"
#include "datagen/writers/TgaWriter.h"
#include "engine/files/OpenFile.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "support/HeadlessTest.h"

class ResourceTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_EQ(DxInitLibrary(), 0);
    }

    std::string Path(const std::string& relative) { return (TempDir() / relative).string(); }

    void WriteFile(const std::string& relative, const datagen::Bytes& bytes) {
        ASSERT_TRUE(datagen::WriteFileBytes(Path(relative), bytes));
    }

    // A w x h image whose pixel (x, y) is (x * 16 + seed, y * 16, seed, 255).
    static datagen::stRgbaImage Image(int w, int h, uint8_t seed) {
        datagen::stRgbaImage image{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &image.pixels[(size_t(y) * w + x) * 4];
                p[0] = uint8_t(x * 16 + seed), p[1] = uint8_t(y * 16), p[2] = seed, p[3] = 255;
            }
        return image;
    }

    static datagen::Bytes PngBytes(const datagen::stRgbaImage& image) {
        datagen::Bytes out;
        EXPECT_TRUE(datagen::EncodePng(image, out));
        return out;
    }

    static datagen::Bytes Archive(const std::vector<std::pair<std::string, datagen::Bytes>>& files) {
        std::vector<datagen::stPackInput> inputs;
        for (const auto& [name, data] : files) inputs.push_back({datagen::PackEntryName(name), data});
        datagen::Bytes out;
        std::string error;
        EXPECT_TRUE(datagen::WritePackArchive(inputs, out, &error)) << error;
        return out;
    }

    // The temporary folder becomes the game folder, with "data.bin" / "data" mounted.
    void MountGameFolder() {
        ASSERT_EQ(DxSetCurrentDir(DxPathFromUtf8(TempDir().string()).c_str()), 0);
        SetMountSlot(15, u"data", u"data.bin");
        MountFileSystem();
    }
};
