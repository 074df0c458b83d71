#include "talk/DrawObject.h"

#include <algorithm>
#include <cctype>

#include "platform/Log.h"

namespace {

// Windows' strtoul with base detection on a 32-bit unsigned long: a value beyond 32 bits
// saturates, a minus sign negates modulo 2^32, no digits give 0.
uint32_t ParseUnsigned32(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    unsigned base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2]))) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8;
    }
    uint64_t value = 0;
    bool overflow = false;
    for (;; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'z')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z')
            digit = c - 'A' + 10;
        else
            break;
        if (digit >= base) break;
        value = value * base + digit;
        if (value > 0xFFFFFFFFu) {
            overflow = true;
            value = 0xFFFFFFFFu;
        }
    }
    if (overflow) return 0xFFFFFFFFu;
    return negative ? uint32_t(0u - uint32_t(value)) : uint32_t(value);
}

}  // namespace

void IDrawObject::ApplyEffects(uint32_t t) {
    if (final && oneShotTimeline) FoldOneShotEffects();
    currentRect = baseRect;
    currentColor = baseColor;
    currentAngle = baseAngle;
    if (oneShotTimeline) ApplyOneShotEffects(t);
    if (persistentTimeline) {
        const DrawEffectListPtr timeline = persistentTimeline;
        BeginEffectWalk();
        for (const auto& entry : timeline->entries) {
            const eEntryStep step = TakeEntryStep(*entry, *timeline);
            if (step == eEntryStep::Stop) break;
            if (step == eEntryStep::Skip) continue;
            if (t >= entry->startFrame)
                entry->Apply(&currentRect, &currentColor, &currentAngle, t - entry->startFrame);
        }
        EndEffectWalk();
    }
}

void IDrawObject::FoldOneShotEffects() {
    if (!oneShotTimeline) return;
    CADVRect rect = baseRect;
    uint32_t colour = baseColor;
    double angle = baseAngle;
    BeginEffectWalk();
    for (const auto& entry : oneShotTimeline->entries) {
        const eEntryStep step = TakeEntryStep(*entry, *oneShotTimeline);
        if (step == eEntryStep::Stop) break;
        if (step == eEntryStep::Skip) continue;
        entry->ApplyPersistent(&rect, &colour, &angle);
    }
    EndEffectWalk();
    // A fold the scene's walk cut short loses the end states of the script's entries it skipped:
    // they asked for more than a frame may walk.
    baseRect.x = rect.x;
    baseRect.y = rect.y;
    baseColor = colour;
    baseAngle = angle;
    oneShotTimeline.reset();
    oneShotWalk.Set(0);
    final = 0;
}

// The entries are applied in the timeline's order, so the ended ones leading it are applied to the
// base before any other: folding them into it gives the same values, this frame and every later
// one, with the same arithmetic. An entry cut short by the walk's bound is not folded, nor is any
// after it. A timeline that others hold too (a DrawEffect, a loop, another object) is folded only
// whole, once every entry has ended, and let go of, as at the final frame: entries dropped from it
// would be lost to the others, and what they add to it or sort in it reaches this object for as
// long as it holds it.
void IDrawObject::ApplyOneShotEffects(uint32_t t) {
    const DrawEffectList& timeline = *oneShotTimeline;
    size_t ended = 0;
    bool leading = true;
    CADVRect endedRect = currentRect;
    uint32_t endedColour = currentColor;
    double endedAngle = currentAngle;
    BeginEffectWalk();
    for (const auto& entry : timeline.entries) {
        const eEntryStep step = TakeEntryStep(*entry, timeline);
        if (step == eEntryStep::Stop) break;
        if (step == eEntryStep::Skip) {
            leading = false;
            continue;
        }
        if (t >= entry->startFrame) {
            if (t < entry->endFrame)
                entry->Apply(&currentRect, &currentColor, &currentAngle, t - entry->startFrame);
            else
                entry->ApplyPersistent(&currentRect, &currentColor, &currentAngle);
        }
        leading = leading && t >= entry->endFrame && !EffectWalkSpent();
        if (!leading) continue;
        ++ended;
        endedRect = currentRect;
        endedColour = currentColor;
        endedAngle = currentAngle;
    }
    EndEffectWalk();
    const bool whole = ended == timeline.entries.size();
    if (ended == 0 || (!whole && timeline.Shared())) return;
    baseRect.x = endedRect.x;
    baseRect.y = endedRect.y;
    baseColor = endedColour;
    baseAngle = endedAngle;
    if (whole)
        oneShotTimeline.reset();
    else
        oneShotTimeline->DropFront(ended);
    // What a list grew by after it was given is charged to no one, and stays so.
    if (oneShotWalk.Entries() != 0)
        oneShotWalk.Set(std::min(oneShotWalk.Entries(), TimelineWalk(oneShotTimeline.get())));
}

