/*
 * Runs talk messages through the real font and draw layers with the demo data mounted, checking
 * the draw commands queued each frame, the font sheets shared with the game's font table, and a
 * rendered frame against a stored image. SetUp mounts data.bin, registers the talk and ruby fonts
 * at 36 and 12 with 36 selected, and builds a container over a draw layer and that font. TearDown
 * releases the container and font before unmounting, the reverse of setup.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "TalkFixture.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/SceneDraw.h"
#include "engine/draw/Screen.h"
#include "engine/files/OpenFile.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxGraphics.h"
#include "support/GoldenFrame.h"

namespace {

// The demo data's talk fonts, the real physical layers and a container, as a talk layer
// sets them up.
class TalkEndToEndTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_EQ(DxInitLibrary(), 0);
        ASSERT_EQ(DxSetCurrentDir(DxPathFromUtf8(GAME_BINARY_DIR).c_str()), 0);
        SetMountSlot(15, u"data", u"data.bin");
        MountFileSystem();
        font = std::make_shared<FontPhysicalLayer>();
        ASSERT_TRUE(font->RegisterFont(u"font_talk.mfw", 36));
        ASSERT_TRUE(font->RegisterFont(u"font_rubi.mfw", 12));
        ASSERT_TRUE(font->SelectFont(36, 0));
        container = std::make_shared<DrawFunctionLayer>(std::make_shared<DrawPhysicalLayer>(), font);
        setting = talktest::GameSetting();
    }
    void TearDown() override {
        container.reset();
        font.reset();
        UnmountFileSystem();
        HeadlessTest::TearDown();
    }

    std::shared_ptr<FontPhysicalLayer> font;
    std::shared_ptr<DrawFunctionLayer> container;
    stMessageSetting setting;
};

const char* const kMessage =
    "\xE3\x81\x82\xE3\x80\x82\xE3\x81\x84<rubi:\xE3\x81\x8B\xE3\x82\x93\xE3\x81\x98>\xE6\xBC\xA2\xE5\xAD\x97<"
    "/rubi>"
    "<icon:x/><red>\xE8\xB5\xA4</red>";  // あ。い<rubi:かんじ>漢字</rubi><icon:x/><red>赤</red>

TEST_F(TalkEndToEndTest, EachFrameQueuesExactlyTheRevealedGlyphs) {
    const CADVRect wrap{10, 10, 600, 200};
    auto message = CreateSentStringObject(setting, *container, {10, 10}, kMessage, 0, &wrap);
    // 19 - 1 is frame 18, at which the last glyph appears in the table below; 120 frames follow
    // it.
    EXPECT_EQ(message->remainingFrames, 19 - 1 + 120);
    container->Add(1, message);
    // あ 1, 。 2, い 14, 漢 15, 字 16, the ruby (three glyphs) 17, the blank icon 17, 赤 18.
    const auto expected = [](uint32_t t) -> size_t {
        if (t < 1) return 0;
        if (t < 2) return 1;
        if (t < 14) return 2;
        if (t < 15) return 3;
        if (t < 16) return 4;
        if (t < 17) return 5;
        if (t < 18) return 8;
        return 9;
    };
    std::vector<DrawCommand> last;
    for (uint32_t t = 0; t < 40; ++t) {
        g_DrawCommands.clear();
        container->UpdateAll(false);
        container->DrawAll();
        // Each frame queues exactly the glyphs revealed by then: at t 16 five, at t 17 eight as
        // the ruby's three arrive.
        ASSERT_EQ(g_DrawCommands.size(), expected(t)) << "frame " << t;
        // What was shown stays where it was.
        for (size_t i = 0; i < last.size(); ++i) {
            EXPECT_EQ(g_DrawCommands[i].destination.x, last[i].destination.x);
            EXPECT_EQ(g_DrawCommands[i].destination.y, last[i].destination.y);
        }
        last = g_DrawCommands;
    }
    ASSERT_EQ(last.size(), 9u);
    // Every glyph, ruby and body alike, is queued at the same depth.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(last[size_t(i)].depth, 32977);
    // Body glyphs sit below the ruby band; the ruby is 12 higher and centred over 漢字.
    EXPECT_EQ(last[0].destination.y, 22.0f);
    EXPECT_EQ(last[5].destination.y, 10.0f);
    EXPECT_EQ(last[5].destination.h, last[5].source.h);
    EXPECT_LT(last[5].destination.x, last[7].destination.x);
    EXPECT_EQ(last[8].colour, 0xFFFF0000u);
    EXPECT_EQ(last[0].colour, 0xFFFFFFFFu);
    // The blank icon keeps 30 pixels before 赤.
    EXPECT_GE(last[8].destination.x, 10.0f + 36 * 5 + 30);
    // Once done, the message has no wait left and the font is back at size 36 in white, so the
    // ruby and red tags leave no change in the font.
    EXPECT_EQ(message->GetMessageWait(), 0);
    EXPECT_EQ(font->GetSize(), 36);
    EXPECT_EQ(font->GetColor(), 0xFFFFFFFFu);
}

TEST_F(TalkEndToEndTest, FontSheetsAreSharedWithTheGameFontTable) {
    const int images = DxGetImageCount();
    Velmora::InitFontTable();
    ASSERT_TRUE(Velmora::LoadFontSprite(u"font_talk.mfw", Velmora::g_FontSprites[2]));
    // Loading font_talk.mfw into the table makes no new image, and clearing the table frees none.
    EXPECT_EQ(DxGetImageCount(), images);
    Velmora::g_FontSprites.clear();
    EXPECT_EQ(DxGetImageCount(), images);
}

TEST_F(TalkEndToEndTest, TypedMessageWithRubyMatchesTheGoldenFrame) {
    const std::string golden = std::string(GAME_SOURCE_DIR) + "/tests/talk/golden/typed_message.png";
    // A 320 by 80 screen and back buffer, the size of the golden image.
    UseHeadlessScreen(320, 80, 320, 80);

    auto message = CreateSentStringObject(setting, *container, {12, 14}, kMessage, 0, nullptr);
    container->Add(1, message);
    // Thirty updates run past frame 18, so the whole message is drawn.
    for (int t = 0; t < 30; ++t) container->UpdateAll(false);
    ASSERT_TRUE(DrawSceneFrame(0xFF202040u, [&] { container->DrawAll(); }));

    datagen::stRgbaImage frame;
    ASSERT_TRUE(ReadBackBuffer(frame));
    // Returns when the golden check does not pass; the red count runs only after it passes.
    if (!CheckAgainstGolden(frame, golden)) return;
    int red = 0;
    // Steps 4 bytes per RGBA pixel, counting those with red above 200 and green below 80.
    for (size_t i = 0; i < frame.pixels.size(); i += 4)
        red += frame.pixels[i] > 200 && frame.pixels[i + 1] < 80;
    EXPECT_GT(red, 50);  // 赤 is drawn red
}

}  // namespace
