/*
 * Lays out an stMfwFont as the little-endian .mfw format: a fixed 14-byte header, then one 16-byte
 * record per glyph in vector order. WriteMfwFile only encodes and passes the bytes to
 * WriteFileBytes.
 */
#include "datagen/writers/MfwWriter.h"

namespace datagen {

Bytes EncodeMfw(const stMfwFont& font) {
    Bytes out;
    // The explicit length of 4 keeps the literal's terminating NUL, giving the four magic bytes.
    AppendString(out, std::string("MFW", 4));
    AppendU8(out, font.fontSize);
    AppendU8(out, font.sheetCount);
    AppendU16(out, font.value1);
    AppendU16(out, font.value2);
    AppendU32(out, uint32_t(font.glyphs.size()));
    for (const auto& g : font.glyphs) {
        AppendU32(out, g.codePoint);
        AppendU8(out, uint8_t(g.sheet));
        AppendU8(out, uint8_t(g.xOffset));
        AppendU8(out, uint8_t(g.advanceMinusOne));
        AppendU8(out, uint8_t(g.third));
        AppendU16(out, uint16_t(g.left));
        AppendU16(out, uint16_t(g.top));
        AppendU16(out, uint16_t(g.right));
        AppendU16(out, uint16_t(g.bottom));
    }
    return out;
}

bool WriteMfwFile(const std::string& path, const stMfwFont& font) { return WriteFileBytes(path, EncodeMfw(font)); }

}  // namespace datagen