void IDrawObject::ClearEffect() {
    oneShotTimeline.reset();
    persistentTimeline.reset();
    oneShotWalk.Set(0);
    persistentWalk.Set(0);
    frameCount = 0;
    final = 0;
}

void IDrawObject::SetDrawEffect(const DrawEffect& effect) {
    uint64_t oneShot = 0;
    uint64_t persistent = 0;
    if (EffectPayer()) {
        oneShot = TimelineWalk(effect.oneShotEffects.get());
        persistent = TimelineWalk(effect.persistentEffects.get());
        uint64_t holders = 0;
        uint64_t held = 0;
        VisitTimelineHolders([&](IDrawObject& holder) {
            ++holders;
            held += holder.oneShotWalk.Entries() + holder.persistentWalk.Entries();
        });
        if (SceneEffectWalkCharged() - held + holders * (oneShot + persistent) > kMaxSceneEffectWalk)
            RefuseSceneEffectWalk("SetDrawEffect");
    }
    ReplaceEffects(effect, oneShot, persistent);
}

void IDrawObject::ReplaceEffects(const DrawEffect& effect, uint64_t oneShot, uint64_t persistent) {
    oneShotWalk.Set(oneShot);
    persistentWalk.Set(persistent);
    frameCount = 0;
    final = 0;
    oneShotTimeline = effect.oneShotEffects;
    persistentTimeline = effect.persistentEffects;
    finalFrame = 0;
    if (oneShotTimeline) {
        oneShotTimeline->SortByEndFrame();
        finalFrame = oneShotTimeline->LatestEnd();
    }
}

namespace {

// Checks, for a script's call, what appending added's entries to timeline would walk, and pays
// for the room: the entries that close no cycle and nest no deeper than allowed are planned.
void PlanExtension(DrawEffectList& timeline, const DrawEffectList& added,
                   IDrawObject::stEffectAddition& addition) {
    EffectGraphWalk own(kMaxEffectWalk);
    uint64_t weight = own.Weight(&timeline);
    std::vector<DrawEffectEntryPtr> accepted;
    for (const auto& entry : added.entries) {
        if (const char* refused = timeline.RefusedLoop(*entry, addition.below)) {
            LogWarning("talk effects: %s", refused);
            continue;
        }
        weight = AddWalk(weight, addition.below.EntryWeight(*entry));
        accepted.push_back(entry);
    }
    if (own.GaveUp() || addition.below.GaveUp() || weight > kMaxEffectWalk) RefuseEffectWalk("AddDrawEffect");
    if (!timeline.ReserveFor(accepted.size(), addition.payer)) RefuseEffectMemory("AddDrawEffect");
    addition.planned[&timeline] = std::move(accepted);
    addition.plannedWalk[&timeline] = weight;
}

// Measures what every object of a planned call will walk and refuses the call when their new
// charges would take the scene's walk past its bound.
void PlanSceneWalk(IDrawObject::stEffectAddition& addition) {
    auto walkOf = [&addition](const DrawEffectList* list) -> uint64_t {
        if (!list) return 0;
        auto found = addition.plannedWalk.find(list);
        if (found != addition.plannedWalk.end()) return found->second;
        return addition.plannedWalk[list] = TimelineWalk(list);
    };
    uint64_t held = 0;
    uint64_t after = 0;
    for (auto& holder : addition.holders) {
        held += holder.object->oneShotWalk.Entries() + holder.object->persistentWalk.Entries();
        holder.oneShotWalk = walkOf(holder.oneShot);
        holder.persistentWalk = walkOf(holder.persistent);
        after += holder.oneShotWalk + holder.persistentWalk;
    }
    if (SceneEffectWalkCharged() - held + after > kMaxSceneEffectWalk) RefuseSceneEffectWalk("AddDrawEffect");
}

// Appends the entries of one of a DrawEffect's lists to an object's timeline. A timeline
// that is that very list already holds them (appending a list to itself would also walk
// it while it grows), and so does one extended earlier in the same call.
void AddToTimeline(DrawEffectListPtr& timeline, const DrawEffectListPtr& added,
                   IDrawObject::stEffectAddition& addition) {
    if (!timeline) {
        if (!addition.planning) timeline = added;
        return;
    }
    if (!added || added == timeline) return;
    auto& extended = addition.extended;
    if (std::find(extended.begin(), extended.end(), timeline.get()) != extended.end()) return;
    extended.push_back(timeline.get());
    if (addition.planning) {
        PlanExtension(*timeline, *added, addition);
    } else if (addition.payer) {
        // Checked and paid for while planning.
        for (auto& entry : addition.planned[timeline.get()]) timeline->Push(std::move(entry));
    } else {
        for (const auto& entry : added->entries) timeline->Append(entry);
    }
}

}  // namespace

