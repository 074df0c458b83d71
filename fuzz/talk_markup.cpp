// Talk markup from scripts: parse, measure, lay out and type out any text. Faulty markup
// must end in the markup error, never a crash, a hang or runaway recursion.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Log.h"
#include "talk/TalkDraw.h"

namespace {

// Fixed metrics for sizes 36 and 12 (packed or not); draws nothing.
class FuzzFontLayer : public IFontPhysicalLayer {
public:
    void BeginDraw() override {}
    void EndDraw() override {}
    void Flush() override {}
    void DrawGlyph(const char*, float, float, int32_t, uint32_t) override {}
    bool MeasureGlyph(const char* text, int32_t* advance, int32_t* height) override {
        const bool ascii = static_cast<unsigned char>(text[0]) < 0x80;
        if (advance) *advance = ascii ? m_size / 2 : m_size;
        if (height) *height = m_size;
        return true;
    }
    bool SelectFont(uint16_t size, int16_t style) override {
        if ((size != 36 && size != 12) || (uint16_t(style) & 0x7FFF) != 0) return false;
        m_size = size;
        m_style = style;
        return true;
    }
    bool SetColor(uint32_t colour) override {
        m_colour = colour;
        return true;
    }
    uint16_t GetSize() override { return m_size; }
    int16_t GetStyle() override { return m_style; }
    uint32_t GetColor() override { return m_colour; }

private:
    uint16_t m_size = 36;
    int16_t m_style = 0;
    uint32_t m_colour = 0xFFFFFFFF;
};

class NullDrawLayer : public IDrawPhysicalLayer {
public:
    ImageGroup* CreateScreen(int32_t, int32_t) override { return nullptr; }
    ImageGroup* LoadImage(const char16_t*) override { return nullptr; }
    void FreeImage(ImageGroup*) override {}
    void Draw(ImageGroup*, const CADVRect*, int32_t, const CADVRect*, uint32_t, bool) override {}
    void DrawAt(ImageGroup*, float, float, int32_t, const CADVRect*, uint32_t, bool) override {}
    void DrawRotated(ImageGroup*, const CADVRect*, int32_t, const CADVRect*, uint32_t, double, bool) override {}
    void DrawRotatedAt(ImageGroup*, float, float, int32_t, const CADVRect*, uint32_t, double, bool) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetLogLevel(eLogLevel::Error);
    const std::string text(reinterpret_cast<const char*>(data), size);

    stMessageSetting setting;
    setting.textSize = 36;
    setting.rubySize = 12;
    setting.lineSpacing = 10;
    setting.charWait = 1;
    setting.pauseWait = 12;
    setting.sentenceEndSpace = 4;
    setting.tagCallback = OnMessageTag;
    setting.iconCallback = GameIconCallback;
    DrawFunctionLayer container(std::make_shared<NullDrawLayer>(), std::make_shared<FuzzFontLayer>());

    // The structures on their own, measured and built twice (icons measure what their
    // first build gave them).
    MessageStructureList structures;
    try {
        CMessageParser(text).ParseAll(structures);
    } catch (const char*) {
        return 0;
    }
    const CADVRect wrap{0, 0, 400, 300};
    for (int pass = 0; pass < 2; ++pass) {
        CADVPoint pen{0, 12};
        for (const auto& s : structures) {
            CADVRect rect;
            s->Measure(setting, container, {0, 12}, pen, 58, &rect);
            CADVPoint next;
            s->Build(setting, container, {0, 12}, pen, 58, nullptr, &wrap, &next);
            pen = next;
        }
    }

    // And as a message typed out on the container.
    try {
        auto message = CreateSentStringObject(setting, container, {10, 10}, text.c_str(), 0, &wrap);
        container.Add(1, message);
        for (int frame = 0; frame < 4; ++frame) {
            container.UpdateAll(frame == 3);
            container.DrawAll();
        }
    } catch (const char*) {
    }
    return 0;
}
