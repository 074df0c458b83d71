#include "menus/TitleFixture.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "datagen/writers/ImageRecipe.h"
#include "engine/core/Title.h"
#include "engine/draw/ImageGroup.h"
#include "menus/TitleServices.h"
#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "support/GoldenFrame.h"

namespace menustest {

void InstallDemoImage(int group, const std::string& name) {
    static std::vector<datagen::stImageRecipe> recipes;
    if (recipes.empty()) {
        std::ifstream in(std::string(GAME_SOURCE_DIR) + "/data-src/images.txt");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        ASSERT_TRUE(datagen::ParseImageRecipes(text, recipes, &error)) << error;
    }
    for (const auto& recipe : recipes) {
        if (recipe.name != name) continue;
        datagen::stRgbaImage image;
        std::string error;
        ASSERT_TRUE(datagen::RenderImageRecipe(recipe, image, &error)) << error;
        const int handle = DxCreateImageFromPixels(image.width, image.height, image.pixels.data());
        ASSERT_GE(handle, 0);
        g_ImageSlots[group].handles = {handle};
        g_ImageSlots[group].blendId = 1;
        return;
    }
    FAIL() << "no recipe for " << name;
}

void InstallTitleImages() {
    InstallDemoImage(0, "img/system/loading.png");
    InstallDemoImage(2, "img/system/title_set.png");
    InstallDemoImage(3, "img/system/title_chara.png");
    InstallDemoImage(64, "img/system/save_set.png");
}

void TitleTest::SetUp() {
    SaveFileTest::SetUp();
    UseHeadlessScreen(1280, 720, 320, 180);
    ASSERT_EQ(DxInitLibrary(), 0);
    DxHeadlessSetRasterize(false);
    InstallTitleImages();
    ResetTitle();
}

void TitleTest::Frame(ButtonMask pressed, ButtonMask held) {
    g_InputState[0].pressed = pressed;
    g_InputState[0].held = held;
    UpdateTitle();
}

void TitleTest::PassGate() {
    while (g_Title.loadedFrames < 51 || g_Title.stateFrames < 2) Frame();
}

}  // namespace menustest
