// ".mfw" font descriptions from untrusted bytes: the parser, then a font built from them
// laying out text (the input's own bytes as UTF-16 too, lone surrogates included).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/draw/DrawQueue.h"
#include "engine/resources/FontSprite.h"
#include "engine/resources/MfwFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Velmora::stMfwHeader header;
    std::vector<Velmora::GlyphRecord> glyphs;
    if (Velmora::ParseMfw(data, size, header, glyphs)) {
        if (glyphs.size() != header.glyphCount || header.sheetCount > Velmora::kMaxFontSheets) __builtin_trap();
    }

    Velmora::CFontSprite2D font;
    if (!font.CreateSheetTable(u"fuzz.mfw", data, size, nullptr, nullptr)) return 0;
    std::vector<char16_t> text(size / 2 + 1, 0);
    if (size >= 2) std::memcpy(text.data(), data, (size / 2) * 2);
    const char16_t fixed[] = {u'A', 0xD842, 0xDFB7, u'\t', u'\r', u'\n', 0x6F22, 0xD800, 0};
    float end[2];
    for (const char16_t* t : {static_cast<const char16_t*>(text.data()), fixed}) {
        font.DrawString(t, 0, 0, 1, 0xFFFFFFFFu);
        font.DrawStringWidth(t, 0, 0, 1, 0xFFFFFFFFu);
        font.MeasureString(end, t, 0, 0);
        font.MeasureStringEx(end, t, 0, 0);
        int32_t w, h;
        font.MeasureChar(t, &w, &h);
        const float dest[4] = {0, 0, 8, 8};
        font.DrawChar(t, dest, 1, 0xFFFFFFFFu);
    }
    g_DrawCommands.clear();
    return 0;
}
