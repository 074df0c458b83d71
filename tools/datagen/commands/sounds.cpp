// datagen sounds RECIPES OUTDIR: the synthesised sounds of the demo data (recipe format in
// writers/SoundRecipe.h). Every run writes the same bytes.
#include <cstdio>
#include <string>
#include <vector>

#include "datagen/Command.h"
#include "datagen/writers/Bytes.h"
#include "datagen/writers/SoundRecipe.h"

namespace {

int RunSounds(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: datagen sounds RECIPES OUTDIR\n");
        return 2;
    }
    datagen::Bytes text;
    if (!datagen::ReadFileBytes(args[0], text)) {
        std::fprintf(stderr, "datagen sounds: cannot read %s\n", args[0].c_str());
        return 1;
    }
    std::vector<datagen::stSoundRecipe> recipes;
    std::string error;
    if (!datagen::ParseSoundRecipes(std::string(text.begin(), text.end()), recipes, &error)) {
        std::fprintf(stderr, "datagen sounds: %s: %s\n", args[0].c_str(), error.c_str());
        return 1;
    }
    for (const auto& recipe : recipes) {
        datagen::Bytes bytes;
        if (!datagen::RenderSoundRecipe(recipe, bytes, &error)) {
            std::fprintf(stderr, "datagen sounds: %s: %s\n", recipe.name.c_str(), error.c_str());
            return 1;
        }
        if (!datagen::WriteFileBytes(args[1] + "/" + recipe.name, bytes)) return 1;
    }
    return 0;
}

}  // namespace

DATAGEN_COMMAND(sounds, "sounds", "RECIPES OUTDIR", RunSounds);
