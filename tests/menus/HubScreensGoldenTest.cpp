// The shop and the customise screen as a player sees them over the hub's map, drawn with the
// demo data's sheets and fonts against golden frames: the art leaves room for what the
// screens draw on it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/files/OpenFile.h"
#include "engine/resources/FontSprite.h"
#include "menus/CustomizeScreen.h"
#include "menus/HubScreenFixture.h"
#include "menus/StageSelectScene.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxHeadless.h"
#include "support/DemoImages.h"
#include "support/GoldenFrame.h"

namespace {

class HubScreensGoldenTest : public menustest::HubScreenTest {
protected:
    void SetUp() override {
        HubScreenTest::SetUp();
        ASSERT_EQ(DxSetCurrentDir(DxPathFromUtf8(GAME_BINARY_DIR).c_str()), 0);
        SetMountSlot(15, u"data", u"data.bin");
        MountFileSystem();
        Velmora::InitFontTable();
        ASSERT_TRUE(Velmora::LoadFontSprite(u"font.mfw", Velmora::g_FontSprites[0]));
        ASSERT_TRUE(Velmora::LoadFontSprite(u"font_shortm.mfw", Velmora::g_FontSprites[1]));
        // What the game has loaded by the time it shows the hub.
        LoadStageSelectImages();
        InstallDemoImage(kCustomizeGroup, "img/system/custom.png");
        cSaveData& d = g_SaveData;
        d.m_Gems[0][0] = 234567;  // six figures, clear of the next gem in the shop
        d.m_Gems[0][1] = 1789;
        d.m_Gems[0][2] = 12;
        d.m_Lives[0] = 7;
        d.m_BestLevel[0] = 20;
    }
    void Check(const char* name) {
        datagen::stRgbaImage frame;
        ASSERT_TRUE(ReadBackBuffer(frame));
        CheckAgainstGolden(frame, std::string(GAME_SOURCE_DIR) + "/tests/menus/golden/" + name);
    }
};

TEST_F(HubScreensGoldenTest, ShopWithASteppedPriceAndTheCursorOnTheSecondRow) {
    g_SaveData.m_Purchases[0][3] = 2;
    g_SaveData.m_MaxHpBought[0] = 2;
    EnterAt(400, 500);
    Frame(Button::DECIDE);
    for (int i = 0; i < 32; ++i) Frame();
    DxHeadlessSetRasterize(true);
    Frame(Button::DOWN);
    Check("shop.png");
}

TEST_F(HubScreensGoldenTest, CustomiseWithGaugesAndTwoUnlockedStyles) {
    cSaveData& d = g_SaveData;
    d.m_RotationSpeed[0] = 800;
    d.m_RotationRange[0] = 400;
    d.m_MoveSpeed[0] = 6.2f;
    d.m_MoveRange[0] = 5.0f;
    d.m_MaxHp[0] = 4;
    d.m_MaxHpBought[0] = 2;
    d.m_MaxTension[0] = 35;
    d.m_MaxTensionBought[0] = 10;
    d.m_Flags[0][13] = 1;
    d.m_StickStyle[0] = 3;
    EnterAt(200, 200);
    Frame(Button::DECIDE);
    for (int i = 0; i < 4; ++i) Frame(Button::UP);
    DxHeadlessSetRasterize(true);
    Frame();
    Check("customise.png");
}

}  // namespace
