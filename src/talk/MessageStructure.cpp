#include "talk/MessageStructure.h"

#include <algorithm>
#include <cstring>

#include "engine/text/Utf8.h"
#include "platform/Log.h"
#include "talk/DrawFunctionLayer.h"

// Every markup fault throws this same pointer. The reason goes into the last-error string, not
// into the thrown value.
const char* const kMarkupError = "";

namespace {
// One slot for the whole process: each note replaces the one before it.
std::string g_lastMarkupError;
}  // namespace

const std::string& LastMarkupError() {
    return g_lastMarkupError;
}
void NoteMarkupError(std::string what) {
    g_lastMarkupError = std::move(what);
}

// Logs and notes the reason the same way the parser's Fail does, but without a byte offset. It
// serves faults found while building or laying out the tree.
void ThrowMarkupError(const char* why) {
    LogWarning("talk markup error: %s", why);
    NoteMarkupError(why);
    throw kMarkupError;
}

// Each mark is a single UTF-16 unit; a run of these marks gets sentenceEndSpace after its last one
// in BuildAs.
const std::vector<char16_t> g_SentenceEndMarks = {u'\u3002', u'\uFF1F', u'\uFF01', u'\u266A', u'\u2026'};

namespace {

// Stands in for a container without a font layer: every glyph measures 0.
class NoFontLayer : public IFontPhysicalLayer {
public:
    void BeginDraw() override {}
    void EndDraw() override {}
    void Flush() override {}
    void DrawGlyph(const char*, float, float, int32_t, uint32_t) override {}
    // Reports failure with zero advance and height, so layout moves only by the spacings.
    bool MeasureGlyph(const char*, int32_t* advance, int32_t* height) override {
        if (advance) *advance = 0;
        if (height) *height = 0;
        return false;
    }
    bool SelectFont(uint16_t, int16_t) override { return false; }
    bool SetColor(uint32_t) override { return true; }
    uint16_t GetSize() override { return 0; }
    int16_t GetStyle() override { return 0; }
    uint32_t GetColor() override { return 0xFFFFFFFF; }
};

IFontPhysicalLayer& FontOf(DrawFunctionLayer& layers) {
    static NoFontLayer none;
    IFontPhysicalLayer* font = layers.FontLayer();
    return font ? *font : none;
}

// Decodes one UTF-8 character to a single UTF-16 unit; a character that fails to decode is never a
// sentence end.
bool IsSentenceEnd(const char* text) {
    char16_t unit = 0;
    if (!DecodeUtf8Char(text, unit)) return false;
    return std::find(g_SentenceEndMarks.begin(), g_SentenceEndMarks.end(), unit) != g_SentenceEndMarks.end();
}

// The font and spacing of body text or of a ruby run, keeping the style's flag bits.
struct stRunFont {
    uint16_t size;
    uint16_t style;
    int32_t spacing;
};

// Keeps the top four bits of the current style and takes the rest from the setting. For example,
// current 0x3005 with rubyStyle 0x0002 gives 0x3002. Sizes are narrowed to 16 bits.
stRunFont RunFont(eMessageType type, const stMessageSetting& s, int16_t currentStyle) {
    const uint16_t high = uint16_t(currentStyle) & 0xF000;
    if (type == eMessageType_Ruby) return {uint16_t(s.rubySize), uint16_t(high | s.rubyStyle), s.rubySpacing};
    return {uint16_t(s.textSize), uint16_t(high | s.textStyle), s.textSpacing};
}

// Selects a font for the scope and puts the one it found back at the end.
class SavedFont {
public:
    // Captures size and style but not colour. The destructor reselects them even when a throw
    // leaves the scope.
    explicit SavedFont(IFontPhysicalLayer& font)
        : m_font(font), m_size(font.GetSize()), m_style(font.GetStyle()) {}
    ~SavedFont() { m_font.SelectFont(m_size, m_style); }
    uint16_t Size() const { return m_size; }
    int16_t Style() const { return m_style; }

private:
    IFontPhysicalLayer& m_font;
    uint16_t m_size;
    int16_t m_style;
};

}  // namespace

void TextMessageStructure::AddChild(const MessageStructurePtr&) {
    ThrowMarkupError("a text run takes no child");
}

void TextMessageStructure::SetArgument(const char*) {
    ThrowMarkupError("a text run takes no argument");
}

