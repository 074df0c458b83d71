/*
 * Lays out parsed message structures as child draw objects, either all shown at once
 * (StringDrawObject) or revealed one by one (SentStringDrawObject). Both layouts record the font
 * layer's size, style and colour, open with the body font through a TextChangeObject, and build
 * each structure in turn while moving a shared pen. They then put the font back, both on the layer
 * and as a closing TextChangeObject. The sent layout hides each emitted piece until a running
 * frame total and adds that piece's wait to the total. Step then counts the frames left down, and
 * GetMessageWait reports them.
 */
#include <algorithm>
#include <limits>

#include "engine/text/Utf8.h"
#include "talk/DrawFunctionLayer.h"
#include "talk/DrawObject.h"
#include "talk/MessageSetting.h"
#include "talk/MessageStructure.h"

// Characters that wait pauseWait instead of charWait; only the first UTF-16 unit decoded from a
// piece's text is compared with them.
const std::vector<char16_t> g_PauseCharacters = {u'\u3001', u'\u3002', u'\uFF1F',
                                                 u'\uFF01', u'\u266A', u'\u2026'};

// Null text, or text whose first character does not decode, is never a pause.
bool IsPauseCharacter(const char* text) {
    char16_t unit = 0;
    if (!text || !DecodeUtf8Char(text, unit)) return false;
    return std::find(g_PauseCharacters.begin(), g_PauseCharacters.end(), unit) != g_PauseCharacters.end();
}

