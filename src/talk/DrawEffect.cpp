#include "talk/DrawEffect.h"

#include <algorithm>
#include <new>
#include <unordered_set>

#include "platform/Log.h"
#include "platform/StateReset.h"
#include "talk/ADVAllocator.h"

namespace {

// How many loops are being applied inside each other right now. Appends are checked, but
// a list can still be nested further after a loop over it was built, so applying is
// bounded as well.
int g_EffectLoopDepth = 0;

void ResetEffectLoopDepth() {
    g_EffectLoopDepth = 0;
}
REGISTER_STATE_RESET(ResetEffectLoopDepth);

class LoopDepthGuard {
public:
    LoopDepthGuard() : m_entered(g_EffectLoopDepth < kMaxEffectLoopNesting) {
        if (m_entered) ++g_EffectLoopDepth;
    }
    ~LoopDepthGuard() {
        if (m_entered) --g_EffectLoopDepth;
    }
    bool Entered() const { return m_entered; }

private:
    bool m_entered;
};

uint8_t ClampChannel(int64_t value) {
    return uint8_t(std::clamp<int64_t>(value, 0, 255));
}

uint32_t AddToChannel(uint32_t colour, int shift, int64_t delta) {
    const int64_t c = (colour >> shift) & 0xFF;
    return (colour & ~(0xFFu << shift)) | (uint32_t(ClampChannel(c + delta)) << shift);
}

uint32_t AddToRgb(uint32_t colour, int64_t delta) {
    for (int shift : {0, 8, 16}) colour = AddToChannel(colour, shift, delta);
    return colour;
}

// A rate for duration frames; 0 when there are none.
float FloatRate(int32_t total, uint32_t duration) {
    return duration ? float(total) / float(duration) : 0.0f;
}

int64_t RateTimes(float rate, uint32_t local) {
    return TruncToInt32(double(rate * float(local)));
}

// Both loop kinds apply their children the same way within one cycle.
void ApplyLoopCycle(const DrawEffectList* children, uint32_t period, CADVRect* rect, uint32_t* colour,
                    double* angle, uint32_t elapsed) {
    if (!children) return;
    LoopDepthGuard guard;
    if (!guard.Entered()) return;
    const uint32_t local = uint32_t(uint64_t(elapsed) % (uint64_t(period) + 1));
    for (const auto& child : children->entries) {
        if (local < child->startFrame) continue;
        if (child->endFrame > local)
            child->Apply(rect, colour, angle, local - child->startFrame);
        else
            child->ApplyPersistent(rect, colour, angle);
    }
}

uint32_t LargestEnd(const DrawEffectList* list) {
    uint32_t largest = 0;
    if (list)
        for (const auto& e : list->entries) largest = std::max(largest, e->endFrame);
    return largest;
}

}  // namespace

DrawEffectListPtr DrawEffectList::Create(uint32_t reserve) {
    ADV_allocator<DrawEffectList> allocator;
    DrawEffectList* list = allocator.allocate(1);
    try {
        new (list) DrawEffectList();
        list->entries.reserve(std::min(reserve, kMaxEffectReserve));
    } catch (...) {
        list->~DrawEffectList();
        allocator.deallocate(list, 1);
        throw;
    }
    return DrawEffectListPtr(list);
}

void intrusive_ptr_release(DrawEffectList* list) {
    if (--list->m_refs != 0) return;
    list->~DrawEffectList();
    ADV_allocator<DrawEffectList>().deallocate(list, 1);
}