void TextMessageStructure::Measure(const stMessageSetting& setting, DrawFunctionLayer& layers,
                                   const CADVPoint& lineStart, const CADVPoint& pen, int32_t lineHeight,
                                   CADVRect* outRect) {
    MeasureAs(eMessageType_Text, setting, layers, lineStart, pen, lineHeight, outRect);
}

void TextMessageStructure::Build(const stMessageSetting& setting, DrawFunctionLayer& layers,
                                 const CADVPoint& lineStart, const CADVPoint& pen, int32_t lineHeight,
                                 const MessageEmit& emit, const CADVRect* wrap, CADVPoint* outPen) {
    BuildAs(eMessageType_Text, setting, layers, lineStart, pen, lineHeight, emit, wrap, outPen);
}

// Measures only the last line of the run: it counts the line feeds and takes the width of the
// bytes after the final '\n'. Neither wrapping nor sentenceEndSpace is applied here.
void TextMessageStructure::MeasureAs(eMessageType type, const stMessageSetting& setting,
                                     DrawFunctionLayer& layers, const CADVPoint& lineStart,
                                     const CADVPoint& pen, int32_t lineHeight, CADVRect* outRect) {
    IFontPhysicalLayer& font = FontOf(layers);
    SavedFont saved(font);
    const stRunFont run = RunFont(type, setting, saved.Style());
    font.SelectFont(run.size, int16_t(run.style));

    const char* line = text.c_str();
    int64_t lineFeeds = 0;
    for (const char* p = line; *p; ++p)
        if (*p == '\n') {
            ++lineFeeds;
            line = p + 1;
        }
    float width = 0.0f;
    bool any = false;
    // The walk stops where Utf8SequenceLength gives 0.
    for (const char* p = line;;) {
        const int length = Utf8SequenceLength(p);
        if (length == 0) break;
        int32_t w = 0;
        font.MeasureGlyph(p, &w, nullptr);
        width += float(w) + float(run.spacing);
        any = true;
        p += length;
    }
    // Spacing goes between glyphs, not after the last one: glyphs 10 and 12 wide with spacing 2
    // give 24.
    if (any) width -= float(run.spacing);
    if (outRect) {
        // The rectangle starts at lineStart.x after a feed and at the pen otherwise. It is lowered
        // by lineFeeds times lineHeight, and its height is the selected font's size.
        outRect->x = lineFeeds > 0 ? lineStart.x : pen.x;
        outRect->y = pen.y + float(lineFeeds * lineHeight);
        outRect->w = width;
        outRect->h = float(font.GetSize());
    }
}

// Emits one TextDrawObject per character, holding the character's byte length. A '\n' moves back
// to lineStart.x one lineHeight down and emits nothing. The final pen goes to outPen.
void TextMessageStructure::BuildAs(eMessageType type, const stMessageSetting& setting,
                                   DrawFunctionLayer& layers, const CADVPoint& lineStart,
                                   const CADVPoint& pen, int32_t lineHeight, const MessageEmit& emit,
                                   const CADVRect* wrap, CADVPoint* outPen) {
    IFontPhysicalLayer& font = FontOf(layers);
    SavedFont saved(font);
    const stRunFont run = RunFont(type, setting, saved.Style());
    font.SelectFont(run.size, int16_t(run.style));

    float x = pen.x, y = pen.y;
    for (const char* p = text.c_str();;) {
        const int length = Utf8SequenceLength(p);
        if (length == 0) break;
        if (length == 1 && *p == '\n') {
            x = lineStart.x;
            y += float(lineHeight);
            ++p;
            continue;
        }
        int32_t w = 0;
        font.MeasureGlyph(p, &w, nullptr);
        // Only the last mark of a run gets the extra space. Of two adjacent marks, the first gets
        // none and the second gets sentenceEndSpace, which also holds when the second ends the
        // text.
        if (IsSentenceEnd(p)) {
            const char* next = p + length;
            if (Utf8SequenceLength(next) == 0 || !IsSentenceEnd(next)) w += setting.sentenceEndSpace;
        }
        // Wrapping is per character, and the width tested includes any sentence-end space. With a
        // wrap rectangle at x 0 and 600 wide, a glyph 20 wide at x 590 reaches 610 and moves to
        // the next line. A glyph wider than the rectangle is still placed.
        if (wrap && x + float(w) > wrap->x + wrap->w) {
            x = lineStart.x;
            y += float(lineHeight);
        }
        // Without an emit callback the walk only advances the pen.
        if (emit) {
            DrawObjectPtr glyph = ADV_make_shared<TextDrawObject>(CADVPoint{x, y}, p, length);
            emit(type, p, length, glyph);
        }
        x += float(w) + float(run.spacing);
        p += length;
    }
    if (outPen) *outPen = {x, y};
}

