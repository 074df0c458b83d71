#pragma once
// Draw objects: small retained pictures with a base rectangle, colour and angle, two
// effect timelines, a frame counter and a deletion flag. The container steps them once a
// frame (effects are recomputed from the base values each time) and draws them in layer
// order through the physical layers. Composites (strings, multi objects, messages) hold
// one child per glyph, icon or font change and pass effects, colour and moves on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "talk/ADVAllocator.h"
#include "talk/ADVTypes.h"
#include "talk/DrawEffect.h"
#include "talk/PhysicalLayer.h"

struct ImageGroup;
struct stMessageSetting;
class DrawFunctionLayer;
class IMessageStructure;
class IDrawObject;

using DrawObjectPtr = std::shared_ptr<IDrawObject>;
using MessageStructureList = std::vector<std::shared_ptr<IMessageStructure>>;

class IDrawObject {
public:
    IDrawObject() = default;
    IDrawObject(const IDrawObject&) = delete;
    IDrawObject& operator=(const IDrawObject&) = delete;

    // Current values = base values with the timelines applied at frame t. In a one-shot timeline
    // the object alone holds, the leading entries that have ended by t, applied whole, are folded
    // into the base and dropped: what the object shows is the same, and ended entries never pile
    // up in what each frame walks (an effect added to an object older than its entries ends at
    // once). A timeline shared with a DrawEffect, a loop or another object keeps every entry, so
    // that what is added to it later reaches every holder, until all have ended or the final
    // frame comes: then it is folded whole and let go of.
    virtual void ApplyEffects(uint32_t t);
    virtual void Draw(IDrawPhysicalLayer* draw, IFontPhysicalLayer* font, const CADVRect* current,
                      int32_t layer, uint32_t colour, double angle) = 0;
    virtual ~IDrawObject() = default;
    // Drops both timelines; the base keeps what earlier effects folded into it.
    virtual void ClearEffect();
    // Replaces the timelines and restarts the counter. In a script's call (ScriptEffectPayer) each
    // object given them is charged with what they walk, and the whole call is refused, changing
    // nothing, when the scene's walk would pass its bound.
    void SetDrawEffect(const DrawEffect& effect);
    // Adds to the timelines; the counter goes on.
    virtual void AddDrawEffect(const DrawEffect& effect);
    virtual void Step(bool skip);
    virtual void SetColorValue(uint32_t colour);
    virtual const CADVRect& GetPosition() const;
    virtual void SetPosition(const CADVPoint& position);
    virtual double GetAngle() const;
    virtual void SetAngle(double angle);
    virtual void InvokeLoadCallback() {}

    // Folds every one-shot entry's end state into the base and drops the timeline, as though it
    // had run to its end (a final step does so).
    void FoldOneShotEffects();

    // The script methods of "IDrawObject".
    // At the next step every one-shot effect jumps to its end and is folded into the base.
    void SetFinal() { final = 1; }
    // n > 0: gone n steps later; otherwise at the next container update.
    void SetDelete(int32_t n);
    int32_t GetCount() const { return int32_t(frameCount); }
    uint8_t GetAlpha() const { return uint8_t(baseColor >> 24); }
    void SetAlpha(uint8_t alpha) { SetColorValue((uint32_t(alpha) << 24) | (baseColor & 0x00FFFFFF)); }
    uint32_t GetColor() const { return baseColor; }
    // The text as an unsigned number with C base detection, read like a 32-bit strtoul
    // (beyond 32 bits gives 0xFFFFFFFF; no number gives 0).
    void SetColor(const char* text);

    uint8_t deleted = 0;
    uint32_t frameCount = 0;
    uint32_t finalFrame = 0;
    uint8_t final = 0;
    int32_t lifeCount = -1;
    DrawEffectListPtr oneShotTimeline;
    DrawEffectListPtr persistentTimeline;
    CADVRect currentRect;
    uint32_t currentColor = 0xFFFFFFFF;
    double currentAngle = 0.0;
    CADVRect baseRect;
    uint32_t baseColor = 0xFFFFFFFF;
    double baseAngle = 0.0;
    // What each timeline holds of the scene's walk; nothing for timelines the engine gave.
    SceneWalkCharge oneShotWalk;
    SceneWalkCharge persistentWalk;

    // Calls visit for every object that holds timelines: this one, or a composite's children.
    virtual void VisitTimelineHolders(const std::function<void(IDrawObject&)>& visit) { visit(*this); }

    // One AddDrawEffect call. Children of a composite often share one timeline (an effect set
    // on the composite); each shared timeline is extended once, not once per child. In a
    // script's call (ScriptEffectPayer) the work runs twice: first planning, which checks the
    // bounds for every timeline and pays for the room each needs, refusing the whole call before
    // anything is added; then adding what was planned.
    struct stEffectAddition {
        ScriptMemoryAccount* payer = nullptr;
        bool planning = false;
        std::vector<const DrawEffectList*> extended;
        // What lies below the added entries, measured once for the whole call.
        EffectGraphWalk below{kMaxEffectWalk};
        std::unordered_map<const DrawEffectList*, std::vector<DrawEffectEntryPtr>> planned;
        // What each extended timeline will walk; each object's timelines once the call is done.
        std::unordered_map<const DrawEffectList*, uint64_t> plannedWalk;
        struct stHolder {
            IDrawObject* object;
            const DrawEffectList* oneShot;
            const DrawEffectList* persistent;
            uint64_t oneShotWalk = 0;
            uint64_t persistentWalk = 0;
        };
        std::vector<stHolder> holders;
    };
    virtual void AddEffects(const DrawEffect& effect, stEffectAddition& addition);
    // Gives the timelines, charging the scene's walk with the given counts.
    virtual void ReplaceEffects(const DrawEffect& effect, uint64_t oneShotWalk, uint64_t persistentWalk);

protected:
    // The base step: final on skip or at finalFrame, effects, counter, life count.
    void StepSelf(bool skip);
    void CountLife();

private:
    void ApplyOneShotEffects(uint32_t t);
};

