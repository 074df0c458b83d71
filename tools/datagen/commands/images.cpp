// datagen images RECIPES OUTDIR: the placeholder images of the demo data.
#include <cstdio>
#include <string>
#include <vector>

#include "datagen/Command.h"
#include "datagen/writers/Bytes.h"
#include "datagen/writers/ImageRecipe.h"

namespace {

// Every recipe is parsed before any image is rendered, so a malformed file writes nothing. A
// render or write failure stops midway and leaves the earlier PNGs in place.
int RunImages(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: datagen images RECIPES OUTDIR\n");
        return 2;
    }
    datagen::Bytes text;
    if (!datagen::ReadFileBytes(args[0], text)) {
        std::fprintf(stderr, "datagen images: cannot read %s\n", args[0].c_str());
        return 1;
    }
    std::vector<datagen::stImageRecipe> recipes;
    std::string error;
    if (!datagen::ParseImageRecipes(std::string(text.begin(), text.end()), recipes, &error)) {
        std::fprintf(stderr, "datagen images: %s: %s\n", args[0].c_str(), error.c_str());
        return 1;
    }
    for (const auto& recipe : recipes) {
        datagen::stRgbaImage image;
        if (!datagen::RenderImageRecipe(recipe, image, &error)) {
            std::fprintf(stderr, "datagen images: %s: %s\n", recipe.name.c_str(), error.c_str());
            return 1;
        }
        // The path is OUTDIR, a '/', and the recipe's name: 'out' and 'a.png' give out/a.png.
        if (!datagen::WritePng(args[1] + "/" + recipe.name, image)) return 1;
    }
    return 0;
}

}  // namespace

DATAGEN_COMMAND(images, "images", "RECIPES OUTDIR", RunImages);