void RubiMessageStructure::SetArgument(const char* argument) {
    rubyText = argument ? argument : "";
    rubyRun.text = rubyText.c_str();  // up to the first NUL
}

// Only the base is measured; the ruby text never changes the rectangle.
void RubiMessageStructure::Measure(const stMessageSetting& setting, DrawFunctionLayer& layers,
                                   const CADVPoint& lineStart, const CADVPoint& pen, int32_t lineHeight,
                                   CADVRect* outRect) {
    if (!base) ThrowMarkupError("a ruby without a base");
    base->Measure(setting, layers, lineStart, pen, lineHeight, outRect);
}

// Lays out the base at body size, then centres the ruby run over the base's measured width, one
// rubySize above the base's line.
void RubiMessageStructure::Build(const stMessageSetting& setting, DrawFunctionLayer& layers,
                                 const CADVPoint& lineStart, const CADVPoint& pen, int32_t lineHeight,
                                 const MessageEmit& emit, const CADVRect* wrap, CADVPoint* outPen) {
    if (!base) ThrowMarkupError("a ruby without a base");
    IFontPhysicalLayer& font = FontOf(layers);
    const uint16_t savedSize = font.GetSize();
    const int16_t savedStyle = font.GetStyle();
    const uint16_t high = uint16_t(savedStyle) & 0xF000;
    // Keeps the top four style bits, the same way RunFont does.
    font.SelectFont(uint16_t(setting.textSize), int16_t(high | setting.textStyle));

    CADVRect baseRect;
    base->Measure(setting, layers, lineStart, pen, lineHeight, &baseRect);
    CADVPoint p = pen;
    // The base wraps as a whole and is then built with no wrap rectangle, so it never splits
    // across lines.
    if (wrap && baseRect.w + p.x > wrap->x + wrap->w) p = {lineStart.x, p.y + float(lineHeight)};
    base->Build(setting, layers, lineStart, p, lineHeight, emit, nullptr, outPen);

    const uint16_t rubyStyle = uint16_t(high | setting.rubyStyle);
    // The ruby glyphs are preceded by a change to ruby size, style and colour.
    if (emit)
        emit(eMessageType_FontChange, nullptr, 0,
             ADV_make_shared<TextChangeObject>(int32_t(setting.rubySize), rubyStyle, setting.rubyColor));
    font.SelectFont(uint16_t(setting.rubySize), int16_t(rubyStyle));
    const int32_t rubyLine = int32_t(setting.rubySize);
    CADVRect rubyRect;
    rubyRun.MeasureAs(eMessageType_Ruby, setting, layers, lineStart, p, rubyLine, &rubyRect);
    // With a base 52 wide and a ruby 39 wide, the ruby starts 6 further right, because 13 / 2 =
    // 6.5 is truncated.
    const CADVPoint rubyPen{p.x + float(TruncToInt32((double(baseRect.w) - rubyRect.w) * 0.5)),
                            p.y - float(setting.rubySize)};
    // The ruby's end pen is thrown away; outPen keeps the position after the base, so the ruby
    // never advances the pen.
    CADVPoint dropped;
    rubyRun.BuildAs(eMessageType_Ruby, setting, layers, lineStart, rubyPen, rubyLine, emit, nullptr,
                    &dropped);

    font.SelectFont(savedSize, savedStyle);
    // Restores the size and style found on entry, together with the font's current colour.
    if (emit)
        emit(eMessageType_FontChange, nullptr, 0,
             ADV_make_shared<TextChangeObject>(int32_t(savedSize), uint16_t(savedStyle), font.GetColor()));
}

void IconMessageStructure::AddChild(const MessageStructurePtr&) {
    ThrowMarkupError("an icon takes no content");
}

// Uses iconRect as stored; Measure does not call the icon callback.
void IconMessageStructure::Measure(const stMessageSetting&, DrawFunctionLayer&, const CADVPoint&,
                                   const CADVPoint& pen, int32_t, CADVRect* outRect) {
    if (outRect) *outRect = {pen.x, pen.y, iconRect.w, iconRect.h};
}