bool DrawEffectList::Append(const DrawEffectEntryPtr& entry) {
    if (!entry) return false;
    // Walk the loops below the entry level by level: finding this list closes a cycle,
    // and a level beyond the nesting limit is too deep. Sets per level keep shared
    // sub-lists from being walked twice.
    std::unordered_set<const DrawEffectList*> level;
    if (const DrawEffectList* c = entry->LoopChildren()) level.insert(c);
    for (int depth = 1; !level.empty(); ++depth) {
        if (level.count(this)) {
            LogWarning("talk effects: a loop over a list inside itself was refused");
            return false;
        }
        if (depth > kMaxEffectLoopNesting) {
            LogWarning("talk effects: loops nested deeper than %d were refused", kMaxEffectLoopNesting);
            return false;
        }
        std::unordered_set<const DrawEffectList*> next;
        for (const DrawEffectList* list : level)
            for (const auto& e : list->entries)
                if (const DrawEffectList* c = e->LoopChildren()) next.insert(c);
        level.swap(next);
    }
    entries.push_back(entry);
    return true;
}

void DrawEffectList::SortByEndFrame() {
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const DrawEffectEntryPtr& a, const DrawEffectEntryPtr& b) { return a->endFrame < b->endFrame; });
}

uint32_t DrawEffectList::LastEndFrame() const {
    return entries.back()->endFrame;
}

MoveDrawEffectObject::MoveDrawEffectObject(uint32_t start, uint32_t length, int32_t dx_, int32_t dy_,
                                           int32_t reserved_)
    : IDrawEffectObject(start, length),
      dx(dx_),
      dy(dy_),
      reserved(reserved_),
      rateX(FloatRate(dx_, length)),
      rateY(FloatRate(dy_, length)) {}

void MoveDrawEffectObject::Apply(CADVRect* rect, uint32_t*, double*, uint32_t local) {
    rect->x += float(RateTimes(rateX, local));
    rect->y += float(RateTimes(rateY, local));
}

void MoveDrawEffectObject::ApplyPersistent(CADVRect* rect, uint32_t*, double*) {
    rect->x += float(dx);
    rect->y += float(dy);
}

RotateDrawEffectObject::RotateDrawEffectObject(uint32_t start, uint32_t length, double angle_,
                                               int32_t reserved_)
    : IDrawEffectObject(start, length),
      angle(angle_),
      reserved(reserved_),
      rate(length ? angle_ / length : 0.0) {}

void RotateDrawEffectObject::Apply(CADVRect*, uint32_t*, double* value, uint32_t local) {
    *value += double(local) * rate;
}

void RotateDrawEffectObject::ApplyPersistent(CADVRect*, uint32_t*, double* value) {
    *value += angle;
}

AlphaDrawEffectObject::AlphaDrawEffectObject(uint32_t start, uint32_t length, int32_t delta_,
                                             int32_t reserved_)
    : IDrawEffectObject(start, length), delta(delta_), reserved(reserved_), rate(FloatRate(delta_, length)) {}

void AlphaDrawEffectObject::Apply(CADVRect*, uint32_t* colour, double*, uint32_t local) {
    *colour = AddToChannel(*colour, 24, RateTimes(rate, local));
}

void AlphaDrawEffectObject::ApplyPersistent(CADVRect*, uint32_t* colour, double*) {
    *colour = AddToChannel(*colour, 24, delta);
}

ColorDrawEffectObject::ColorDrawEffectObject(uint32_t start, uint32_t length, int32_t delta_,
                                             int32_t reserved_)
    : IDrawEffectObject(start, length), delta(delta_), reserved(reserved_), rate(FloatRate(delta_, length)) {}

void ColorDrawEffectObject::Apply(CADVRect*, uint32_t* colour, double*, uint32_t local) {
    *colour = AddToRgb(*colour, RateTimes(rate, local));
}

void ColorDrawEffectObject::ApplyPersistent(CADVRect*, uint32_t* colour, double*) {
    *colour = AddToRgb(*colour, delta);
}

LoopDrawEffectObject::LoopDrawEffectObject(uint32_t start, uint32_t count_)
    : IDrawEffectObject(start, 0), count(count_) {}

void LoopDrawEffectObject::SetChildren(const DrawEffectListPtr& list) {
    children = list;
    period = LargestEnd(children.get());
    const uint64_t length = uint64_t(count) * period;
    duration = length > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(length);
    endFrame = SaturatingAdd(startFrame, duration);
}