namespace {

// Waits come from scripts (auto-mode settings), so frame sums saturate instead of wrapping.
int32_t AddFrames(int32_t a, int64_t b) {
    // Clamps instead of wrapping: a = INT32_MAX - 1 and b = 5 give INT32_MAX, and a negative b
    // saturates at INT32_MIN.
    return int32_t(std::clamp<int64_t>(int64_t(a) + b, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

// Hidden until frame `at` of its message, fully shown from then on.
void GiveReveal(IDrawObject& piece, int32_t at) {
    // Two keys: alpha goes down by 255 at frame 0 and back up by 255 at frame `at`. A negative
    // `at` counts as 0, so the piece is visible from the start.
    DrawEffect reveal(2);
    reveal.alpha(0, 0, -255, 0);
    reveal.alpha(uint32_t(std::max(at, 0)), 0, 255, 0);
    piece.SetDrawEffect(reveal);
}

const stMessageSetting& SettingOrDefault(const stMessageSetting* setting) {
    // A null setting falls back to one default-constructed setting, shared by every call.
    static const stMessageSetting defaults;
    return setting ? *setting : defaults;
}

struct stLayoutStart {
    uint16_t size;
    int16_t style;
    uint32_t colour;
    int32_t lineHeight;
    CADVPoint lineStart;
};

// What both layouts do before building: keep the font state, open with the body font.
stLayoutStart BeginLayout(CompositeDrawObject& text, IFontPhysicalLayer& font, const stMessageSetting& s,
                          uint32_t colour) {
    // Line height is lineSpacing + rubySize + textSize, clamped to int32 (spacing 4, ruby 12, text
    // 36 gives 52). The first line starts rubySize lower so the ruby above it stays inside the
    // rect.
    stLayoutStart start{font.GetSize(),
                        font.GetStyle(),
                        font.GetColor(),
                        int32_t(std::clamp<int64_t>(int64_t(s.lineSpacing) + s.rubySize + s.textSize,
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max())),
                        {text.baseRect.x, text.baseRect.y + float(s.rubySize)}};
    // Keeps the font's top four style bits and replaces the rest with textStyle.
    const uint16_t style = uint16_t((uint16_t(start.style) & 0xF000) | s.textStyle);
    text.children.push_back(ADV_make_shared<TextChangeObject>(int32_t(s.textSize), style, colour));
    font.SelectFont(uint16_t(s.textSize), int16_t(style));
    font.SetColor(colour);
    return start;
}

// ... and after: the font state back as found, on the font layer and when drawn.
void EndLayout(CompositeDrawObject& text, IFontPhysicalLayer& font, const stMessageSetting& s,
               const stLayoutStart& start, const CADVPoint& pen, CADVRect* out) {
    font.SetColor(start.colour);
    font.SelectFont(start.size, start.style);
    text.children.push_back(
        ADV_make_shared<TextChangeObject>(int32_t(start.size), uint16_t(start.style), start.colour));
    // Width is how far the final pen has moved from the line start; height is one line of text
    // plus its ruby.
    if (out) *out = {0.0f, 0.0f, pen.x - start.lineStart.x, float(s.textSize) + float(s.rubySize)};
}

void BuildAll(const MessageStructureList& structures, const stMessageSetting& s, DrawFunctionLayer& container,
              const stLayoutStart& start, const MessageEmit& emit, const CADVRect* wrap, CADVPoint& pen) {
    for (const auto& structure : structures) {
        if (!structure) continue;
        // Starts as the current pen, so a Build that leaves `next` unset does not move the pen.
        CADVPoint next = pen;
        structure->Build(s, container, start.lineStart, pen, start.lineHeight, emit, wrap, &next);
        pen = next;
    }
}

}  // namespace

void StringDrawObject::Layout(const MessageStructureList& structures, DrawFunctionLayer& container, int32_t,
                              const stMessageSetting* setting, const CADVRect* wrap, CADVRect* out) {
    const stMessageSetting& s = SettingOrDefault(setting);
    // Filled first, so a container without a font layer still reports an empty rect one text line
    // high.
    if (out) *out = {0.0f, 0.0f, 0.0f, float(s.textSize)};
    IFontPhysicalLayer* font = container.FontLayer();
    if (!font) return;
    const stLayoutStart start = BeginLayout(*this, *font, s, 0xFFFFFFFFu);
    CADVPoint pen = start.lineStart;
    BuildAll(
        structures, s, container, start,
        [this](eMessageType, const char*, int, const DrawObjectPtr& piece) { children.push_back(piece); },
        wrap, pen);
    EndLayout(*this, *font, s, start, pen, out);
}

SentStringDrawObject::SentStringDrawObject(const CADVPoint& position, const stMessageSetting* setting_)
    : CompositeDrawObject(position), setting(setting_) {}

void SentStringDrawObject::Layout(const MessageStructureList& structures, DrawFunctionLayer& container,
                                  uint32_t colour, int32_t minimum, const CADVRect* wrap, CADVRect* out) {
    const stMessageSetting& s = SettingOrDefault(setting);
    minimumFrames = minimum;
    if (out) *out = {0.0f, 0.0f, 0.0f, float(s.textSize)};
    IFontPhysicalLayer* font = container.FontLayer();
    if (!font) return;
    const stLayoutStart start = BeginLayout(*this, *font, s, colour);
    // The first piece is revealed after one charWait; m_lastWait and m_pausePending are cleared so
    // that an earlier layout's state cannot carry over.
    remainingFrames = s.charWait;
    m_lastWait = 0;
    m_pausePending = false;
    CADVPoint pen = start.lineStart;
    BuildAll(
        structures, s, container, start,
        [this](eMessageType type, const char* text, int length, const DrawObjectPtr& piece) {
            StepCharacter(type, text, length, piece);
        },
        wrap, pen);
    EndLayout(*this, *font, s, start, pen, out);
    // Takes back the last character's own wait, adds autoWait, and keeps at least `minimum`. With
    // charWait 2 and three characters, the reveals fall at 2, 4 and 6 and the total reaches 8; 8 -
    // 2 + autoWait 60 gives 66.
    remainingFrames =
        std::max(AddFrames(AddFrames(remainingFrames, -int64_t(m_lastWait)), s.autoWait), minimumFrames);
}

void SentStringDrawObject::StepCharacter(int type, const char* text, int, const DrawObjectPtr& piece) {
    const stMessageSetting& s = SettingOrDefault(setting);
    int32_t wait = 0;
    bool pause = false;
    switch (type) {
        case eMessageType_Text:
            // Only text can pause. Icons wait charWait, and any other type waits 0, so it appears
            // on the same frame as the next piece.
            pause = IsPauseCharacter(text);
            wait = pause ? s.pauseWait : s.charWait;
            break;
        case eMessageType_Icon:
            wait = s.charWait;
            break;
        default:
            break;
    }
    // A run of pause characters: the earlier one's pause is taken back, so only the last
    // of the run waits.
    if (m_pausePending && pause) {
        // With pauseWait 20 and charWait 2, an earlier pause character revealed at R had raised
        // the total to R + 20. Its wait is cut back to charWait: it keeps R and the total becomes
        // R + 2.
        if (DrawObjectPtr last = LastTextChild()) {
            remainingFrames = AddFrames(remainingFrames, -int64_t(s.pauseWait));
            GiveReveal(*last, remainingFrames);
            remainingFrames = AddFrames(remainingFrames, s.charWait);
        }
    }
    // A null piece is still counted: its wait moves later pieces back.
    if (piece) GiveReveal(*piece, remainingFrames);
    remainingFrames = AddFrames(remainingFrames, wait);
    m_pausePending = pause;
    if (piece) children.push_back(piece);
    // Zero waits leave m_lastWait alone, so Layout's closing subtraction takes back the last
    // nonzero wait.
    if (wait != 0) m_lastWait = wait;
}

DrawObjectPtr SentStringDrawObject::LastTextChild() const {
    // Searches from the end, passing over children that are not TextDrawObject, such as the
    // TextChangeObject pieces.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (dynamic_cast<TextDrawObject*>(it->get())) return *it;
    return nullptr;
}

void SentStringDrawObject::Step(bool skip) {
    if (skip) {
        // Skipping finishes every child's effects at once and, further down, empties the frame
        // count.
        for (const auto& child : children) child->SetFinal();
        final = 1;
    } else if (frameCount == finalFrame) {
        final = 1;
    }
    ApplyEffects(frameCount);
    ++frameCount;
    CountLife();
    if (remainingFrames > 0) {
        if (skip) {
            remainingFrames = 0;
        } else {
            const stMessageSetting& s = SettingOrDefault(setting);
            --remainingFrames;
            // Outside auto mode the count drops to zero once fewer than autoWait frames are left,
            // so the autoWait added in Layout is never waited out.
            if (!s.autoMode && remainingFrames < s.autoWait) remainingFrames = 0;
        }
    }
}

void SentStringDrawObject::CompleteText() {
    // Unlike Step(true), this shows all the text without setting `final`.
    for (const auto& child : children) child->SetFinal();
    remainingFrames = 0;
}

int32_t SentStringDrawObject::GetMessageWait() const {
    const stMessageSetting& s = SettingOrDefault(setting);
    // Matches Step: outside auto mode, a count below autoWait is reported as no wait.
    return s.autoMode || remainingFrames >= s.autoWait ? remainingFrames : 0;
}