// An empty placeholder.
class NullDrawObject : public IDrawObject {
public:
    void Draw(IDrawPhysicalLayer*, IFontPhysicalLayer*, const CADVRect*, int32_t, uint32_t, double) override {
    }
};

class ImageDrawObject : public IDrawObject {
public:
    // The size on screen is the source rectangle's size now, whatever SetSrcRect does later.
    ImageDrawObject(const CADVPoint& position, ImageGroup* image, const CADVRect& source, uint32_t colour,
                    bool flip);
    void Draw(IDrawPhysicalLayer* draw, IFontPhysicalLayer* font, const CADVRect* current, int32_t layer,
              uint32_t colour, double angle) override;
    void InvokeLoadCallback() override;
    // Script "SetSrcRect": which part of the image is drawn.
    CADVRect& SetSrcRect() { return sourceRect; }

    ImageGroup* image;
    CADVRect sourceRect;
    uint8_t flip;
    std::function<void()> loadCallback;
    uint8_t loadCallbackDone = 0;
};

using ADVString = std::basic_string<char, std::char_traits<char>, ADV_allocator<char>>;

// One glyph: the UTF-8 bytes of one character.
class TextDrawObject : public IDrawObject {
public:
    TextDrawObject(const CADVPoint& position, const char* text, int32_t length);
    void Draw(IDrawPhysicalLayer* draw, IFontPhysicalLayer* font, const CADVRect* current, int32_t layer,
              uint32_t colour, double angle) override;

    ADVString text;
};

// Draws nothing: switches the font layer's colour, size and style for what follows. Its
// base colour starts as the given colour.
class TextChangeObject : public IDrawObject {
public:
    TextChangeObject(int32_t size, uint16_t style, uint32_t colour);
    void Draw(IDrawPhysicalLayer* draw, IFontPhysicalLayer* font, const CADVRect* current, int32_t layer,
              uint32_t colour, double angle) override;

    int32_t fontSize;
    uint16_t fontStyle;
    uint32_t fontColor;
};

// What strings, multi objects and messages share: children drawn in order with the
// parent's layer, and effects, colour and moves passed on to them. The composite's own
// timelines stay empty; its angle is not passed on.
class CompositeDrawObject : public IDrawObject {
public:
    explicit CompositeDrawObject(const CADVPoint& position);
    void ApplyEffects(uint32_t t) override;
    void Draw(IDrawPhysicalLayer* draw, IFontPhysicalLayer* font, const CADVRect* current, int32_t layer,
              uint32_t colour, double angle) override;
    void ClearEffect() override;
    void VisitTimelineHolders(const std::function<void(IDrawObject&)>& visit) override;
    void AddEffects(const DrawEffect& effect, stEffectAddition& addition) override;
    void SetColorValue(uint32_t colour) override;
    // Moves every child by the difference, keeping the layout.
    void SetPosition(const CADVPoint& position) override;

    void ReplaceEffects(const DrawEffect& effect, uint64_t oneShotWalk, uint64_t persistentWalk) override;

    std::vector<DrawObjectPtr> children;
};

// Text shown whole (name plates, backlog lines). Its children are evaluated at its own
// frame count.
class StringDrawObject : public CompositeDrawObject {
public:
    using CompositeDrawObject::CompositeDrawObject;
    // Lays the structures out at once, in white; out gets {0, 0, last line width,
    // textSize + rubySize}. The integer is not used.
    void Layout(const MessageStructureList& structures, DrawFunctionLayer& container, int32_t unused,
                const stMessageSetting* setting, const CADVRect* wrap, CADVRect* out);
};

// Children that step themselves (each counts from its own reset).
class MultiDrawObject : public CompositeDrawObject {
public:
    using CompositeDrawObject::CompositeDrawObject;
    void Step(bool skip) override;
};

// The message being typed out: each piece appears after the ones before it, pauses follow
// punctuation, a skip shows everything, and remainingFrames says how long the talk layer
// still waits.
class SentStringDrawObject : public CompositeDrawObject {
public:
    SentStringDrawObject(const CADVPoint& position, const stMessageSetting* setting);
    void Step(bool skip) override;
    // Shows the whole text at the next step and ends the wait, as a skipping step does, but moves
    // nothing: the counters and the other effects go on at the next step as they would have.
    void CompleteText();

    void Layout(const MessageStructureList& structures, DrawFunctionLayer& container, uint32_t colour,
                int32_t minimum, const CADVRect* wrap, CADVRect* out);
    // The emit callback of the layout: gives the piece its reveal and counts its wait.
    void StepCharacter(int type, const char* text, int length, const DrawObjectPtr& piece);
    // The last child that is a glyph, or null.
    DrawObjectPtr LastTextChild() const;
    // The wait the talk layer sees: the full count in auto mode or while it is at least
    // autoWait, else 0.
    int32_t GetMessageWait() const;

    int32_t remainingFrames = 0;
    int32_t minimumFrames = 0;
    const stMessageSetting* setting;

private:
    int32_t m_lastWait = 0;
    bool m_pausePending = false;
};

// Pause characters, in order: 、 。 ？ ！ ♪ …
extern const std::vector<char16_t> g_PauseCharacters;
// Whether the first UTF-8 character of text is a pause character (null or invalid: no).
bool IsPauseCharacter(const char* text);
