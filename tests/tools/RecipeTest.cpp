#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datagen/writers/ImageRecipe.h"
#include "datagen/writers/SoundRecipe.h"
#include "support/HeadlessTest.h"

namespace {

class RecipeTest : public HeadlessTest {};

TEST_F(RecipeTest, MalformedLinesNameTheirLine) {
    struct stCase {
        const char* text;
        const char* error;
    };
    const stCase images[] = {
        {"rect 0 0 1 1 ffffffff\n", "line 1: operation before any image"},
        {"image a.png 10 10 000000ff\n# comment\nrect 0 0 1 ffffffff\n", "line 3: wrong argument count"},
        {"image a.png 10 0 000000ff\n", "line 1: bad size"},
        {"image a.png 10 10 00000\n", "line 1: bad colour"},
        {"image a.png 4 4 000000ff\nblur 1\n", "line 2: unknown operation 'blur'"},
    };
    for (const auto& c : images) {
        std::vector<datagen::stImageRecipe> out;
        std::string error;
        EXPECT_FALSE(datagen::ParseImageRecipes(c.text, out, &error));
        EXPECT_EQ(error, c.error);
    }
    const stCase sounds[] = {
        {"SE/a.wav blip 440\n", "line 1: wrong argument count"},
        {"SE/a.ogg blip 440 0.1\n", "line 1: needs a .wav name"},
        {"\nBGM/a.wav tune 220 120 0 4\n", "line 2: a tune needs an .ogg name"},
        {"SE/a.wav noise 500 1\n", "line 1: length out of range"},
        {"SE/a.wav hum 1 2\n", "line 1: unknown recipe 'hum'"},
        {"SE/a.wav blip x 1\n", "line 1: bad number 'x'"},
    };
    for (const auto& c : sounds) {
        std::vector<datagen::stSoundRecipe> out;
        std::string error;
        EXPECT_FALSE(datagen::ParseSoundRecipes(c.text, out, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(RecipeTest, ImageOperationsPaintWhereTheySay) {
    std::vector<datagen::stImageRecipe> recipes;
    std::string error;
    ASSERT_TRUE(datagen::ParseImageRecipes(
        "image a.png 8 4 00000000\nrect 1 1 2 2 ff0000ff\nhgrad 4 0 4 1 000000ff ffffffff\n", recipes, &error))
        << error;
    ASSERT_EQ(recipes.size(), 1u);
    datagen::stRgbaImage image;
    ASSERT_TRUE(datagen::RenderImageRecipe(recipes[0], image, &error));
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &image.pixels[(y * image.width + x) * 4];
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    };
    EXPECT_EQ(pixel(0, 0), 0x00000000u);
    EXPECT_EQ(pixel(1, 1), 0xff0000ffu);
    EXPECT_EQ(pixel(2, 2), 0xff0000ffu);
    EXPECT_EQ(pixel(3, 3), 0x00000000u);
    EXPECT_EQ(pixel(4, 0), 0x000000ffu);
    EXPECT_EQ(pixel(7, 0), 0xffffffffu);
}

}  // namespace
