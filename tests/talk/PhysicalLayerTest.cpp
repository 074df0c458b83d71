/*
 * Checks the font and image drawing layers through the global draw queue they append to.
 * FontPhysicalLayer registers a generated MFW font, selects a size and style, then places,
 * measures and colours single UTF-8 glyphs. DrawPhysicalLayer loads, draws, rotates and frees
 * images. Each test reads g_DrawCommands for the position, depth, colour, flip and angle of what
 * was queued. ResourceTest supplies the files through WriteFile and MountGameFolder, which is
 * called once the files are written.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "datagen/writers/MfwWriter.h"
#include "engine/draw/DrawQueue.h"
#include "engine/resources/ResourceFixture.h"
#include "platform/DxGraphics.h"
#include "talk/TalkDraw.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class PhysicalLayerTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        // g_DrawCommands is global, so commands left by an earlier test would shift every size and
        // index checked below.
        g_DrawCommands.clear();
    }

    // Size 36 on one 64 x 64 sheet: a 30-pixel kanji, a 12-pixel 'a', a 'W' whose own
    // advance beats its cell, an ideographic full stop with its own x offset, and a space
    // without image.
    void WriteTalkFont() {
        datagen::stMfwFont f;
        f.fontSize = 36;
        f.sheetCount = 1;
        f.value1 = f.value2 = 64;
        f.glyphs = {
            {0x6F22, 0, 1, 35, 0, 0, 0, 30, 36}, {0x61, 0, 0, 11, 0, 30, 0, 42, 36},
            {0x57, 0, 0, 25, 0, 0, 36, 26, 64},  {0x3002, 0, 5, 35, 0, 42, 0, 52, 36},
            {0x20, -1, 0, 17, 0, 0, 0, 0, 0},
        };
        WriteFile("font_talk.mfw", datagen::EncodeMfw(f));
        // Every byte is 255, so the sheet is one opaque white block and only the glyph rectangles
        // matter here.
        std::vector<uint8_t> px(64 * 64 * 4, 255);
        WriteFile("font_talk_00.tga", datagen::EncodeTga(64, 64, px.data()));
        MountGameFolder();
    }
};

TEST_F(PhysicalLayerTest, GlyphsAreCentredInTheirCellsUnlessPacked) {
    WriteTalkFont();
    FontPhysicalLayer font;
    ASSERT_TRUE(font.RegisterFont(u"font_talk.mfw", 36));
    EXPECT_TRUE(font.RegisterFont(u"font_talk.mfw", 36));  // already cached
    EXPECT_FALSE(font.RegisterFont(u"missing.mfw", 12));
    // Only the registered size 36 can be selected; 24 was never registered and 12 failed to load.
    ASSERT_TRUE(font.SelectFont(36, 0));
    EXPECT_FALSE(font.SelectFont(24, 0));
    EXPECT_FALSE(font.SelectFont(12, 0));
    EXPECT_EQ(font.GetSize(), 36);

    // Each glyph is drawn at (100.6, 50.7): unpacked styles floor the position first, so the kanji
    // lands at 100 + 3 = 103 and y at 50, while style 0x8000 keeps both fractions.
    const struct {
        const char* text;
        int16_t style;
        float x, y;
    } cases[] = {
        {"\xE6\xBC\xA2", 0, 103, 50},                      // (36 - 30) / 2 = 3, floored
        {"a", 0, 103, 50},                                 // cell 18: (18 - 12) / 2 = 3
        {"\xE3\x80\x82", 0, 105, 50},                      // its own x offset 5
        {"\xE6\xBC\xA2", int16_t(0x8000), 100.6f, 50.7f},  // packed: as given
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(font.SelectFont(36, c.style));
        g_DrawCommands.clear();
        font.DrawGlyph(c.text, 100.6f, 50.7f, 0, 0xFFFFFFFF);
        ASSERT_EQ(g_DrawCommands.size(), 1u) << c.text;
        EXPECT_EQ(g_DrawCommands[0].destination.x, c.x) << c.text;
        EXPECT_EQ(g_DrawCommands[0].destination.y, c.y) << c.text;
        // Layer 0 sits at depth 32967 whatever the glyph or style.
        EXPECT_EQ(g_DrawCommands[0].depth, 32967);
    }

    // Reselects the unpacked style the last case left at 0x8000, so the draws below centre in
    // cells again.
    font.SelectFont(36, 0);
    g_DrawCommands.clear();
    font.DrawGlyph(" ", 0, 0, 0, 0xFFFFFFFF);         // a space draws nothing
    font.DrawGlyph("z", 0, 0, 0, 0xFFFFFFFF);         // nor does a missing glyph
    font.DrawGlyph("\xE6\xBC", 0, 0, 0, 0xFFFFFFFF);  // nor a cut sequence
    EXPECT_TRUE(g_DrawCommands.empty());

    // Each layer step moves depth by 10: -12 gives 32967 - 120 = 32847 and 12 gives 32967 + 120 =
    // 33087.
    for (int layer : {-12, 0, 12}) font.DrawGlyph("a", 0, 0, layer, 0xFFFFFFFF);
    ASSERT_EQ(g_DrawCommands.size(), 3u);
    EXPECT_EQ(g_DrawCommands[0].depth, 32847);
    EXPECT_EQ(g_DrawCommands[1].depth, 32967);
    EXPECT_EQ(g_DrawCommands[2].depth, 33087);

    g_DrawCommands.clear();
    // The font colour stays set across draws until changed, hence the reset to white before the
    // second draw.
    font.SetColor(0x80FF8000);
    font.DrawGlyph("a", 0, 0, 0, 0xFFFFFFFF);
    font.SetColor(0xFFFFFFFF);
    font.DrawGlyph("a", 0, 0, 0, 0x12345678);
    ASSERT_EQ(g_DrawCommands.size(), 2u);
    EXPECT_EQ(g_DrawCommands[0].colour, 0x80FF8000u);  // the font colour modulates the passed one
    EXPECT_EQ(g_DrawCommands[1].colour, 0x12345678u);  // white leaves it as it is
    EXPECT_EQ(ModulateColour(0x80FF8000, 0xFFFFFFFF), 0x80FF8000u);
    EXPECT_EQ(ModulateColour(0xFFFFFFFF, 0x12345678), 0x12345678u);
    // Channels multiply: alpha 0x7F with 0x80 gives 0x40, and zero RGB stays zero however bright
    // the other colour.
    EXPECT_EQ(ModulateColour(0x7F000000, 0x80FFFFFF), 0x40000000u);
}

TEST_F(PhysicalLayerTest, MeasuringUsesCellsRaisedToTheStoredAdvance) {
    WriteTalkFont();
    FontPhysicalLayer font;
    int32_t advance = -1, height = -1;
    // With no font selected the call still succeeds and reports an advance of 0.
    EXPECT_TRUE(font.MeasureGlyph("a", &advance, &height));  // no font: the current size
    EXPECT_EQ(advance, 0);
    ASSERT_TRUE(font.RegisterFont(u"font_talk.mfw", 36));
    ASSERT_TRUE(font.SelectFont(36, 0));
    const struct {
        const char* text;
        int16_t style;
        int32_t advance;
        bool ok;
    } cases[] = {
        {"\xE6\xBC\xA2", 0, 36, true},
        {"a", 0, 18, true},
        {"W", 0, 25, true},
        {" ", 0, 18, true},
        {"z", 0, 36, true},  // missing: the size stands as its advance
        {"\xFF", 0, 36, false},
        {"\xE6\xBC\xA2", int16_t(0x8000), 35, true},
        {"a", int16_t(0x8000), 11, true},
        {" ", int16_t(0x8000), 18, true},
    };
    for (const auto& c : cases) {
        // Unpacked, an advance is the cell (36 for the kanji, 18 for 'a' and the space) raised to
        // the stored advance, so 'W' gives 25. Packed glyphs with an image use their stored
        // advance (35, 11). A failed decode of "\xFF" still sets 36 but returns false.
        font.SelectFont(36, c.style);
        EXPECT_EQ(font.MeasureGlyph(c.text, &advance, &height), c.ok) << c.text;
        EXPECT_EQ(advance, c.advance) << c.text;
        // Height is the font size in every case, found or not.
        EXPECT_EQ(height, 36) << c.text;
    }
}

TEST_F(PhysicalLayerTest, ImagesDrawOpaqueOrRotatedAndNullImagesNothing) {
    WriteFile("pic.png", PngBytes(Image(8, 8, 1)));
    MountGameFolder();
    DrawPhysicalLayer layer;
    const int imagesBefore = DxGetImageCount();
    // A missing file returns null without creating an image in the graphics layer.
    EXPECT_EQ(layer.LoadImage(u"none.png"), nullptr);
    EXPECT_EQ(DxGetImageCount(), imagesBefore);
    ImageGroup* image = layer.LoadImage(u"pic.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bilinear, 1);
    EXPECT_EQ(image->blendId, 1);

    const CADVRect source{0, 0, 8, 8};
    const CADVRect destination{10, 20, 16, 16};
    // A plain draw of 0x80FFFFFF is queued as 0xFFFFFFFF. DrawAt takes its size from the 8 x 8
    // source, and a true flip queues flip 1 at layer 3, depth 32967 + 30 = 32997.
    layer.Draw(image, &destination, 0, &source, 0x80FFFFFF, false);
    layer.DrawAt(image, 5, 6, 3, &source, 0x80FFFFFF, true);
    // Rotated draws keep the passed alpha; a full turn of 2π queues angle 0.
    layer.DrawRotated(image, &destination, -12, &source, 0x80FF0000, 2 * kPi, false);
    layer.DrawRotated(image, &destination, 12, &source, 0xFFFFFFFF, -kPi / 2, false);
    layer.DrawRotatedAt(image, 1, 2, 0, &source, 0xFFFFFFFF, 3 * kPi / 2, false);
    // NaN radians queue angle 0, as a full turn does.
    layer.DrawRotated(image, &destination, 0, &source, 0xFFFFFFFF, std::nan(""), false);
    ASSERT_EQ(g_DrawCommands.size(), 6u);
    EXPECT_EQ(g_DrawCommands[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(g_DrawCommands[0].destination.w, 16.0f);
    // A plain Draw keeps the destination width 16 and queues a pivot x of 0.5.
    EXPECT_EQ(g_DrawCommands[0].pivotX, 0.5f);
    EXPECT_EQ(g_DrawCommands[1].colour, 0xFFFFFFFFu);
    EXPECT_EQ(g_DrawCommands[1].destination.x, 5.0f);
    EXPECT_EQ(g_DrawCommands[1].destination.w, 8.0f);
    EXPECT_EQ(g_DrawCommands[1].flip, 1);
    EXPECT_EQ(g_DrawCommands[1].depth, 32997);
    EXPECT_EQ(g_DrawCommands[2].colour, 0x80FF0000u);
    EXPECT_EQ(g_DrawCommands[2].angle, 0u);
    EXPECT_EQ(g_DrawCommands[2].depth, 32847);
    EXPECT_EQ(g_DrawCommands[3].angle, 49153u);
    EXPECT_EQ(g_DrawCommands[3].depth, 33087);
    EXPECT_EQ(g_DrawCommands[4].angle, 49151u);
    EXPECT_EQ(g_DrawCommands[4].destination.w, 8.0f);
    EXPECT_EQ(g_DrawCommands[5].angle, 0u);

    g_DrawCommands.clear();
    // Every draw call ignores a null image, and FreeImage(nullptr) frees nothing.
    layer.Draw(nullptr, &destination, 0, &source, 0xFFFFFFFF, false);
    layer.DrawRotated(nullptr, &destination, 0, &source, 0xFFFFFFFF, 1.0, false);
    layer.DrawAt(nullptr, 0, 0, 0, &source, 0xFFFFFFFF, false);
    layer.FreeImage(nullptr);
    EXPECT_TRUE(g_DrawCommands.empty());
    layer.FreeImage(image);
    // Freeing the loaded image returns the graphics layer to the count it had before the load.
    EXPECT_EQ(DxGetImageCount(), imagesBefore);

    // CreateScreen makes a single image handle, counted like a loaded image until FreeImage
    // releases it.
    ImageGroup* screen = layer.CreateScreen(64, 32);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->handles.size(), 1u);
    EXPECT_EQ(DxGetImageCount(), imagesBefore + 1);
    layer.FreeImage(screen);
    EXPECT_EQ(DxGetImageCount(), imagesBefore);
    // Even radians far out of range map into the 16-bit queue angle.
    EXPECT_LE(RadiansToQueueAngle(1e300), 0xFFFFu);
    EXPECT_LE(RadiansToQueueAngle(-1e300), 0xFFFFu);
}

}  // namespace
