/*
 * Loads bitmap font descriptions and the image sheets they name. ParseMfw turns a description into
 * a header and glyph records; CreateSheetTable copies the header values, loads one image group per
 * sheet under a name built from the description path and a two-digit index, then indexes the
 * glyphs by code point for the lookup methods. The synchronous path reads the whole file through
 * CReadFile; the asynchronous one builds a four-step loader that seeks to the end for the size,
 * rewinds, reads, then closes the file and parses, waiting for the handle between steps. Those
 * steps hold m_self only weakly, so once it is gone the last step fails instead of calling into
 * the font.
 */
#include "engine/resources/FontSheet.h"

#include <cstdio>

#include "engine/files/CReadFile.h"
#include "engine/resources/ImageGroupLoad.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/Log.h"
#include "platform/TextCodec.h"

namespace Velmora {

namespace {
// A description of a million glyphs is 16 MB; nothing larger is a font.
constexpr int64_t kMaxDescriptionBytes = int64_t(64) * 1024 * 1024;
constexpr int kFontSheetBlend = 1;
}  // namespace

// Only the last step closes the file and sets -1, so this closes it when the loader failed or
// stopped before reaching that step.
stLoadData::~stLoadData() {
    if (fileHandle != -1) DxFileHandleClose(fileHandle);
}

uint32_t DecodeFontChar(const char16_t* text, int* units) {
    char32_t c = 0;
    // Asks for two units unless the first is the terminator, so an empty string is never read past
    // its end; units receives how many DecodeUtf16 consumed.
    const int length = DecodeUtf16(text, text[0] == 0 ? 1 : 2, c);
    if (units) *units = length;
    return c;
}

std::u16string FontSheetName(const std::u16string& descriptionPath, int index, const char16_t* extension) {
    // Example: fonts/main.mfw, index 3, extension u".png" gives fonts/main_03.png; a path with no
    // dot keeps the whole path before the suffix.
    const size_t dot = descriptionPath.rfind(u'.');
    std::u16string name = dot == std::u16string::npos ? descriptionPath : descriptionPath.substr(0, dot);
    char digits[16];
    std::snprintf(digits, sizeof digits, "_%02d", index);
    for (const char* p = digits; *p; ++p) name.push_back(char16_t(*p));
    if (extension) name += extension;
    return name;
}

std::vector<std::u16string> FontSheetFiles(const char16_t* path, const char16_t* sheetExtension) {
    std::vector<std::u16string> files;
    if (!path || !sheetExtension) return files;
    CReadFile file(path);
    // A missing file or a size over the cap gives an empty list, the same as a description naming
    // no sheets.
    const int64_t size = file.IsReady() ? file.GetSize() : -1;
    if (size < 0 || size > kMaxDescriptionBytes) return files;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // The size cap keeps the byte count within uint32_t for this Read.
    if (file.Read(bytes.data(), uint32_t(bytes.size())) != bytes.size()) return files;
    stMfwHeader header;
    std::vector<GlyphRecord> glyphs;
    // The glyph records are parsed and dropped; only the header's sheet count decides the names.
    if (!ParseMfw(bytes.data(), bytes.size(), header, glyphs, nullptr, nullptr)) return files;
    for (int i = 0; i < header.sheetCount; ++i) files.push_back(FontSheetName(path, i, sheetExtension));
    return files;
}

// m_self shares a pointer to this object; the async steps keep a weak copy to find out whether the
// font still exists.
CBaseFontSheet::CBaseFontSheet() : m_self(std::make_shared<CBaseFontSheet*>(this)) {}

CBaseFontSheet::~CBaseFontSheet() {
    ReleaseSheets();
}

void CBaseFontSheet::ReleaseSheets() {
    for (auto& sheet : m_sheets) ReleaseImageGroup(&sheet);
}

bool CBaseFontSheet::CreateSheetTableFromFile(const char16_t* path, const char16_t* sheetExtension) {
    if (!path) return false;
    CReadFile file(path);
    if (!file.IsReady()) {
        LogError("font %s: not found", DxPathToUtf8(path).c_str());
        return false;
    }
    const int64_t size = file.GetSize();
    if (size < 0 || size > kMaxDescriptionBytes) {
        LogError("font %s: unusable size", DxPathToUtf8(path).c_str());
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (file.Read(bytes.data(), uint32_t(bytes.size())) != bytes.size()) {
        LogError("font %s: short read", DxPathToUtf8(path).c_str());
        return false;
    }
    return CreateSheetTable(path, bytes.data(), bytes.size(), sheetExtension, nullptr);
}

bool CBaseFontSheet::CreateSheetTable(const char16_t* path, const void* data, size_t size,
                                      const char16_t* sheetExtension, Resource::AsyncLoadResourceList* list) {
    const std::string name = path ? DxPathToUtf8(path) : std::string("(memory)");
    stMfwHeader header;
    std::vector<GlyphRecord> glyphs;
    std::string error;
    size_t badSheet = 0;
    if (!ParseMfw(static_cast<const uint8_t*>(data), size, header, glyphs, &error, &badSheet)) {
        LogError("font %s: %s", name.c_str(), error.c_str());
        return false;
    }
    // Glyphs naming a missing sheet are kept; SheetOf returns null for them, so they draw nothing.
    if (badSheet)
        LogWarning("font %s: %zu glyphs name a sheet it does not have; they draw nothing", name.c_str(),
                   badSheet);

    // The header values are stored before the sheets load, so a failed sheet load leaves them set
    // while the glyph map stays unchanged.
    m_fontSize = header.fontSize;
    m_glyphCount = int32_t(header.glyphCount);
    m_sheetCount = header.sheetCount;
    m_value1 = header.value1;
    m_value2 = header.value2;

    // Without an extension or a path (data from memory) no sheet is loaded and only the glyph
    // table is built.
    if (sheetExtension && path) {
        const std::u16string base(path);
        for (int i = 0; i < m_sheetCount; ++i) {
            const std::u16string sheetName = FontSheetName(base, i, sheetExtension);
            // With a list each sheet is queued on it and completes later; without one it loads
            // now.
            const bool loaded = list ? LoadImageGroupAsync(*list, sheetName, &m_sheets[i], kFontSheetBlend,
                                                           g_ImageColorKey, m_self)
                                     : LoadImageGroup(sheetName, &m_sheets[i], 1, kFontSheetBlend);
            if (!loaded) {
                LogError("font %s: sheet %s missing", name.c_str(), DxPathToUtf8(sheetName).c_str());
                // k runs up to and including i, so the sheet that failed is released along with
                // every earlier one.
                for (int k = 0; k <= i; ++k) ReleaseImageGroup(&m_sheets[k]);
                return false;
            }
        }
    }
    // Glyphs are added only after every sheet loaded, so a failed call never leaves a partly
    // filled map behind from this call.
    for (const auto& g : glyphs) m_glyphs.emplace(g.codePoint, g);
    return true;
}

bool CBaseFontSheet::AsyncCreateSheetTableFromFile(Resource::AsyncLoadResourceList& list,
                                                   const char16_t* path, const char16_t* sheetExtension) {
    using Resource::eAsyncLoadReturnCode;
    // A failed open gives -1; the loader made with it never runs a step and reports state 0, so
    // its item finishes as failed.
    const int handle = path ? DxFileHandleOpen(path, 0) : -1;
    auto loader = Resource::AsyncLoader<stLoadData>::CreateAsyncLoader(handle);
    loader->Data().fileHandle = handle;
    if (handle != -1) {
        const std::u16string pathCopy(path);
        const std::u16string extension = sheetExtension ? std::u16string(sheetExtension) : std::u16string();
        const bool hasExtension = sheetExtension != nullptr;
        std::weak_ptr<CBaseFontSheet*> self = m_self;
        Resource::AsyncLoadResourceList* listPtr = &list;

        // Seeks to the end (origin 2) so that the next step's Tell gives the file size once the
        // handle is ready.
        loader->AddStep([](int32_t h, stLoadData&) {
            return DxFileHandleSeek(h, 0, 2) == 0 ? eAsyncLoadReturnCode::Wait : eAsyncLoadReturnCode::Fail;
        });
        loader->AddStep([](int32_t h, stLoadData& data) {
            const int64_t size = DxFileHandleTell(h);
            // Rewinds (origin 0) after taking the size; the cap bounds the buffer and the read.
            if (size < 0 || size > kMaxDescriptionBytes || DxFileHandleSeek(h, 0, 0) != 0)
                return eAsyncLoadReturnCode::Fail;
            data.bytes.resize(size_t(size));
            return eAsyncLoadReturnCode::Wait;
        });
        loader->AddStep([](int32_t h, stLoadData& data) {
            // A short read fails the loader; the handle stays in stLoadData and its destructor
            // closes it.
            return DxFileHandleRead(data.bytes.data(), data.bytes.size(), h) == data.bytes.size()
                       ? eAsyncLoadReturnCode::Wait
                       : eAsyncLoadReturnCode::Fail;
        });
        loader->AddStep([self, pathCopy, extension, hasExtension, listPtr](int32_t h, stLoadData& data) {
            // Closes the file first, so every outcome of this step leaves nothing open.
            DxFileHandleClose(h);
            data.fileHandle = -1;
            auto owner = self.lock();
            // The font was destroyed during the load; failing ends the loader without touching it.
            if (!owner) return eAsyncLoadReturnCode::Fail;
            // The sheets are queued on the same list that holds this loader's item, so that list
            // must still exist when this step runs; Clear fails an unfinished loader, so the step
            // never runs after it.
            const bool ok = (*owner)->CreateSheetTable(pathCopy.c_str(), data.bytes.data(), data.bytes.size(),
                                                       hasExtension ? extension.c_str() : nullptr, listPtr);
            return ok ? eAsyncLoadReturnCode::Continue : eAsyncLoadReturnCode::Fail;
        });
    } else {
        LogError("font %s: not found", path ? DxPathToUtf8(path).c_str() : "(null)");
    }
    // The item is added even when the open failed, so the list reports the failure through polling
    // as well as through the return value.
    list.Add(Resource::AsyncLoadResourceList::Item::InitLoader(loader, nullptr, nullptr));
    return handle != -1;
}

const GlyphRecord* CBaseFontSheet::FindGlyph(uint32_t codePoint) const {
    auto it = m_glyphs.find(codePoint);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

ImageGroup* CBaseFontSheet::SheetOf(const GlyphRecord& glyph) {
    // The bounds check backs the parser's warning: a glyph whose sheet index is out of range gets
    // no sheet.
    if (glyph.sheet < 0 || glyph.sheet >= m_sheetCount) return nullptr;
    return &m_sheets[glyph.sheet];
}

bool CBaseFontSheet::GetGlyphOffsets(const char16_t* text, int* xOffset, int* advanceMinusOne, int* third) {
    if (!text) return false;
    // Only the first character of text is looked up; the rest of the string is ignored.
    const GlyphRecord* g = FindGlyph(DecodeFontChar(text, nullptr));
    if (!g) return false;
    if (xOffset) *xOffset = g->xOffset;
    if (advanceMinusOne) *advanceMinusOne = g->advanceMinusOne;
    if (third) *third = g->third;
    return true;
}

bool CBaseFontSheet::GetGlyphSize(const char16_t* text, int* width, int* height) {
    if (!text) return false;
    const GlyphRecord* g = FindGlyph(DecodeFontChar(text, nullptr));
    if (!g) return false;
    // Width and height are the differences of the glyph rectangle's edges.
    if (width) *width = g->right - g->left;
    if (height) *height = g->bottom - g->top;
    return true;
}

int* CBaseFontSheet::GetFontSize(int* out) {
    // Returns out itself so the call can be used inline; a null out gives null and writes nothing.
    if (out) *out = m_fontSize;
    return out;
}

}  // namespace Velmora
