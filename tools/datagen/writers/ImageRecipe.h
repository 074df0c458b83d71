#pragma once
// Placeholder images from one-line recipes (data-src/images.txt):
//
//   image NAME WIDTH HEIGHT FILL          starts an image; FILL is RRGGBBAA hex
//   rect X Y W H COLOUR                    filled rectangle (COLOUR 00000000 clears)
//   frame X Y W H COLOUR                   one-pixel outline
//   hgrad X Y W H FROM TO                  left-to-right colour ramp
//   vgrad X Y W H FROM TO                  top-to-bottom colour ramp
//   glow CX CY R COLOUR                    soft round spot, alpha falling to 0 at R
//   cells X Y CW CH COLS ROWS COLOUR        framed cells, each labelled with its index
//   idcells X Y CW CH COLS ROWS FIRST STEP COLOUR   the same, labelled FIRST + index * STEP
//   tri X Y W H COLOUR                     right triangle filling the bottom-left half
//   poly COLOUR X1 Y1 X2 Y2 X3 Y3 ...      filled polygon through three or more corners
//   disc CX CY R COLOUR                    filled circle
//   ring CX CY R W COLOUR                  circle outline W pixels wide, inside radius R
//   line X1 Y1 X2 Y2 W COLOUR              straight stroke W pixels wide with round ends
//   text X Y SIZE COLOUR TEXT...           a label (rest of the line, UTF-8)
//
// Operations after an "image" line belong to it; '#' starts a comment. Output is
// deterministic: the same recipes give the same bytes.
#include <string>
#include <vector>

#include "datagen/writers/Png.h"

namespace datagen {

struct stImageRecipe {
    std::string name;
    int width = 0;
    int height = 0;
    uint32_t fill = 0;
    std::vector<std::vector<std::string>> operations;  // tokens of each operation line
};

// False with a message naming the line when the text is malformed.
bool ParseImageRecipes(const std::string& text, std::vector<stImageRecipe>& out, std::string* error);
bool RenderImageRecipe(const stImageRecipe& recipe, stRgbaImage& out, std::string* error);

}  // namespace datagen
