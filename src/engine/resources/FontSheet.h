#pragma once
// Bitmap fonts: an ".mfw" description (see MfwFormat.h) and up to 32 sheet images named
// after it ("font.mfw" -> "font_00.tga", "font_01.tga", ...). The sheet object keeps the
// glyph records by code point and the sheets as image groups of its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw/ImageGroup.h"
#include "engine/resources/AsyncLoadResourceList.h"
#include "engine/resources/MfwFormat.h"

namespace Velmora {

// The data record of the step-by-step loader. It owns the open file handle, so a loader
// dropped half-way still closes it.
struct stLoadData {
    std::vector<uint8_t> bytes;
    int fileHandle = -1;
    stLoadData() = default;
    stLoadData(const stLoadData&) = delete;
    stLoadData& operator=(const stLoadData&) = delete;
    ~stLoadData();
};

// One character of NUL-terminated UTF-16 text: a surrogate pair gives its code point
// (units 2); any other unit, an unpaired surrogate included, gives itself (units 1).
uint32_t DecodeFontChar(const char16_t* text, int* units);

class CBaseFontSheet {
public:
    CBaseFontSheet();
    virtual ~CBaseFontSheet();
    CBaseFontSheet(const CBaseFontSheet&) = delete;
    CBaseFontSheet& operator=(const CBaseFontSheet&) = delete;

    // Reads the description at once through the file layer; sheets load without a list.
    virtual bool CreateSheetTableFromFile(const char16_t* path, const char16_t* sheetExtension);
    // Parses a description already in memory (size bytes). With a list the sheet images
    // become items of it. A null sheetExtension loads no sheets.
    virtual bool CreateSheetTable(const char16_t* path, const void* data, size_t size,
                                  const char16_t* sheetExtension, Resource::AsyncLoadResourceList* list);
    // Reads the description step by step through the task list and adds the loader to
    // the list; the list's item then reports whether the font (sheets included) loaded.
    // False when the file could not even be opened (the item reports that too).
    virtual bool AsyncCreateSheetTableFromFile(Resource::AsyncLoadResourceList& list, const char16_t* path,
                                               const char16_t* sheetExtension);
    // The three signed metrics of the first character; outputs may be null.
    virtual bool GetGlyphOffsets(const char16_t* text, int* xOffset, int* advanceMinusOne, int* third);
    // Width and height of the first character's image; outputs may be null and are left
    // unchanged when the font has no such glyph.
    virtual bool GetGlyphSize(const char16_t* text, int* width, int* height);
    virtual int* GetFontSize(int* out);

    const GlyphRecord* FindGlyph(uint32_t codePoint) const;
    // The sheet a glyph draws from, or null for a glyph without image or with a sheet
    // index the description does not have.
    ImageGroup* SheetOf(const GlyphRecord& glyph);
    ImageGroup* Sheet(int index) { return index >= 0 && index < kMaxFontSheets ? &m_sheets[index] : nullptr; }
    int32_t SheetCount() const { return m_sheetCount; }
    int32_t FontSize() const { return m_fontSize; }
    size_t GlyphCount() const { return m_glyphs.size(); }

protected:
    std::unordered_map<uint32_t, GlyphRecord> m_glyphs;
    ImageGroup m_sheets[kMaxFontSheets];
    int32_t m_value1 = 0;
    int32_t m_value2 = 0;
    int32_t m_sheetCount = 0;
    int32_t m_fontSize = 0;
    int32_t m_glyphCount = 0;

private:
    void ReleaseSheets();
    // Pending step-by-step loads and load-list items hold this weakly: a font deleted
    // before its loader ran makes the loader fail, and one deleted before its list is
    // cleared leaves the list only the images to give back.
    std::shared_ptr<CBaseFontSheet*> m_self;
};

// Sheet image name: the description's path up to its last '.' (the whole path when it
// has none), "_", the index in two digits, the extension.
std::u16string FontSheetName(const std::u16string& descriptionPath, int index, const char16_t* extension);

// The sheet images the description at path names, in load order; none when it cannot be read
// or parsed (quietly: loading the font reports that).
std::vector<std::u16string> FontSheetFiles(const char16_t* path, const char16_t* sheetExtension);

}  // namespace Velmora
