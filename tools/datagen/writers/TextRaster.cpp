/*
 * Rasterizes UTF-8 labels into RGBA images with FreeType. DrawText and MeasureText both open the
 * font through FaceHolder on every call, walk the text's code points and move a pen by each
 * glyph's advance. DrawText also blends each glyph's coverage bitmap into the image through
 * BlendPixel.
 */
#include "datagen/writers/TextRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>

#include "datagen/writers/FontSheets.h"

namespace datagen {

namespace {

// Owns a FreeType library and one face for its own lifetime; Face() is null when the font cannot
// be opened, and the destructor frees only what is non-null.
class FaceHolder {
public:
    FaceHolder(const std::string& file, int pixelSize) {
        if (FT_Init_FreeType(&m_library) != 0) return;
        if (FT_New_Face(m_library, file.c_str(), 0, &m_face) != 0) {
            std::fprintf(stderr, "datagen: cannot read font %s\n", file.c_str());
            m_face = nullptr;
            return;
        }
        FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixelSize));
    }
    ~FaceHolder() {
        if (m_face) FT_Done_Face(m_face);
        if (m_library) FT_Done_FreeType(m_library);
    }
    FT_Face Face() const { return m_face; }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

void BlendPixel(stRgbaImage& image, int x, int y, uint32_t rgba, int coverage) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height || coverage <= 0) return;
    uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    // Source over destination, so labels keep their colour on transparent sheets too.
    const int a = static_cast<int>((rgba & 0xFF) * coverage / 255);
    const int dstA = p[3];
    const int outA = a + dstA * (255 - a) / 255;
    // Both alphas are zero here, so there is nothing to blend and the division below would be by
    // zero.
    if (outA == 0) return;
    const int src[3] = {static_cast<int>(rgba >> 24), static_cast<int>((rgba >> 16) & 0xFF),
                        static_cast<int>((rgba >> 8) & 0xFF)};
    for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>((src[c] * a + p[c] * dstA * (255 - a) / 255) / outA);
    p[3] = static_cast<uint8_t>(outA);
}

}  // namespace

bool DrawText(stRgbaImage& image, int x, int y, int pixelSize, uint32_t rgba, const std::string& utf8,
              const std::string& fontFile) {
    FaceHolder holder(fontFile, pixelSize);
    FT_Face face = holder.Face();
    if (!face) return false;
    // FreeType metrics are 26.6 fixed point, so >>6 gives whole pixels; adding the ascender puts
    // the top of the line, not the baseline, at y.
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    int penX = x;
    for (uint32_t cp : CodePointsFromUtf8(utf8)) {
        // A character the font cannot load is skipped and does not move the pen.
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        for (unsigned row = 0; row < bm.rows; ++row)
            for (unsigned col = 0; col < bm.width; ++col)
                BlendPixel(image, penX + g->bitmap_left + static_cast<int>(col),
                           y + ascender - g->bitmap_top + static_cast<int>(row), rgba,
                           bm.buffer[row * bm.pitch + col]);
        penX += static_cast<int>(g->advance.x >> 6);
    }
    return true;
}

int MeasureText(int pixelSize, const std::string& utf8, const std::string& fontFile) {
    FaceHolder holder(fontFile, pixelSize);
    FT_Face face = holder.Face();
    if (!face) return 0;
    int width = 0;
    for (uint32_t cp : CodePointsFromUtf8(utf8))
        if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) == 0) width += static_cast<int>(face->glyph->advance.x >> 6);
    return width;
}

}  // namespace datagen