void IDrawObject::AddDrawEffect(const DrawEffect& effect) {
    stEffectAddition addition;
    addition.payer = EffectPayer();
    if (addition.payer) {
        addition.planning = true;
        AddEffects(effect, addition);
        PlanSceneWalk(addition);
        addition.planning = false;
        addition.extended.clear();
    }
    AddEffects(effect, addition);
    for (const auto& holder : addition.holders) {
        holder.object->oneShotWalk.Set(holder.oneShotWalk);
        holder.object->persistentWalk.Set(holder.persistentWalk);
    }
}

void IDrawObject::AddEffects(const DrawEffect& effect, stEffectAddition& addition) {
    if (addition.planning) {
        AddToTimeline(oneShotTimeline, effect.oneShotEffects, addition);
        AddToTimeline(persistentTimeline, effect.persistentEffects, addition);
        // An empty timeline takes the added list itself.
        addition.holders.push_back(
            {this, oneShotTimeline ? oneShotTimeline.get() : effect.oneShotEffects.get(),
             persistentTimeline ? persistentTimeline.get() : effect.persistentEffects.get()});
        return;
    }
    final = 0;
    AddToTimeline(oneShotTimeline, effect.oneShotEffects, addition);
    AddToTimeline(persistentTimeline, effect.persistentEffects, addition);
    finalFrame = 0;
    if (oneShotTimeline) {
        oneShotTimeline->SortByEndFrame();
        finalFrame = oneShotTimeline->LatestEnd();
    }
}

void IDrawObject::StepSelf(bool skip) {
    if (skip || frameCount == finalFrame) final = 1;
    ApplyEffects(frameCount);
    ++frameCount;
    CountLife();
}

void IDrawObject::CountLife() {
    if (lifeCount > 0 && --lifeCount == 0) deleted = 1;
}

void IDrawObject::Step(bool skip) {
    StepSelf(skip);
}

void IDrawObject::SetColorValue(uint32_t colour) {
    baseColor = colour;
}

const CADVRect& IDrawObject::GetPosition() const {
    return baseRect;
}

void IDrawObject::SetPosition(const CADVPoint& position) {
    baseRect.x = position.x;
    baseRect.y = position.y;
}

double IDrawObject::GetAngle() const {
    return baseAngle;
}

void IDrawObject::SetAngle(double angle) {
    baseAngle = angle;
}

void IDrawObject::SetDelete(int32_t n) {
    if (n > 0)
        lifeCount = n;
    else
        deleted = 1;
}

void IDrawObject::SetColor(const char* text) {
    SetColorValue(ParseUnsigned32(text));
}

