/*
 * Parses data-src/images.txt once per process into a static recipe list. The named recipe is
 * rendered to pixels and made into an image, which becomes the group's only handle, with blend id
 * 1. A failed parse, render or image creation, or a missing recipe, is reported as a gtest failure
 * and returns before the group is changed.
 */
#include "support/DemoImages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "datagen/writers/ImageRecipe.h"
#include "engine/draw/ImageGroup.h"
#include "platform/DxGraphics.h"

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