// Without an icon callback nothing is emitted and the pen stays where it is. Otherwise the icon
// wraps as a whole, using iconRect as it was before the callback updates it. It is then emitted at
// the wrapped position, and the pen advances by the truncated width plus textSpacing.
void IconMessageStructure::Build(const stMessageSetting& setting, DrawFunctionLayer& layers,
                                 const CADVPoint& lineStart, const CADVPoint& pen, int32_t lineHeight,
                                 const MessageEmit& emit, const CADVRect* wrap, CADVPoint* outPen) {
    if (!setting.iconCallback) {
        if (outPen) *outPen = pen;
        return;
    }
    CADVRect m;
    Measure(setting, layers, lineStart, pen, lineHeight, &m);
    CADVPoint p = pen;
    if (wrap && m.w + p.x > wrap->x + wrap->w) p = {lineStart.x, p.y + float(lineHeight)};
    // The callback receives iconName and fills iconRect and iconColor; the image it returns may be
    // null.
    ImageGroup* image = setting.iconCallback(iconName.c_str(), iconRect, iconColor);
    if (emit)
        emit(eMessageType_Icon, nullptr, 0,
             ADV_make_shared<ImageDrawObject>(p, image, iconRect, iconColor, false));
    if (outPen) *outPen = {p.x + float(TruncToInt32(iconRect.w)) + float(setting.textSpacing), p.y};
}

// The callback gets the font's current style, colour and size and sets whichever optionals it
// overrides. Without a callback the optionals keep the values they already have.
void TextOptionMessageStructure::ApplyOptions(const stMessageSetting& setting, IFontPhysicalLayer& font) {
    if (setting.tagCallback)
        setting.tagCallback(tagName.c_str(), argument.c_str(), uint16_t(font.GetStyle()), font.GetColor(),
                            font.GetSize(), style, color, size);
}

// Chains the children, each starting at the right edge of the rectangle before it and on that
// rectangle's y. The result is the last child's rectangle, not their union. Options are not
// applied here.
void TextOptionMessageStructure::Measure(const stMessageSetting& setting, DrawFunctionLayer& layers,
                                         const CADVPoint& lineStart, const CADVPoint& pen, int32_t lineHeight,
                                         CADVRect* outRect) {
    CADVRect rect;
    CADVPoint at = pen;
    for (const auto& child : children) {
        child->Measure(setting, layers, lineStart, at, lineHeight, &rect);
        at = {rect.x + rect.w, rect.y};
    }
    if (outRect) *outRect = rect;
}

// Emits a change to the overridden font, lays out the children with the pen threaded through them,
// then restores the saved size, style and colour and emits a change back. Values the callback left
// unset stay as they were found.
void TextOptionMessageStructure::Build(const stMessageSetting& setting, DrawFunctionLayer& layers,
                                       const CADVPoint& lineStart, const CADVPoint& pen, int32_t lineHeight,
                                       const MessageEmit& emit, const CADVRect* wrap, CADVPoint* outPen) {
    IFontPhysicalLayer& font = FontOf(layers);
    ApplyOptions(setting, font);
    const uint16_t savedSize = font.GetSize();
    const int16_t savedStyle = font.GetStyle();
    const uint32_t savedColour = font.GetColor();
    const uint32_t newSize = size.value_or(savedSize);
    const uint16_t newStyle = style.value_or(uint16_t(savedStyle));
    const uint32_t newColour = color.value_or(savedColour);
    if (emit)
        emit(eMessageType_FontChange, nullptr, 0,
             ADV_make_shared<TextChangeObject>(int32_t(newSize), newStyle, newColour));
    font.SelectFont(uint16_t(newSize), int16_t(newStyle));
    font.SetColor(newColour);

    CADVPoint at = pen;
    for (const auto& child : children) {
        // next starts at the current pen, so a child that never writes outPen leaves the pen where
        // it was.
        CADVPoint next = at;
        child->Build(setting, layers, lineStart, at, lineHeight, emit, wrap, &next);
        at = next;
    }
    if (outPen) *outPen = at;

    font.SelectFont(savedSize, savedStyle);
    font.SetColor(savedColour);
    if (emit)
        emit(eMessageType_FontChange, nullptr, 0,
             ADV_make_shared<TextChangeObject>(int32_t(savedSize), uint16_t(savedStyle), savedColour));
}

// Only "rubi" and "icon" get their own node types. Any other name becomes an option tag that the
// tag callback resolves during Build. A null name is read as an empty one.
MessageStructurePtr CreateMessageStructure(const char* tagName) {
    const std::string name = tagName ? tagName : "";
    if (name == "rubi") return ADV_make_shared<RubiMessageStructure>();
    if (name == "icon") return ADV_make_shared<IconMessageStructure>();
    return ADV_make_shared<TextOptionMessageStructure>(name);
}
