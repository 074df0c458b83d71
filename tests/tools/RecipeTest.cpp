/*
 * Tests the datagen recipe readers and the image rasteriser. ParseImageRecipes and
 * ParseSoundRecipes must refuse bad text with a message naming its line. RenderImageRecipe must
 * put each operation's colour on the pixels it covers. Every text label in the project's
 * images.txt must parse to exactly its source text and draw the same as DrawText. Each test parses
 * text into recipes, renders one recipe into an stRgbaImage and reads its RGBA bytes back pixel by
 * pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "datagen/writers/Bytes.h"
#include "datagen/writers/ImageRecipe.h"
#include "datagen/writers/SoundRecipe.h"
#include "datagen/writers/TextRaster.h"
#include "support/HeadlessTest.h"

namespace {

class RecipeTest : public HeadlessTest {};

TEST_F(RecipeTest, MalformedLinesNameTheirLine) {
    struct stCase {
        const char* text;
        const char* error;
    };
    // rect takes x, y, w, h and a colour, so four fields are too few. A colour must be eight hex
    // digits, and a zero size is refused. poly takes its colour first and then coordinate pairs:
    // an odd count or only two points is a wrong count, and a number where the colour belongs is a
    // bad colour.
    const stCase images[] = {
        {"rect 0 0 1 1 ffffffff\n", "line 1: operation before any image"},
        {"image a.png 10 10 000000ff\n# comment\nrect 0 0 1 ffffffff\n", "line 3: wrong argument count"},
        {"image a.png 10 0 000000ff\n", "line 1: bad size"},
        {"image a.png 10 10 00000\n", "line 1: bad colour"},
        {"image a.png 4 4 000000ff\nblur 1\n", "line 2: unknown operation 'blur'"},
        {"image a.png 4 4 000000ff\npoly ffffffff 0 0 3 0\n", "line 2: wrong argument count"},
        {"image a.png 4 4 000000ff\npoly ffffffff 0 0 3 0 3\n", "line 2: wrong argument count"},
        {"image a.png 4 4 000000ff\npoly 0 0 3 0 3 3 ffffffff\n", "line 2: bad colour"},
    };
    for (const auto& c : images) {
        std::vector<datagen::stImageRecipe> out;
        std::string error;
        EXPECT_FALSE(datagen::ParseImageRecipes(c.text, out, &error));
        EXPECT_EQ(error, c.error);
    }
    // A sound line names a file, a recipe and its numbers. Only a tune may be an .ogg, and a tune
    // must be one. A noise of length 1 is out of range, and "x" is not a number.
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
    // Trace: the rect covers x and y from 1 to 2, so (3,3) keeps the transparent background. The
    // gradient spans x 4 to 7 on row 0 and reaches both end colours exactly, black at x=4 and
    // white at x=7.
    ASSERT_TRUE(datagen::ParseImageRecipes(
        "image a.png 8 4 00000000\nrect 1 1 2 2 ff0000ff\nhgrad 4 0 4 1 000000ff ffffffff\n", recipes,
        &error))
        << error;
    ASSERT_EQ(recipes.size(), 1u);
    datagen::stRgbaImage image;
    ASSERT_TRUE(datagen::RenderImageRecipe(recipes[0], image, &error));
    // Packs a pixel's R, G, B and A bytes into 0xRRGGBBAA, so expectations read as the recipe's
    // colours. Pixel (x,y) starts at byte (y*width + x)*4.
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

// The shapes the screens' cursors and the objects are drawn with: a point-right arrow head, a
// disc, a ring with its hole and a thick diagonal stroke, each checked inside and just outside.
TEST_F(RecipeTest, ShapesFillTheirOutlineOnly) {
    std::vector<datagen::stImageRecipe> recipes;
    std::string error;
    ASSERT_TRUE(
        datagen::ParseImageRecipes("image a.png 40 40 00000000\n"
                                   "poly ff0000ff 0 0 10 5 0 10\n"
                                   "disc 25 5 4 00ff00ff\n"
                                   "ring 10 25 8 3 0000ffff\n"
                                   "line 22 22 36 36 3 ffffffff\n",
                                   recipes, &error))
        << error;
    datagen::stRgbaImage image;
    ASSERT_TRUE(datagen::RenderImageRecipe(recipes[0], image, &error));
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &image.pixels[(y * image.width + x) * 4];
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    };
    struct stCase {
        int x, y;
        uint32_t colour;
    };
    // Worked points, with pixel centres at +0.5. Disc (25,5) r4: (28,5) has d²=3.5²+0.5²=12.5≤16
    // and is inside, while (28,8) has 24.5 and is outside. Ring (10,25), outer 8 and width 3, so
    // inner 5: (10,18) gives 42.5, which lies between 25 and 64; (10,21) gives 12.5 and falls in
    // the hole. For the triangle, (8,1) lies above its upper edge and (11,5) past its tip. For the
    // stroke, (30,28) is within width 3 of the diagonal and (38,38) lies beyond its end.
    const stCase cases[] = {
        {1, 5, 0xff0000ffu},
        {8, 5, 0xff0000ffu},
        {8, 1, 0u},
        {0, 9, 0xff0000ffu},
        {2, 9, 0u},
        {11, 5, 0u},
        {25, 5, 0x00ff00ffu},
        {28, 5, 0x00ff00ffu},
        {25, 10, 0u},
        {28, 8, 0u},
        {10, 18, 0x0000ffffu},
        {10, 25, 0u},
        {10, 21, 0u},
        {10, 34, 0u},
        {29, 29, 0xffffffffu},
        {30, 28, 0xffffffffu},
        {32, 28, 0u},
        {38, 38, 0u},
    };
    for (const auto& c : cases) EXPECT_EQ(pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
}

// Discs and rings are filled a row's run at a time: every pixel must still be the one whose
// centre lies in the band, including the runs' ends, a ring's hole and shapes cut by the edge.
TEST_F(RecipeTest, DiscsAndRingsHoldExactlyThePixelsWhoseCentresLieInTheirBand) {
    struct stCase {
        int cx, cy, outer, width;  // width 0: a disc
    };
    // Centred discs, including a radius of 1 and a radius of 0 that must draw nothing. Rings whose
    // width is 1 or exceeds the radius. Shapes clipped at every edge, one with its centre off the
    // image, and a ring larger than the image.
    const stCase cases[] = {{16, 16, 1, 0},   {16, 16, 7, 0}, {15, 17, 12, 3}, {16, 16, 9, 1},
                            {16, 16, 6, 9},   {0, 0, 10, 0},  {31, 5, 8, 4},   {3, 30, 13, 2},
                            {16, 16, 40, 30}, {-4, 16, 9, 0}, {16, 16, 0, 0}};
    for (const auto& c : cases) {
        const std::string op = c.width == 0 ? "disc " + std::to_string(c.cx) + " " + std::to_string(c.cy) +
                                                  " " + std::to_string(c.outer) + " ffffffff"
                                            : "ring " + std::to_string(c.cx) + " " + std::to_string(c.cy) +
                                                  " " + std::to_string(c.outer) + " " +
                                                  std::to_string(c.width) + " ffffffff";
        std::vector<datagen::stImageRecipe> recipes;
        std::string error;
        ASSERT_TRUE(datagen::ParseImageRecipes("image a.png 32 32 00000000\n" + op + "\n", recipes, &error))
            << error;
        datagen::stRgbaImage image;
        ASSERT_TRUE(datagen::RenderImageRecipe(recipes[0], image, &error));
        // A width at or beyond the radius leaves no hole: {16,16,6,9} expects a full disc of
        // radius 6.
        const int inner = c.width == 0 ? 0 : std::max(0, c.outer - c.width);
        int wrong = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // The band includes both edges. For {16,16,1,0}, the four pixels at x,y 15 and 16
                // have d²=0.5≤1, so exactly four are lit. With radius 0, no half-pixel centre has
                // d²≤0, so none are lit.
                const double dx = x + 0.5 - c.cx, dy = y + 0.5 - c.cy, d2 = dx * dx + dy * dy;
                const bool in = d2 <= double(c.outer) * c.outer && d2 >= double(inner) * inner;
                // Only alpha is compared: the background is all zero and the shape's colour is
                // ffffffff, so a drawn pixel is the one with nonzero alpha.
                if ((image.pixels[(y * 32 + x) * 4 + 3] != 0) != in) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << op;
    }
}

// Every label of the demo recipes, read by a pattern of its own: the parsed label is exactly the
// text after the four fields (a digit label like "2" in "text 24 4 20 ffffffff 2" must not be
// found inside "24"), and it renders, alone, as that text and nothing else.
TEST_F(RecipeTest, EveryDemoLabelHoldsExactlyItsText) {
    std::vector<uint8_t> bytes;
    // The real recipe file from the source tree, so every label that ships is checked.
    ASSERT_TRUE(datagen::ReadFileBytes(std::string(GAME_SOURCE_DIR) + "/data-src/images.txt", bytes));
    const std::string text(bytes.begin(), bytes.end());
    std::vector<datagen::stImageRecipe> recipes;
    std::string error;
    ASSERT_TRUE(datagen::ParseImageRecipes(text, recipes, &error)) << error;

    // Source order: the labels of each image as the file spells them.
    const std::regex imageLine(R"(^\s*image\s+(\S+)\s.*)");
    const std::regex textLine(
        R"(^\s*text\s+(-?\d+)\s+(-?\d+)\s+(\d+)\s+([0-9a-fA-F]{8})\s+([^#]*?)\s*(#.*)?$)");
    std::vector<std::vector<std::string>> expected;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // In ECMAScript regexes "." does not match a carriage return, so without this a CRLF image
        // line would not match imageLine.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::smatch m;
        if (std::regex_match(line, m, imageLine)) expected.emplace_back();
        if (std::regex_match(line, m, textLine)) {
            ASSERT_FALSE(expected.empty()) << line;
            expected.back().push_back(m[5].str());
        }
    }
    // The groups line up with the parsed recipes by position, which holds only if each image line
    // yields exactly one recipe.
    ASSERT_EQ(expected.size(), recipes.size());

    int labels = 0;
    for (size_t r = 0; r < recipes.size(); ++r) {
        const datagen::stImageRecipe& recipe = recipes[r];
        size_t k = 0;
        // An operation is its words: op[0] is the name and, for text, op[1] to op[4] are x, y,
        // size and colour, and op[5] is the label.
        for (const auto& op : recipe.operations) {
            if (op[0] != "text") continue;
            // k walks this recipe's expected labels. Running past them here, or stopping short at
            // the final check, means the parser added or dropped a text operation.
            ASSERT_LT(k, expected[r].size()) << recipe.name;
            const std::string& want = expected[r][k++];
            ASSERT_EQ(op.size(), 6u) << recipe.name;
            EXPECT_EQ(op[5], want) << recipe.name << " at " << op[1] << "," << op[2];
            ++labels;

            // The label drawn alone (at the left of a strip of its own height) against the text
            // drawn directly: the same pixels, all within the label's measured width.
            const int size = std::stoi(op[3]);
            const int width = datagen::MeasureText(size, want);
            datagen::stImageRecipe alone;
            alone.name = recipe.name;
            // The strip is the label's measured width plus 8 spare pixels, and twice the font size
            // high.
            alone.width = width + 8;
            alone.height = size * 2;
            alone.operations.push_back({"text", "0", "0", op[3], op[4], op[5]});
            datagen::stRgbaImage drawn, direct;
            ASSERT_TRUE(datagen::RenderImageRecipe(alone, drawn, &error)) << error;
            direct.width = alone.width;
            direct.height = alone.height;
            // The direct image starts all zero at the rendered size. The comparison can hold only
            // if the recipe renderer also leaves undrawn pixels zero.
            direct.pixels.assign(drawn.pixels.size(), 0);
            // The colour field is read as hex into the 32-bit RGBA value DrawText takes.
            ASSERT_TRUE(datagen::DrawText(direct, 0, 0, size, std::stoul(op[4], nullptr, 16), want));
            EXPECT_TRUE(drawn.pixels == direct.pixels) << recipe.name << ": \"" << op[5] << "\"";
        }
        EXPECT_EQ(k, expected[r].size()) << recipe.name;
    }
    EXPECT_GT(labels, 0);

    // The fault's own shape: a digit label whose text also occurs among the fields.
    recipes.clear();
    // The label "2" also occurs inside the fields "24" and "20". The second label begins with the
    // same digits as its size field "14", and it must keep its doubled inner spaces while losing
    // the outer ones.
    ASSERT_TRUE(
        datagen::ParseImageRecipes("image d.png 64 32 00000000\ntext 24 4 20 ffffffff 2\n"
                                   "text 2 2 14 ffffffff 14  two  words \n",
                                   recipes, &error))
        << error;
    ASSERT_EQ(recipes[0].operations.size(), 2u);
    EXPECT_EQ(recipes[0].operations[0][5], "2");
    EXPECT_EQ(recipes[0].operations[1][5], "14  two  words");
}

}  // namespace
