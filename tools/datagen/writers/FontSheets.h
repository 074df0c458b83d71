#pragma once
// Bitmap-font generator: renders a character set with FreeType into ".tga" sheets and an
// ".mfw" description (see MfwWriter.h). Output is deterministic for a given font file,
// pixel size, character set and sheet size: code points are laid out in ascending order.
#include <cstdint>
#include <string>
#include <vector>

#include "datagen/writers/MfwWriter.h"

namespace datagen {

struct stFontSheetOptions {
    std::string fontFile = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
    int pixelSize = 24;
    int sheetSide = 2048;  // square sheets
    std::vector<uint32_t> codePoints;  // any order, duplicates allowed
};

struct stFontSheetImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // white glyphs, coverage in alpha, top row first
};

struct stGeneratedFont {
    stMfwFont description;
    std::vector<stFontSheetImage> sheets;
    std::vector<uint32_t> missing;  // code points the font file has no glyph for
};

// False with a message in *error when the font cannot be read or the glyphs need more
// than 32 sheets.
bool GenerateFontSheets(const stFontSheetOptions& options, stGeneratedFont& out, std::string* error);

// Writes <dir>/<name> (the description) and <dir>/<stem>_NN.tga (RLE, 32-bit).
bool WriteGeneratedFont(const std::string& dir, const std::string& name, const stGeneratedFont& font);

// The game's default set: printable ASCII and Latin-1, half-width katakana, and every
// character of code page 932's double-byte table (kana, symbols, Greek, Cyrillic and
// the kanji of both JIS levels).
std::vector<uint32_t> DefaultGameCharacterSet();

// Code points of a UTF-8 text (invalid bytes skipped).
std::vector<uint32_t> CodePointsFromUtf8(const std::string& text);

}  // namespace datagen
