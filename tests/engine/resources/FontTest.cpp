/*
 * Exercises the bitmap font. CreateSheetTable parses a glyph description (.mfw), FontSheetName
 * derives the names of its sheet images, and those images are loaded; each drawn glyph then queues
 * one DrawCommand into g_DrawCommands, which the tests capture and inspect. The fixture writes a
 * synthetic font to disk, mounts the game folder and loads the font into slot 0 of the ten-slot
 * g_FontSprites table. Two layouts are compared throughout: the proportional one of DrawString and
 * MeasureStringEx, and the fixed-pitch one of DrawStringWidth and MeasureString. Other tests go
 * through generated sheets, the step-by-step loader and a golden frame.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "datagen/writers/FontSheets.h"
#include "datagen/writers/MfwWriter.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/SceneDraw.h"
#include "engine/draw/Screen.h"
#include "engine/resources/AsyncLoader.h"
#include "engine/resources/FontSprite.h"
#include "engine/resources/ResourceFixture.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "support/GoldenFrame.h"
#include "platform/Log.h"

using namespace Velmora;
using Resource::AsyncLoadResourceList;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Size 24 with two 64 x 64 sheets: Latin letters on sheet 0, a kanji and a character
// beyond U+FFFF on sheet 1, an ideographic space without image, a glyph naming a sheet
// the font does not have, and a second record for 'A' that must lose to the first.
datagen::stMfwFont TestFont(uint8_t size = 24, uint8_t sheets = 2) {
    datagen::stMfwFont f;
    f.fontSize = size;
    f.sheetCount = sheets;
    f.value1 = f.value2 = 64;
    // Judging by the queries below, each record holds a code point, a sheet, an x offset, the
    // advance minus one and a third offset, then the left, top, right and bottom of the source
    // rectangle. For example, the first 'A' is 13 - 1 = 12 pixels wide and 25 - 1 = 24 high.
    f.glyphs = {
        {0x41, 0, 1, 11, 3, 1, 1, 13, 25},     {0x42, 0, 2, 10, 0, 15, 1, 26, 25},
        {0xE9, 0, 1, 11, 0, 27, 1, 39, 25},    {0x6F22, 1, 0, 23, -2, 1, 1, 25, 25},
        {0x20B9F, 1, 0, 23, 0, 27, 1, 51, 25}, {0x3000, -1, 0, 23, 0, 0, 0, 0, 0},
        {0x58, 5, 0, 11, 0, 40, 1, 52, 25},    {0x41, 1, 0, 30, 0, 2, 2, 3, 3},
    };
    return f;
}

class FontTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        InitFontTable();
    }

    void WriteFont(const std::string& stem, const datagen::stMfwFont& font, int sheetsOnDisk) {
        // Sheets are named stem_00.tga, stem_01.tga and so on, each filled with a single grey
        // level (100, 150, ...). Passing fewer sheetsOnDisk than the font declares leaves the
        // later sheets missing.
        WriteFile(stem + ".mfw", datagen::EncodeMfw(font));
        for (int i = 0; i < sheetsOnDisk; ++i) {
            std::vector<uint8_t> px(64 * 64 * 4, uint8_t(100 + 50 * i));
            WriteFile(stem + "_0" + std::to_string(i) + ".tga", datagen::EncodeTga(64, 64, px.data()));
        }
    }

    CFontSprite2D* LoadTestFont(uint8_t size = 24) {
        WriteFont("font", TestFont(size), 2);
        MountGameFolder();
        // LoadFontSprite fills the unique_ptr in the slot; the raw pointer returned is still owned
        // by g_FontSprites[0].
        EXPECT_TRUE(LoadFontSprite(u"font.mfw", g_FontSprites[0]));
        return g_FontSprites[0].get();
    }

    // Queued glyph x positions of one call.
    template <typename Fn>
    std::vector<DrawCommand> Queued(Fn&& fn) {
        g_DrawCommands.clear();
        // Clearing first means the copy returned holds only what fn queued.
        fn();
        return g_DrawCommands;
    }
    static std::vector<float> Xs(const std::vector<DrawCommand>& cmds) {
        std::vector<float> xs;
        for (const auto& c : cmds) xs.push_back(c.destination.x);
        return xs;
    }
};

TEST_F(FontTest, GeneratedFontOnTwoSheetsDrawsFromTheRightRectangles) {
    datagen::stFontSheetOptions options;
    options.pixelSize = 24;
    options.sheetSide = 30;  // room for one glyph row: the kanji goes to a second sheet
    options.codePoints = datagen::CodePointsFromUtf8("A\xE6\xBC\xA2");
    datagen::stGeneratedFont generated;
    std::string error;
    ASSERT_TRUE(datagen::GenerateFontSheets(options, generated, &error)) << error;
    ASSERT_EQ(generated.sheets.size(), 2u);
    ASSERT_EQ(generated.description.glyphs.size(), 2u);
    // The generated files are read back and deleted, so the font can only be found inside
    // data.bin, packed under font.* names.
    ASSERT_TRUE(datagen::WriteGeneratedFont(TempDir().string(), "gen.mfw", generated));
    // Through the game's archive, the way the real fonts are found.
    datagen::Bytes mfw, s0, s1;
    ASSERT_TRUE(datagen::ReadFileBytes(Path("gen.mfw"), mfw));
    ASSERT_TRUE(datagen::ReadFileBytes(Path("gen_00.tga"), s0));
    ASSERT_TRUE(datagen::ReadFileBytes(Path("gen_01.tga"), s1));
    std::filesystem::remove(Path("gen.mfw"));
    std::filesystem::remove(Path("gen_00.tga"));
    std::filesystem::remove(Path("gen_01.tga"));
    WriteFile("data.bin", Archive({{"font.mfw", mfw}, {"font_00.tga", s0}, {"font_01.tga", s1}}));
    MountGameFolder();

    ASSERT_TRUE(LoadFontSprite(u"font.mfw", g_FontSprites[0]));
    CFontSprite2D* font = g_FontSprites[0].get();
    EXPECT_EQ(font->SheetCount(), 2);
    const auto& a = generated.description.glyphs[0];
    const auto& kan = generated.description.glyphs[1];
    ASSERT_EQ(a.codePoint, 0x41u);
    EXPECT_EQ(a.sheet, 0);
    EXPECT_EQ(kan.sheet, 1);

    // DrawFontText picks the font by slot index; slot 0 is the one just loaded.
    const auto cmds = Queued([] { DrawFontText(0, u"A\u6F22", 100, 50, 33267, kWhite); });
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].group, font->Sheet(0));
    EXPECT_EQ(cmds[1].group, font->Sheet(1));
    EXPECT_EQ(cmds[0].source.x, a.left);
    EXPECT_EQ(cmds[0].source.y, a.top);
    EXPECT_EQ(cmds[0].source.w, a.right - a.left);
    EXPECT_EQ(cmds[0].source.h, 24);
    EXPECT_EQ(cmds[1].source.x, kan.left);
    EXPECT_EQ(cmds[1].source.w, kan.right - kan.left);
    // Proportional drawing puts each glyph one pixel right of the pen, so 'A' lands at 101. The
    // pen then moves by advanceMinusOne + 1, and the kanji is again drawn one pixel in.
    EXPECT_EQ(cmds[0].destination.x, 101.0f);
    EXPECT_EQ(cmds[1].destination.x, float(100 + a.advanceMinusOne + 1 + 1));
    EXPECT_EQ(cmds[0].destination.y, 50.0f);
    EXPECT_EQ(cmds[0].depth, 33267);

    // The kanji's rectangle holds ink on its sheet image.
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    // Pixels come back as four bytes each, so byte 3 is alpha; the loop counts pixels with alpha
    // above 128 inside the kanji's rectangle.
    ASSERT_TRUE(DxHeadlessReadPixels(font->Sheet(1)->handles[0], &w, &h, px));
    int ink = 0;
    for (int y = kan.top; y < kan.bottom; ++y)
        for (int x = kan.left; x < kan.right; ++x) ink += px[(size_t(y) * w + x) * 4 + 3] > 128;
    EXPECT_GT(ink, 40);
}

TEST_F(FontTest, FixedPitchAndProportionalAdvances) {
    CFontSprite2D* font = LoadTestFont();
    ASSERT_NE(font, nullptr);
    // With a spacing of 2, a full fixed-pitch cell is 24 + 2 = 26; the proportional layout further
    // down does not use the spacing.
    font->SetLetterSpacing(2);
    float last = 0;
    auto width = [&](const char16_t* text) {
        return Queued([&] { last = font->DrawStringWidth(text, 100, 50, 33267, kWhite); });
    };
    auto prop = [&](const char16_t* text) {
        return Queued([&] { font->DrawString(text, 100, 50, 33267, kWhite); });
    };

    // Fixed pitch: half of 26 for Latin-1 while the flag is set, plus each glyph's x offset.
    EXPECT_EQ(Xs(width(u"AB")), (std::vector<float>{101, 115}));
    // Drawing two letters returns 13, so the return value is not the width of the whole text.
    EXPECT_EQ(last, 13.0f);
    // Characters outside Latin-1 take the full 26-pixel cell; the kanji's x offset is 0, so it
    // sits exactly on the pen.
    EXPECT_EQ(Xs(width(u"\u6F22\u6F22")), (std::vector<float>{100, 126}));
    EXPECT_EQ(Xs(width(u"A\u3000B")), (std::vector<float>{101, 139}));  // no image: the font size
    EXPECT_EQ(Xs(width(u"A?B")), (std::vector<float>{101, 115}));       // no glyph: no gap
    const auto lines = width(u"A\nB");
    // A newline puts the pen back at 100 and moves it down by 24, the size without spacing; 'B'
    // then adds its x offset of 2.
    EXPECT_EQ(lines[1].destination.x, 102.0f);
    EXPECT_EQ(lines[1].destination.y, 74.0f);
    // A tab moves the fixed-pitch pen by four full cells, 4 * 26 = 104.
    EXPECT_EQ(Xs(width(u"A\tB")), (std::vector<float>{101, 100 + 13 + 104 + 2}));
    float end[2];
    font->MeasureString(end, u"AB\u6F22", 100, 50);
    // 13 + 13 + 26 = 52 pixels to the right of 100, and y does not change within one line.
    EXPECT_EQ(end[0], 152.0f);
    EXPECT_EQ(end[1], 50.0f);
    // The measure ends where the next character of the same text would be drawn.
    EXPECT_EQ(width(u"AB\u6F22\u6F22")[3].destination.x, end[0]);
    font->MeasureString(end, u"A\n", 100, 50);
    EXPECT_EQ(end[0], 100.0f);
    EXPECT_EQ(end[1], 76.0f);  // size + spacing, where the drawing moved by the size alone

    // SetFullWidthAscii ends the half-cell rule, so 'A' advances a full 26 and 'B' lands at 100 +
    // 26 + 2.
    font->SetFullWidthAscii();
    EXPECT_EQ(Xs(width(u"AB")), (std::vector<float>{101, 128}));
    EXPECT_EQ(last, 26.0f);
    EXPECT_EQ(Xs(width(u"\u6F22\u6F22")), (std::vector<float>{100, 126}));

    // Proportional: one pixel in, each glyph's own advance.
    EXPECT_EQ(Xs(prop(u"AB")), (std::vector<float>{101, 113}));
    // A tab moves the proportional pen by 4 * 24 = 96, so 112 + 96 + 1 = 209.
    EXPECT_EQ(Xs(prop(u"A\tB")), (std::vector<float>{101, 209}));
    // A space moves the pen by half the size, 12, so 112 + 12 + 1 = 125.
    EXPECT_EQ(Xs(prop(u"A B")), (std::vector<float>{101, 125}));
    // A backspace moves the pen back by the size, so 112 - 24 + 1 = 89.
    EXPECT_EQ(Xs(prop(u"A\bB")), (std::vector<float>{101, 89}));
    EXPECT_EQ(Xs(prop(u"A\u3000B")), (std::vector<float>{101, 125}));
    // '?' has no glyph, so it neither draws nor moves the pen.
    EXPECT_EQ(Xs(prop(u"A?B")), (std::vector<float>{101, 113}));
    const auto crlf = prop(u"A\r\nB");
    ASSERT_EQ(crlf.size(), 2u);
    // After the line break 'B' starts again one pixel in from 100, and each of \r and \n moves the
    // pen down 24.
    EXPECT_EQ(crlf[1].destination.x, 101.0f);
    EXPECT_EQ(crlf[1].destination.y, 98.0f);  // two lines down
    font->MeasureStringEx(end, u"AB", 100, 50);
    // MeasureStringEx ends at the pen, 100 + 12 + 11 = 123, without the one-pixel inset of a drawn
    // glyph.
    EXPECT_EQ(end[0], 123.0f);
    font->MeasureStringEx(end, u"", 7, 9);
    // Empty text ends where it starts.
    EXPECT_EQ(end[0], 7.0f);
    EXPECT_EQ(end[1], 9.0f);
    EXPECT_TRUE(prop(u"").empty());
    // A pen pushed past the int range saturates rather than overflowing.
    font->MeasureString(end, (std::u16string(10, u'\t') + u"A").c_str(), 2147483000, 0);
    EXPECT_GT(end[0], 2.1e9f);
    font->MeasureStringEx(end, (std::u16string(60, u'\b') + u"A").c_str(), -2147483000, 0);
    EXPECT_LT(end[0], -2.1e9f);
    // Three tabs from near INT_MAX still leave the 'A' queued.
    EXPECT_EQ(Queued([&] { font->DrawString(u"\t\t\tA", 2147483000, 0, 1, kWhite); }).size(), 1u);
    // Every glyph queued by DrawString keeps the colour given and is drawn unrotated, unflipped
    // and with pivot x 0.5.
    for (const auto& c : prop(u"AB")) {
        EXPECT_EQ(c.colour, kWhite);
        EXPECT_EQ(c.angle, 0u);
        EXPECT_EQ(c.pivotX, 0.5f);
        EXPECT_EQ(c.flip, 0);
    }
}

// Each layout moves the pen its own way for the control characters and for a glyph
// without image; the next 'A' (x offset 1, so both draws put it one pixel right of the
// pen) and the measures show where each left it. Size 24, spacing 2.
TEST_F(FontTest, ControlCharactersAndImagelessGlyphsMoveEachLayoutByItsOwnSizes) {
    CFontSprite2D* font = LoadTestFont();
    ASSERT_NE(font, nullptr);
    font->SetLetterSpacing(2);
    struct stCase {
        const char16_t* text;
        float drawX, drawY;        // DrawString, and MeasureStringEx's end
        float widthX, widthY;      // DrawStringWidth
        float measureX, measureY;  // MeasureString's end
    };
    // Worked rows: a tab draws 100 + 4 * 24 = 196 but goes 4 * 26 = 104 in the fixed pitch, and a
    // backspace goes back 24 against 26. A space is 12 drawn but 13 in the fixed pitch, half of 26
    // for Latin-1. U+3000 has no image: it is 12 drawn, 24 in DrawStringWidth and 26 in
    // MeasureString. MeasureString moves down a line by 26, the other two by 24.
    const stCase cases[] = {
        {u"\n", 100, 74, 100, 74, 100, 76},    {u"\r", 100, 74, 100, 74, 100, 76},
        {u"\t", 196, 50, 204, 50, 204, 50},    {u"\b", 76, 50, 74, 50, 74, 50},
        {u" ", 112, 50, 113, 50, 113, 50},     {u"\u3000", 112, 50, 124, 50, 126, 50},
        {u"\r\n", 100, 98, 100, 98, 100, 102},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << int(c.text[0]));
        const std::u16string withA = std::u16string(c.text) + u"A";
        auto drawn = Queued([&] { font->DrawString(withA.c_str(), 100, 50, 1, kWhite); });
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].destination.x, c.drawX + 1);
        EXPECT_EQ(drawn[0].destination.y, c.drawY);
        drawn = Queued([&] { font->DrawStringWidth(withA.c_str(), 100, 50, 1, kWhite); });
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].destination.x, c.widthX + 1);
        EXPECT_EQ(drawn[0].destination.y, c.widthY);
        float end[2];
        font->MeasureStringEx(end, c.text, 100, 50);
        // In every row MeasureStringEx ends exactly where DrawString left its pen.
        EXPECT_EQ(end[0], c.drawX);
        EXPECT_EQ(end[1], c.drawY);
        font->MeasureString(end, c.text, 100, 50);
        EXPECT_EQ(end[0], c.measureX);
        EXPECT_EQ(end[1], c.measureY);
    }
}

TEST_F(FontTest, OddSizeSpaceIsHalfAPixelApartBetweenDrawAndMeasure) {
    CFontSprite2D* font = LoadTestFont(25);
    ASSERT_NE(font, nullptr);
    float end[2];
    // At size 25 the measure counts a space as 12 whole pixels, while drawing keeps the half
    // pixel.
    font->MeasureStringEx(end, u" ", 100, 0);
    EXPECT_EQ(end[0], 112.0f);
    const auto cmds = Queued([&] { font->DrawString(u" A", 100, 0, 1, kWhite); });
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].destination.x, 113.0f);  // pen at 112.5
}

TEST_F(FontTest, CharactersBeyondTheBasicPlaneComeFromSurrogatePairs) {
    CFontSprite2D* font = LoadTestFont();
    ASSERT_NE(font, nullptr);
    // The pair forms one code point, drawn from sheet 1 at the rectangle's left of 27. It advances
    // 23 + 1 = 24, so 'A' lands at 100 + 24 + 1.
    const auto cmds = Queued([&] { font->DrawString(u"\U00020B9FA", 100, 0, 1, kWhite); });
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].group, font->Sheet(1));
    EXPECT_EQ(cmds[0].source.x, 27.0f);
    EXPECT_EQ(cmds[1].destination.x, 125.0f);
    int32_t w = 0, h = 0;
    // MeasureChar returns the number of UTF-16 units it used, 2 for a pair, with w = 51 - 27 and h
    // = 25 - 1.
    EXPECT_EQ(font->MeasureChar(u"\U00020B9F", &w, &h), 2);
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 24);
    // A lone high surrogate is combined with whatever follows; the next unit is then read
    // on its own.
    const char16_t lone[] = {0xD842, u'A', 0};
    // The combined value matches no glyph, so it neither draws nor moves the pen, and 'A' is drawn
    // at 101.
    EXPECT_EQ(Xs(Queued([&] { font->DrawString(lone, 100, 0, 1, kWhite); })), std::vector<float>{101});
    const char16_t atEnd[] = {0xD842, 0};
    // A high surrogate followed by the terminator reads as nothing: 0 units used, w set to -1, and
    // no draw.
    EXPECT_EQ(font->MeasureChar(atEnd, &w, &h), 0);
    EXPECT_EQ(w, -1);
    EXPECT_TRUE(Queued([&] { font->DrawString(atEnd, 0, 0, 1, kWhite); }).empty());
}

TEST_F(FontTest, SingleCharactersAndGlyphQueries) {
    CFontSprite2D* font = LoadTestFont();
    ASSERT_NE(font, nullptr);
    const float dest[4] = {10, 20, 48, 48};
    // DrawChar stretches the 24-wide source into the destination {x, y, w, h}, which is 48 wide,
    // and returns 1 for a known glyph.
    auto cmds = Queued([&] { EXPECT_EQ(font->DrawChar(u"\u6F22", dest, 500, 0x80FFFFFFu), 1); });
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].destination.w, 48.0f);
    EXPECT_EQ(cmds[0].source.w, 24.0f);
    EXPECT_EQ(cmds[0].pivotX, 0.5f);
    EXPECT_EQ(cmds[0].colour, 0x80FFFFFFu);
    // DrawCharRotated passes the angle through unchanged and pivots at the top-left corner rather
    // than at 0.5.
    cmds = Queued([&] { EXPECT_EQ(font->DrawCharRotated(u"A", dest, 500, kWhite, 0x4000), 1); });
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].angle, 0x4000u);
    EXPECT_EQ(cmds[0].pivotX, 0.0f);
    EXPECT_EQ(cmds[0].pivotY, 0.0f);
    EXPECT_EQ(cmds[0].source.w, 12.0f);  // the first 'A' record wins over the second
    cmds = Queued([&] {
        // An unknown character and empty text return 0. U+3000 returns 1 but queues nothing, since
        // it has no image.
        EXPECT_EQ(font->DrawChar(u"?", dest, 500, kWhite), 0);
        EXPECT_EQ(font->DrawChar(u"", dest, 500, kWhite), 0);
        EXPECT_EQ(font->DrawChar(u"\u3000", dest, 500, kWhite), 1);  // no image
    });
    EXPECT_TRUE(cmds.empty());

    int32_t w = 7, h = 7;
    // Both outputs are overwritten with -1 on failure, even though they start at 7.
    EXPECT_EQ(font->MeasureChar(u"?", &w, &h), 0);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
    // A null height pointer is accepted; B's width is 26 - 15 = 11.
    EXPECT_EQ(font->MeasureChar(u"B", &w, nullptr), 1);
    EXPECT_EQ(w, 11);

    int x = 0, adv = 0, third = 0;
    // GetGlyphOffsets reports the record's x offset, advance minus one and third value: 0, 23 and
    // -2 for the kanji. Any of its pointers may be null.
    EXPECT_TRUE(font->GetGlyphOffsets(u"\u6F22", &x, &adv, &third));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(adv, 23);
    EXPECT_EQ(third, -2);
    EXPECT_TRUE(font->GetGlyphOffsets(u"A", nullptr, nullptr, nullptr));
    EXPECT_FALSE(font->GetGlyphOffsets(u"?", &x, &adv, &third));
    int gw = 5, gh = 5;
    // Unlike MeasureChar, GetGlyphSize leaves its outputs untouched when it fails.
    EXPECT_FALSE(font->GetGlyphSize(u"?", &gw, &gh));
    EXPECT_EQ(gw, 5);
    EXPECT_TRUE(font->GetGlyphSize(u"A", &gw, &gh));
    EXPECT_EQ(gw, 12);
    EXPECT_EQ(gh, 24);
    int size = 0;
    // GetFontSize writes through its argument and returns that same pointer.
    EXPECT_EQ(font->GetFontSize(&size), &size);
    EXPECT_EQ(size, 24);
}

TEST_F(FontTest, DamagedDescriptionsAreRefused) {
    const datagen::Bytes good = datagen::EncodeMfw(TestFont());
    {
        CFontSprite2D font;
        EXPECT_TRUE(font.CreateSheetTable(u"font.mfw", good.data(), good.size(), nullptr, nullptr));
        // Eight records give seven glyphs, because the second 'A' is dropped.
        EXPECT_EQ(font.GlyphCount(), 7u);
    }
    // Every cut short of the declared records fails, and leaves the font as it was.
    int errors = 0;
    const LogSink previous =
        SetLogSink([&](eLogLevel level, const std::string&) { errors += level == eLogLevel::Error; });
    // Every length from 0 up to one short of the full encoding must fail and leave the font at
    // size 0 with no glyphs. The sink counts error lines and is restored afterwards.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        CFontSprite2D font;
        EXPECT_FALSE(font.CreateSheetTable(u"font.mfw", good.data(), cut, nullptr, nullptr)) << cut;
        EXPECT_EQ(font.GlyphCount(), 0u);
        EXPECT_EQ(font.FontSize(), 0);
    }
    SetLogSink(previous);
    // The total number of errors logged equals the number of cuts tried.
    EXPECT_EQ(errors, int(good.size()));
    datagen::stMfwFont many = TestFont();
    // 33 sheets are refused and 32 are accepted further down, so 32 is the most CreateSheetTable
    // takes.
    many.sheetCount = 33;
    const datagen::Bytes tooMany = datagen::EncodeMfw(many);
    // badMagic and hugeCount each change one header byte of the good encoding.
    datagen::Bytes badMagic = good;
    badMagic[3] = '!';
    datagen::Bytes hugeCount = good;
    hugeCount[13] = 0xFF;
    for (const datagen::Bytes* bytes :
         std::initializer_list<const datagen::Bytes*>{&tooMany, &badMagic, &hugeCount}) {
        CFontSprite2D font;
        EXPECT_FALSE(font.CreateSheetTable(u"font.mfw", bytes->data(), bytes->size(), nullptr, nullptr));
    }
    many.sheetCount = 32;
    const datagen::Bytes thirtyTwo = datagen::EncodeMfw(many);
    CFontSprite2D font;
    EXPECT_TRUE(font.CreateSheetTable(u"font.mfw", thirtyTwo.data(), thirtyTwo.size(), nullptr, nullptr));

    WriteFile("cut.mfw", datagen::Bytes(good.begin(), good.end() - 1));
    MountGameFolder();
    // A failed LoadFontSprite leaves the slot empty, and a file that does not exist also fails.
    EXPECT_FALSE(LoadFontSprite(u"cut.mfw", g_FontSprites[1]));
    EXPECT_EQ(g_FontSprites[1], nullptr);
    EXPECT_FALSE(LoadFontSprite(u"none.mfw", g_FontSprites[1]));
}

TEST_F(FontTest, GlyphNamingAMissingSheetDrawsNothingButKeepsItsPlace) {
    CFontSprite2D* font = LoadTestFont();
    ASSERT_NE(font, nullptr);
    // 'X' names sheet 5, which the font lacks, so it queues nothing but still advances 11 + 1. 'B'
    // therefore lands at 100 + 12 + 12 + 1 = 125.
    const auto cmds = Queued([&] { font->DrawString(u"AXB", 100, 0, 1, kWhite); });
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[1].destination.x, 125.0f);
    // DrawChar still reports 1 for 'X', while DrawStringWidth queues nothing for it.
    EXPECT_EQ(font->DrawChar(u"X", std::vector<float>{0, 0, 8, 8}.data(), 1, kWhite), 1);
    EXPECT_TRUE(Queued([&] { font->DrawStringWidth(u"X", 0, 0, 1, kWhite); }).empty());
}

TEST_F(FontTest, MissingSheetImageFailsAndReleasesTheLoadedOnes) {
    WriteFont("font", TestFont(), 1);
    MountGameFolder();
    // The slot is filled first, so the test can see that the failure empties it.
    g_FontSprites[0] = std::make_unique<CFontSprite2D>();
    // Only sheet 0 exists on disk. The load fails, and the sheet image it had already loaded is
    // released as well.
    EXPECT_FALSE(LoadFontSprite(u"font.mfw", g_FontSprites[0]));
    EXPECT_EQ(g_FontSprites[0], nullptr);
    EXPECT_EQ(DxGetImageCount(), 0);

    // Without sheets the glyphs are known but nothing is drawn.
    CFontSprite2D font;
    const datagen::Bytes bytes = datagen::EncodeMfw(TestFont(24, 0));
    // A count of 0 sheets asks for no images, so creation succeeds.
    ASSERT_TRUE(font.CreateSheetTable(u"font.mfw", bytes.data(), bytes.size(), u".tga", nullptr));
    EXPECT_EQ(font.GlyphCount(), 7u);
    EXPECT_TRUE(Queued([&] { font.DrawString(u"AB\u6F22", 0, 0, 1, kWhite); }).empty());
    float end[2];
    font.MeasureStringEx(end, u"AB", 0, 0);
    // Measuring needs only the glyph records: 12 + 11 = 23.
    EXPECT_EQ(end[0], 23.0f);
}

TEST_F(FontTest, SheetNamesComeFromThePathBeforeItsLastDot) {
    EXPECT_EQ(FontSheetName(u"font.mfw", 0, u".tga"), u"font_00.tga");
    EXPECT_EQ(FontSheetName(u"font_talk.mfw", 31, u".tga"), u"font_talk_31.tga");
    // The stem ends at the last dot anywhere in the path, even one inside a directory name, and
    // whatever follows that dot is dropped.
    EXPECT_EQ(FontSheetName(u"fonts.new/font", 1, u".tga"), u"fonts_01.tga");
    // With no dot at all, the whole path is the stem.
    EXPECT_EQ(FontSheetName(u"font", 2, u".png"), u"font_02.png");
    // Long names are kept whole, never cut to a buffer.
    const std::u16string longPath = std::u16string(300, u'd') + u"/f.mfw";
    // ".mfw", 4 units, is replaced by "_00.tga", 7 units.
    EXPECT_EQ(FontSheetName(longPath, 0, u".tga").size(), longPath.size() - 4 + 7);
}

TEST_F(FontTest, FontTableSlotsAndDrawFontText) {
    EXPECT_EQ(g_FontSprites.size(), 10u);
    LoadTestFont();
    const int imagesOfOneFont = DxGetImageCount();
    EXPECT_TRUE(LoadFontSprite(u"font.mfw", g_FontSprites[2]));
    // Loading the same font into a second slot reuses its sheet images, so the image count stays
    // the same.
    EXPECT_EQ(DxGetImageCount(), imagesOfOneFont);  // the sheets are shared through the cache
    EXPECT_EQ(Queued([] { DrawFontText(2, u"AB", 0, 0, 1, kWhite); }).size(), 2u);
    // Index 5 and index 9 are empty slots, and the rest are outside the table of ten.
    for (int index : {-1, 5, 9, 10, 1000}) {
        EXPECT_TRUE(Queued([&] { DrawFontText(index, u"AB", 0, 0, 1, kWhite); }).empty()) << index;
    }
    EXPECT_TRUE(Queued([] { DrawFontText(0, nullptr, 0, 0, 1, kWhite); }).empty());
    g_FontSprites[0].reset();
    g_FontSprites[2].reset();
    EXPECT_EQ(DxGetImageCount(), 0);
    // After both fonts are reset, InitFontTable restores the ten slots.
    InitFontTable();
    EXPECT_EQ(g_FontSprites.size(), 10u);
}

TEST_F(FontTest, StepByStepLoaderReportsTheRealResult) {
    WriteFont("font", TestFont(), 2);
    // 'bad' declares 40 sheets, more than the 32 allowed, and writes none of them.
    WriteFont("bad", TestFont(24, 40), 0);
    MountGameFolder();
    AsyncLoadResourceList list;
    CFontSprite2D font, bad, missing;
    EXPECT_TRUE(font.CreateFromFileAsync(list, u"font.mfw", u".tga"));
    EXPECT_TRUE(bad.CreateFromFileAsync(list, u"bad.mfw", u".tga"));
    // The missing file still adds an item to the list, which is why the list holds three loaders.
    EXPECT_FALSE(missing.CreateFromFileAsync(list, u"none.mfw", u".tga"));
    // The first three steps leave the list unfinished.
    for (int frame = 1; frame <= 3; ++frame) {
        Resource::UpdateTaskList();
        EXPECT_FALSE(list.IsLoaded()) << frame;
    }
    Resource::UpdateTaskList();  // the fourth step parses and loads the sheets
    EXPECT_TRUE(Resource::g_TaskList.empty());
    ASSERT_TRUE(list.IsLoaded());
    ASSERT_EQ(list.Size(), 5u);  // three loaders, then the two sheets they added
    EXPECT_TRUE(list.At(0).Success());
    // The bad and missing loaders both finish as failures.
    EXPECT_FALSE(list.At(1).Success());
    EXPECT_FALSE(list.At(2).Success());
    EXPECT_EQ(Queued([&] { font.DrawString(u"A\u6F22", 0, 0, 1, kWhite); }).size(), 2u);
    EXPECT_EQ(DxGetImageCount(), 2);
    // Clearing the list deletes the sheet images and empties the font's handles, so the font does
    // not keep handles to deleted images.
    EXPECT_TRUE(list.Clear());
    EXPECT_EQ(DxGetImageCount(), 0);
    EXPECT_TRUE(font.Sheet(0)->handles.empty());
}

TEST_F(FontTest, FontDeletedBeforeItsListIsClearedLeavesTheListOnlyItsImages) {
    WriteFont("font", TestFont(), 2);
    MountGameFolder();
    AsyncLoadResourceList list;
    auto font = std::make_unique<CFontSprite2D>();
    EXPECT_TRUE(font->CreateFromFileAsync(list, u"font.mfw", u".tga"));
    for (int frame = 0; frame < 4; ++frame) Resource::UpdateTaskList();
    ASSERT_TRUE(list.IsLoaded());
    EXPECT_EQ(DxGetImageCount(), 2);
    font.reset();
    // The list holds its own references to the two sheets, independent of the font.
    EXPECT_EQ(DxGetImageCount(), 2);  // the list still holds them
    EXPECT_TRUE(list.Clear());
    EXPECT_EQ(DxGetImageCount(), 0);
}

TEST_F(FontTest, FontDeletedBeforeItsLoaderRunsFailsTheLoad) {
    WriteFont("font", TestFont(), 2);
    MountGameFolder();
    AsyncLoadResourceList list;
    auto font = std::make_unique<CFontSprite2D>();
    EXPECT_TRUE(font->CreateFromFileAsync(list, u"font.mfw", u".tga"));
    font.reset();
    // With the font gone before its loader runs, the loader finishes as a failure, and clearing
    // the list leaves no image behind.
    for (int frame = 0; frame < 4; ++frame) Resource::UpdateTaskList();
    ASSERT_TRUE(list.IsLoaded());
    EXPECT_FALSE(list.At(0).Success());
    EXPECT_TRUE(list.Clear());
    EXPECT_EQ(DxGetImageCount(), 0);
}

TEST_F(FontTest, TextFrameMatchesTheGoldenImage) {
    const std::string golden = std::string(GAME_SOURCE_DIR) + "/tests/engine/resources/golden/text_frame.png";
    datagen::stFontSheetOptions options;
    options.pixelSize = 24;
    options.sheetSide = 128;
    options.codePoints = datagen::CodePointsFromUtf8(
        "Velmora text, \xE6\xBC\xA2\xE5\xAD\x97 \xE3\x81\x8B\xE3\x81\xAA \xE3\x82\xAB\xE3\x83\x8A!?");
    datagen::stGeneratedFont generated;
    ASSERT_TRUE(datagen::GenerateFontSheets(options, generated, nullptr));
    ASSERT_TRUE(datagen::WriteGeneratedFont(TempDir().string(), "font.mfw", generated));
    MountGameFolder();

    UseHeadlessScreen(320, 64, 320, 64);
    ASSERT_TRUE(LoadFontSprite(u"font.mfw", g_FontSprites[0]));
    CFontSprite2D* font = g_FontSprites[0].get();
    // DrawSceneFrame clears to opaque black and runs the lambda to queue the two lines, which use
    // the two layouts.
    ASSERT_TRUE(DrawSceneFrame(0xFF000000u, [&] {
        font->DrawString(u"Velmora text, \u6F22\u5B57!", 4, 4, 33267, 0xFFFFFFFFu);
        font->SetLetterSpacing(2);
        font->DrawStringWidth(u"\u304B\u306A \u30AB\u30CA text?", 4, 34, 33267, 0xFFFFC040u);
    }));

    datagen::stRgbaImage frame;
    ASSERT_TRUE(ReadBackBuffer(frame));
    // When CheckAgainstGolden returns false, the coarse check below is skipped.
    if (!CheckAgainstGolden(frame, golden)) return;
    int lit = 0;
    // Byte i is the red channel of each four-byte pixel.
    for (size_t i = 0; i < frame.pixels.size(); i += 4) lit += frame.pixels[i] > 128;
    EXPECT_GT(lit, 500);  // the text is there at all
}

// Start-up decodes the sheets ahead by the names the description gives, so they must be the
// very names the font loads; a description that cannot be read names none.
TEST_F(FontTest, SheetFilesAreTheNamesTheFontLoads) {
    WriteFont("font", TestFont(), 2);
    WriteFile("three.mfw", datagen::EncodeMfw(TestFont(24, 3)));
    WriteFile("broken.mfw", datagen::Bytes{'M', 'F', 'W'});
    MountGameFolder();
    // FontSheetFiles reads the sheet count from the description and names each sheet the way
    // FontSheetName does.
    EXPECT_EQ(FontSheetFiles(u"font.mfw", u".tga"),
              (std::vector<std::u16string>{u"font_00.tga", u"font_01.tga"}));
    EXPECT_EQ(FontSheetFiles(u"three.mfw", u".tga"),
              (std::vector<std::u16string>{u"three_00.tga", u"three_01.tga", u"three_02.tga"}));
    // Three bytes cannot be parsed as a description, so no names are returned.
    EXPECT_TRUE(FontSheetFiles(u"broken.mfw", u".tga").empty());
    EXPECT_TRUE(FontSheetFiles(u"none.mfw", u".tga").empty());
    EXPECT_TRUE(FontSheetFiles(nullptr, u".tga").empty());
}

}  // namespace