void LoopDrawEffectObject::Apply(CADVRect* rect, uint32_t* colour, double* angle, uint32_t local) {
    ApplyLoopCycle(children.get(), period, rect, colour, angle, local);
}

void LoopDrawEffectObject::ApplyPersistent(CADVRect* rect, uint32_t* colour, double* angle) {
    if (!children) return;
    LoopDepthGuard guard;
    if (!guard.Entered()) return;
    for (const auto& child : children->entries) child->ApplyPersistent(rect, colour, angle);
}

PersistentLoopDrawEffectObject::PersistentLoopDrawEffectObject(uint32_t start)
    : IDrawEffectObject(start, 0) {}

void PersistentLoopDrawEffectObject::SetChildren(const DrawEffectListPtr& list) {
    children = list;
    period = LargestEnd(children.get());
}

void PersistentLoopDrawEffectObject::Apply(CADVRect* rect, uint32_t* colour, double* angle, uint32_t local) {
    ApplyLoopCycle(children.get(), period, rect, colour, angle, local);
}

DrawEffect::DrawEffect(uint32_t n) {
    if (n > 0) oneShotEffects = DrawEffectList::Create(n);
}

void DrawEffect::AppendTo(DrawEffectListPtr& list, const DrawEffectEntryPtr& entry) {
    if (!list) list = DrawEffectList::Create();
    list->Append(entry);
}

void DrawEffect::move(uint32_t start, uint32_t duration, int32_t dx, int32_t dy, int32_t reserved) {
    AppendTo(oneShotEffects, ADV_make_shared<MoveDrawEffectObject>(start, duration, dx, dy, reserved));
}
void DrawEffect::movePersistent(uint32_t start, uint32_t duration, int32_t dx, int32_t dy, int32_t reserved) {
    AppendTo(persistentEffects, ADV_make_shared<MoveDrawEffectObject>(start, duration, dx, dy, reserved));
}
void DrawEffect::rotate(uint32_t start, uint32_t duration, double angle, int32_t reserved) {
    AppendTo(oneShotEffects, ADV_make_shared<RotateDrawEffectObject>(start, duration, angle, reserved));
}
void DrawEffect::rotatePersistent(uint32_t start, uint32_t duration, double angle, int32_t reserved) {
    AppendTo(persistentEffects, ADV_make_shared<RotateDrawEffectObject>(start, duration, angle, reserved));
}
void DrawEffect::alpha(uint32_t start, uint32_t duration, int32_t delta, int32_t reserved) {
    AppendTo(oneShotEffects, ADV_make_shared<AlphaDrawEffectObject>(start, duration, delta, reserved));
}
void DrawEffect::alphaPersistent(uint32_t start, uint32_t duration, int32_t delta, int32_t reserved) {
    AppendTo(persistentEffects, ADV_make_shared<AlphaDrawEffectObject>(start, duration, delta, reserved));
}
void DrawEffect::color(uint32_t start, uint32_t duration, int32_t delta, int32_t reserved) {
    AppendTo(oneShotEffects, ADV_make_shared<ColorDrawEffectObject>(start, duration, delta, reserved));
}
void DrawEffect::colorPersistent(uint32_t start, uint32_t duration, int32_t delta, int32_t reserved) {
    AppendTo(persistentEffects, ADV_make_shared<ColorDrawEffectObject>(start, duration, delta, reserved));
}

void DrawEffect::loop(uint32_t start, uint32_t count, const DrawEffect& group) {
    auto entry = ADV_make_shared<LoopDrawEffectObject>(start, count);
    entry->SetChildren(group.oneShotEffects);
    AppendTo(oneShotEffects, entry);
}

void DrawEffect::loopPersistent(uint32_t start, const DrawEffect& group) {
    auto entry = ADV_make_shared<PersistentLoopDrawEffectObject>(start);
    entry->SetChildren(group.oneShotEffects);
    AppendTo(persistentEffects, entry);
}