ImageDrawObject::ImageDrawObject(const CADVPoint& position, ImageGroup* image_, const CADVRect& source,
                                 uint32_t colour, bool flip_)
    : image(image_), sourceRect(source), flip(flip_ ? 1 : 0) {
    baseRect = {position.x, position.y, source.w, source.h};
    currentRect = baseRect;
    baseColor = currentColor = colour;
}

void ImageDrawObject::Draw(IDrawPhysicalLayer* draw, IFontPhysicalLayer*, const CADVRect* current,
                           int32_t layer, uint32_t colour, double angle) {
    if (loadCallback && !loadCallbackDone) {
        loadCallbackDone = 1;
        loadCallback();
    }
    if (draw) draw->DrawRotated(image, current, layer, &sourceRect, colour, angle, flip != 0);
}

void ImageDrawObject::InvokeLoadCallback() {
    if (!loadCallback) return;
    loadCallbackDone = 1;
    loadCallback();
}

TextDrawObject::TextDrawObject(const CADVPoint& position, const char* text_, int32_t length) {
    baseRect.x = currentRect.x = position.x;
    baseRect.y = currentRect.y = position.y;
    if (text_ && length > 0) text.assign(text_, size_t(length));
}

void TextDrawObject::Draw(IDrawPhysicalLayer*, IFontPhysicalLayer* font, const CADVRect* current,
                          int32_t layer, uint32_t colour, double) {
    if (font) font->DrawGlyph(text.c_str(), current->x, current->y, layer, colour);
}

TextChangeObject::TextChangeObject(int32_t size, uint16_t style, uint32_t colour)
    : fontSize(size), fontStyle(style), fontColor(colour) {
    baseColor = currentColor = colour;
}

// The colour is the object's current one, so a colour or alpha given to the text it
// belongs to (or a reveal) reaches the glyphs it colours.
void TextChangeObject::Draw(IDrawPhysicalLayer*, IFontPhysicalLayer* font, const CADVRect*, int32_t,
                            uint32_t colour, double) {
    if (!font) return;
    font->SetColor(colour);
    font->SelectFont(uint16_t(fontSize), int16_t(fontStyle));
}

CompositeDrawObject::CompositeDrawObject(const CADVPoint& position) {
    baseRect.x = currentRect.x = position.x;
    baseRect.y = currentRect.y = position.y;
}

void CompositeDrawObject::ApplyEffects(uint32_t t) {
    for (const auto& child : children) child->ApplyEffects(t);
}

void CompositeDrawObject::Draw(IDrawPhysicalLayer* draw, IFontPhysicalLayer* font, const CADVRect*,
                               int32_t layer, uint32_t, double) {
    for (const auto& child : children)
        child->Draw(draw, font, &child->currentRect, layer, child->currentColor, child->currentAngle);
}

void CompositeDrawObject::ClearEffect() {
    for (const auto& child : children) child->ClearEffect();
}

void CompositeDrawObject::VisitTimelineHolders(const std::function<void(IDrawObject&)>& visit) {
    for (const auto& child : children) child->VisitTimelineHolders(visit);
}

void CompositeDrawObject::ReplaceEffects(const DrawEffect& effect, uint64_t oneShot, uint64_t persistent) {
    for (const auto& child : children) child->ReplaceEffects(effect, oneShot, persistent);
}

void CompositeDrawObject::AddEffects(const DrawEffect& effect, stEffectAddition& addition) {
    for (const auto& child : children) child->AddEffects(effect, addition);
}

void CompositeDrawObject::SetColorValue(uint32_t colour) {
    baseColor = colour;
    for (const auto& child : children) child->SetColorValue(colour);
}

void CompositeDrawObject::SetPosition(const CADVPoint& position) {
    const float dx = position.x - baseRect.x;
    const float dy = position.y - baseRect.y;
    IDrawObject::SetPosition(position);
    for (const auto& child : children) {
        const CADVRect& at = child->GetPosition();
        child->SetPosition({at.x + dx, at.y + dy});
    }
}

void MultiDrawObject::Step(bool skip) {
    for (const auto& child : children) child->Step(skip);
}
