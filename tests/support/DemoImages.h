#pragma once
// The demo data's images, rendered from their recipes (data-src/images.txt) straight into an
// image group, so a test draws with the same sheets the game ships.
#include <string>

// Renders the recipe of the named demo image and puts it into the image group (blend id 1).
// Reports a gtest failure when there is no such recipe.
void InstallDemoImage(int group, const std::string& name);
