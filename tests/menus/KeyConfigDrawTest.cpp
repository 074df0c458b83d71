// The key configuration's picture through the title's frame: the queued sprites of the
// menu, the capture and the dialog, and one golden frame on the demo data.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Title.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/files/OpenFile.h"
#include "engine/resources/FontSprite.h"
#include "menus/KeyConfigScreen.h"
#include "menus/TitleFixture.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxHeadless.h"
#include "save/KeyMap.h"
#include "support/GoldenFrame.h"

namespace {
using menustest::TitleTest;

class KeyConfigDrawTest : public TitleTest {
protected:
    // The config sheet goes into image slot 6 and the font comes from the mounted demo data. The
    // screen then opens on the default keys with the title's gate passed.
    void SetUp() override {
        TitleTest::SetUp();
        InstallDemoImage(6, "img/system/config.png");
        ASSERT_EQ(DxSetCurrentDir(DxPathFromUtf8(GAME_BINARY_DIR).c_str()), 0);
        SetMountSlot(15, u"data", u"data.bin");
        MountFileSystem();
        Velmora::InitFontTable();
        ASSERT_TRUE(Velmora::LoadFontSprite(u"font.mfw", Velmora::g_FontSprites[0]));
        RestoreDefaultKeyConfig();
        PassGate();
        g_Title.state = eTitleState::KeyConfig;
        OpenKeyConfig();
    }

    // Sprites of the configuration image by source rectangle's corner.
    static const DrawCommand* Find(float sx, float sy) {
        for (const auto& c : g_DrawCommands)
            if (c.group == &g_ImageSlots[6] && c.source.x == sx && c.source.y == sy) return &c;
        return nullptr;
    }
    static int Texts() {
        int n = 0;
        // Counts the commands queued at depth 32758, the depth at which the key-name texts are
        // checked.
        for (const auto& c : g_DrawCommands) n += c.depth == 32758;
        return n;
    }
};

TEST_F(KeyConfigDrawTest, MenuBarStepsBy120AndStaysOnScreen) {
    // The bar steps 120 down per row from 421; the last, 661, must still end at or above the
    // 720-pixel screen bottom.
    const float kBarY[] = {421, 541, 661};
    for (int row = 0; row < 3; ++row) {
        g_KeyConfig.menuRow = row;
        Frame();
        const DrawCommand* bar = Find(0, 1015);
        ASSERT_NE(bar, nullptr) << row;
        EXPECT_EQ(bar->destination.y, kBarY[row]);
        EXPECT_LE(bar->destination.y + bar->destination.h, 720);
        EXPECT_EQ(bar->depth, 32760);
        // The first row's label comes from source y 102, the other rows' from 133.
        ASSERT_NE(Find(0, row == 0 ? 102 : 133), nullptr) << row;
        const DrawCommand* panel = Find(988, 0);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->depth, 32762);
    }
    // Ten rows of key names in the text colour, opaque outside the dialog.
    EXPECT_GT(Texts(), 10);
    for (const auto& c : g_DrawCommands)
        if (c.depth == 32758) {
            // Alpha 0xFF in the top byte: the texts are fully opaque.
            EXPECT_EQ(c.colour, 0xFFFFBEBEu);
        }
}

TEST_F(KeyConfigDrawTest, CaptureShowsTheRowsBeforeTheStepAndThePointer) {
    g_KeyConfig.capturing = true;
    g_KeyConfig.step = 5;
    Frame();
    // While capturing, the menu bar is gone and a row highlight follows the step instead.
    EXPECT_EQ(Find(0, 1015), nullptr);
    const DrawCommand* highlight = Find(46, 960);
    ASSERT_NE(highlight, nullptr);
    // The row highlight's y is 148 + 35 * step + 6, so 329 at step 5.
    EXPECT_EQ(highlight->destination.y, 148 + 35 * 5 + 6);
    const DrawCommand* pointer = Find(36, 196);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->destination.x, 1085);
    EXPECT_EQ(pointer->destination.y, 594);
    ASSERT_NE(Find(0, 164), nullptr);
}

TEST_F(KeyConfigDrawTest, DialogDimsTheTextsAndMovesItsSelector) {
    g_KeyConfig.mode = eKeyConfigMode::ConfirmDefaults;
    g_KeyConfig.step = 1;
    Frame();
    for (const auto& c : g_DrawCommands)
        if (c.depth == 32758) {
            // With the confirmation dialog up, the same colour drops to alpha 0x14.
            EXPECT_EQ(c.colour, 0x14FFBEBEu);
        }
    const DrawCommand* selector = Find(1786, 653);
    ASSERT_NE(selector, nullptr);
    // dialogPulse was 30 on entry and grew by 3.
    EXPECT_EQ(selector->destination.w, 33);
    // The selector is centred on 561 + 210 for step 1; 33 / 2 is 16 in integer division, so x is
    // 755.
    EXPECT_EQ(selector->destination.x, 561 + 210 - 33 / 2);
    EXPECT_EQ(selector->colour, 0xC8FFBEBEu);
    ASSERT_NE(Find(1443, 653), nullptr);
    g_KeyConfig.mode = eKeyConfigMode::DefaultsRestored;
    Frame();
    // Once the defaults are restored, the dialog shows a different sprite and the selector is
    // gone.
    EXPECT_NE(Find(1444, 862), nullptr);
    EXPECT_EQ(Find(1786, 653), nullptr);
}

TEST_F(KeyConfigDrawTest, KeyConfigurationMatchesTheGoldenFrame) {
    // Rasterising is turned on only here, so the back buffer holds real pixels to compare with the
    // golden image.
    DxHeadlessSetRasterize(true);
    g_KeyConfig.capturing = true;
    g_KeyConfig.step = 4;
    for (int i = 0; i < 30; ++i) Frame();
    datagen::stRgbaImage frame;
    ASSERT_TRUE(ReadBackBuffer(frame));
    CheckAgainstGolden(frame, std::string(GAME_SOURCE_DIR) + "/tests/menus/golden/key_config.png");
}

}  // namespace
