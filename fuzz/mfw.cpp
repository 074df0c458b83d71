// ".mfw" font descriptions from untrusted bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/resources/MfwFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Velmora::stMfwHeader header;
    std::vector<Velmora::GlyphRecord> glyphs;
    if (Velmora::ParseMfw(data, size, header, glyphs)) {
        if (glyphs.size() > header.glyphCount || header.sheetCount > Velmora::kMaxFontSheets) __builtin_trap();
        for (const auto& g : glyphs)
            if (g.sheet < -1 || g.sheet >= header.sheetCount) __builtin_trap();
    }
    return 0;
}
