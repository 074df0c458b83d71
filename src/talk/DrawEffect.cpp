/*
 * Builds and applies timed drawing effects (move, rotate, alpha, colour and two kinds of loop)
 * held in reference-counted DrawEffectList timelines, and bounds the work that scripts can make
 * them do. Each DrawEffect method creates an entry with MakeEntry, which charges it to the
 * script's memory account when one pays. AppendTo then adds the entry to the one-shot or
 * persistent list, where Append measures the loop graph with EffectGraphWalk and refuses cycles,
 * nesting past the bound and timelines too heavy to walk. While effects are applied, each visited
 * entry takes a step from a per-timeline budget opened by BeginEffectWalk, and script-made entries
 * also take a step from a scene budget that SceneEffectWalk opens. The counters are file-level
 * globals cleared by registered state resets.
 */
#include "talk/DrawEffect.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/Log.h"
#include "platform/StateReset.h"
#include "talk/ADVAllocator.h"

namespace {

// allocate_shared keeps an entry with its count block: this much on top of the entry.
constexpr size_t kSharedBlockBytes = 16;

// How many loops are being applied inside each other right now. Appends are checked, but
// a list can still be nested further after a loop over it was built, so applying is
// bounded as well.
int g_EffectLoopDepth = 0;

void ResetEffectLoopDepth() {
    g_EffectLoopDepth = 0;
}
REGISTER_STATE_RESET(ResetEffectLoopDepth);

// What applying the timeline now being applied may still walk; the most one timeline walked.
uint64_t g_EffectWalkLeft = kMaxEffectWalk;
uint64_t g_EffectWalkPeak = 0;
bool g_EffectWalkLogged = false;

void ResetEffectWalk() {
    g_EffectWalkLeft = kMaxEffectWalk;
    g_EffectWalkPeak = 0;
    g_EffectWalkLogged = false;
}
REGISTER_STATE_RESET(ResetEffectWalk);

// The scene's walk: while a container updates, what script-built entries may still walk, and
// whether the entry being applied is walked on it. Each update's total and the most in one.
bool g_SceneWalkActive = false;
uint64_t g_SceneWalkLeft = 0;
bool g_WalkingForScene = false;
uint64_t g_SceneWalkLast = 0;
uint64_t g_SceneWalkPeak = 0;
bool g_SceneWalkLogged = false;
// What live objects' timelines are charged with. A state reset starts a new generation: charges
// made before it are not given back into the new total.
uint64_t g_SceneWalkCharged = 0;
uint32_t g_SceneWalkGeneration = 1;

void ResetSceneWalk() {
    g_SceneWalkActive = false;
    g_SceneWalkLeft = 0;
    g_WalkingForScene = false;
    g_SceneWalkLast = 0;
    g_SceneWalkPeak = 0;
    g_SceneWalkLogged = false;
    g_SceneWalkCharged = 0;
    // Bumping the generation makes every charge recorded before the reset stale at once, without
    // visiting each charge.
    ++g_SceneWalkGeneration;
}
REGISTER_STATE_RESET(ResetSceneWalk);

// One step of a walk with left steps to go, logging once (through logged) that what walks past
// bound and the rest is skipped.
bool TakeWalkStep(uint64_t& left, bool& logged, const char* what, uint64_t bound) {
    // Once left reaches 0 every call fails; logged stays set until a state reset, so the warning
    // appears only once.
    if (left > 0) {
        --left;
        return true;
    }
    if (!logged) {
        logged = true;
        LogWarning("talk effects: %s walk more than %llu entries a frame; the rest are skipped", what,
                   static_cast<unsigned long long>(bound));
    }
    return false;
}

bool TakeSceneWalkStep() {
    return TakeWalkStep(g_SceneWalkLeft, g_SceneWalkLogged, "the scene's script effects",
                        kMaxSceneEffectWalk);
}

bool TakeTimelineStep() {
    return TakeWalkStep(g_EffectWalkLeft, g_EffectWalkLogged, "an object's effects", kMaxEffectWalk);
}

class LoopDepthGuard {
public:
    // Entering only below kMaxEffectLoopNesting stops a list that was nested deeper after its
    // loops were built from recursing without bound; a guard that did not enter leaves the depth
    // untouched when destroyed.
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
    // Replaces the byte at shift with its value plus delta, clamped to 0..255. For example, alpha
    // 0xF0 at shift 24 plus 32 gives 0xFF, and plus -300 gives 0.
    const int64_t c = (colour >> shift) & 0xFF;
    return (colour & ~(0xFFu << shift)) | (uint32_t(ClampChannel(c + delta)) << shift);
}

uint32_t AddToRgb(uint32_t colour, int64_t delta) {
    // The red, green and blue bytes each move by delta and clamp separately; the top byte is left
    // alone.
    for (int shift : {0, 8, 16}) colour = AddToChannel(colour, shift, delta);
    return colour;
}

// A rate for duration frames; 0 when there are none.
float FloatRate(int32_t total, uint32_t duration) {
    // Per-frame rate: a total of 10 over 4 frames gives 2.5, so frame 2 of the effect is scaled
    // from 5.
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
    // One cycle is period + 1 frames long; period 10 with elapsed 23 gives local frame 1.
    const uint32_t local = uint32_t(uint64_t(elapsed) % (uint64_t(period) + 1));
    for (const auto& child : children->entries) {
        // Each child costs a step, even one that has not started yet; once the budget is gone, the
        // rest of the cycle is skipped.
        if (!TakeEffectWalkStep()) return;
        if (local < child->startFrame) continue;
        // A child still running contributes its partial value; a child that ended earlier in this
        // cycle contributes its full, persistent value.
        if (child->endFrame > local)
            child->Apply(rect, colour, angle, local - child->startFrame);
        else
            child->ApplyPersistent(rect, colour, angle);
    }
}

// The capacity a vector of size entries needs to take count more: what push_back would grow to.
size_t GrownCapacity(size_t size, size_t capacity, size_t count) {
    // Mirrors push_back growth (double the capacity, at least one, at least what is needed), so
    // the reservation charged here is the one push_back would make. Size 4 and capacity 4 plus one
    // more gives 8.
    if (size + count <= capacity) return capacity;
    return std::max(size + count, std::max<size_t>(1, 2 * capacity));
}

uint32_t LargestEnd(const DrawEffectList* list) {
    // Gives the period of a loop: the largest child end frame, or 0 for a missing or empty list.
    uint32_t largest = 0;
    if (list)
        for (const auto& e : list->entries) largest = std::max(largest, e->endFrame);
    return largest;
}

}  // namespace

void BeginEffectWalk() {
    g_EffectWalkLeft = kMaxEffectWalk;
    // Only the timeline budget is refilled; the scene budget lasts for the whole SceneEffectWalk.
    g_WalkingForScene = false;
}

bool TakeEffectWalkStep() {
    if (!TakeTimelineStep()) return false;
    // Inside a script entry walked for the scene, nested loop children cost both budgets.
    return !g_WalkingForScene || TakeSceneWalkStep();
}

bool EffectWalkSpent() {
    // True once the timeline budget, or an active scene budget, is used up.
    return g_EffectWalkLeft == 0 || (g_SceneWalkActive && g_SceneWalkLeft == 0);
}

void EndEffectWalk() {
    // Steps used are the bound minus what is left; the peak keeps the largest across timelines
    // since the last reset.
    g_EffectWalkPeak = std::max(g_EffectWalkPeak, kMaxEffectWalk - g_EffectWalkLeft);
    g_WalkingForScene = false;
}

// Decides for one top-level timeline entry. An engine entry, or any entry outside a scene walk,
// costs only a timeline step. A script entry inside a scene walk also takes a scene step and marks
// its nested children as scene work.
eEntryStep TakeEntryStep(const IDrawEffectObject& entry, const DrawEffectList& timeline) {
    g_WalkingForScene = false;
    if (!TakeTimelineStep()) return eEntryStep::Stop;
    if (!entry.byScript || !g_SceneWalkActive) return eEntryStep::Apply;
    // With the scene budget spent, script entries are skipped, but the walk goes on while the
    // timeline holds engine entries; otherwise only script entries remain and the walk stops.
    if (!TakeSceneWalkStep()) return timeline.HasEngineEntries() ? eEntryStep::Skip : eEntryStep::Stop;
    g_WalkingForScene = true;
    return eEntryStep::Apply;
}

// Saves the enclosing walk's state and opens a fresh scene budget. The destructor records this
// walk's use and restores the outer state, so nested walks do not overwrite each other.
SceneEffectWalk::SceneEffectWalk() : m_outerLeft(g_SceneWalkLeft), m_outerActive(g_SceneWalkActive) {
    g_SceneWalkActive = true;
    g_SceneWalkLeft = kMaxSceneEffectWalk;
}

SceneEffectWalk::~SceneEffectWalk() {
    g_SceneWalkLast = kMaxSceneEffectWalk - g_SceneWalkLeft;
    g_SceneWalkPeak = std::max(g_SceneWalkPeak, g_SceneWalkLast);
    g_SceneWalkActive = m_outerActive;
    g_SceneWalkLeft = m_outerLeft;
}

uint64_t SceneEffectWalkLast() {
    return g_SceneWalkLast;
}

uint64_t SceneEffectWalkPeak() {
    return g_SceneWalkPeak;
}

void SceneWalkCharge::Set(uint64_t entries) {
    // The previous amount is taken back only if it was charged in the current generation; after a
    // reset the total starts again from zero and must not lose older charges.
    if (m_generation == g_SceneWalkGeneration) g_SceneWalkCharged -= m_entries;
    m_entries = entries;
    m_generation = g_SceneWalkGeneration;
    g_SceneWalkCharged += entries;
}

uint64_t SceneWalkCharge::Entries() const {
    // A charge made before the last reset counts as nothing.
    return m_generation == g_SceneWalkGeneration ? m_entries : 0;
}

uint64_t SceneEffectWalkCharged() {
    return g_SceneWalkCharged;
}

uint64_t TimelineWalk(const DrawEffectList* list) {
    EffectGraphWalk walk(kMaxEffectWalk);
    // Measures with the walk bound as the limit and caps the result at that bound.
    return std::min(walk.Weight(list), kMaxEffectWalk);
}

void RefuseSceneEffectWalk(const char* call) {
    // snprintf truncates the message to the buffer if the call name is long.
    char message[200];
    std::snprintf(message, sizeof message,
                  "%s: the scene's effects would walk more than %llu entries a frame (every object's "
                  "counted)",
                  call, static_cast<unsigned long long>(kMaxSceneEffectWalk));
    RefuseForScript(EffectPayer(), kRefusedEffectWalk, message);
}

uint64_t EffectWalkPeak() {
    return g_EffectWalkPeak;
}

uint64_t AddWalk(uint64_t a, uint64_t b) {
    // Saturates at one past the bound, so "over the bound" stays detectable however many sums are
    // chained.
    return std::min(a + b, kMaxEffectWalk + 1);
}

void RefuseEffectWalk(const char* call) {
    char message[200];
    std::snprintf(message, sizeof message,
                  "%s: applying the effects would walk more than %llu entries a frame (loops multiply)", call,
                  static_cast<unsigned long long>(kMaxEffectWalk));
    RefuseForScript(EffectPayer(), kRefusedEffectWalk, message);
}

void RefuseEffectMemory(const char* call) {
    char message[160];
    std::snprintf(message, sizeof message, "%s: the script's memory cap has no room for more effects", call);
    RefuseForScript(EffectPayer(), kRefusedEffectMemory, message);
}

EffectGraphWalk::stMeasure EffectGraphWalk::Measure(const DrawEffectList* list, int depth) {
    if (!list) return {};
    auto found = m_measures.find(list);
    // A list met again is measured once (one still being measured counts as empty: lists form
    // no cycles, and a walk never follows one).
    if (found != m_measures.end()) return found->second;
    // The placeholder goes in before recursing, so a list reached again while it is still being
    // measured returns empty instead of recursing forever.
    m_measures.emplace(list, stMeasure{});
    // Weight counts the entries applying would visit, loop contents included; levels counts list
    // nesting, 1 for a flat list. A list holding a move and a loop over a two-entry list weighs 1
    // + 1 + 2 = 4 and has 2 levels.
    stMeasure measure{0, 1};
    // m_seen totals entries across every distinct list measured; with a nonzero limit, passing it
    // makes the whole walk give up.
    m_seen += list->entries.size();
    if (m_limit && m_seen > m_limit) m_gaveUp = true;
    // Applying goes no deeper than the nesting bound: neither does the measure.
    if (!m_gaveUp && depth <= kMaxEffectLoopNesting) {
        for (const auto& entry : list->entries) {
            measure.weight = AddWalk(measure.weight, 1);
            if (const DrawEffectList* children = entry->LoopChildren()) {
                const stMeasure below = Measure(children, depth + 1);
                measure.weight = AddWalk(measure.weight, below.weight);
                measure.levels = std::max(measure.levels, below.levels + 1);
            }
            if (m_gaveUp) break;
        }
    }
    // Once the walk has given up, this list reports more than the bound.
    if (m_gaveUp) measure.weight = kMaxEffectWalk + 1;
    m_measures[list] = measure;
    return measure;
}

uint64_t EffectGraphWalk::EntryWeight(const IDrawEffectObject& entry) {
    const DrawEffectList* children = entry.LoopChildren();
    // An entry costs one step plus everything its loop would walk.
    return children ? AddWalk(1, Weight(children)) : 1;
}

DrawEffectListPtr DrawEffectList::Create(uint32_t reserve) {
    // A large reservation is clamped before it is charged.
    const uint32_t room = std::min(reserve, kMaxEffectReserve);
    ScriptMemoryAccount* payer = EffectPayer();
    ADV_allocator<DrawEffectList> allocator;
    DrawEffectList* list = allocator.allocate(1);
    try {
        new (list) DrawEffectList();
        // The list and its reserved slots are charged to the paying script; with no payer nothing
        // is charged.
        if (payer && !list->m_charge.Add(payer, eScriptPool::Memory,
                                         sizeof(DrawEffectList) + room * sizeof(DrawEffectEntryPtr)))
            RefuseEffectMemory("DrawEffect");
        list->entries.reserve(room);
    } catch (...) {
        // Any exception from construction, charging or reserving destroys and frees the raw block
        // before it propagates, so a half-made list is not leaked.
        list->~DrawEffectList();
        allocator.deallocate(list, 1);
        throw;
    }
    return DrawEffectListPtr(list);
}

// Pairs with Create: the last reference destroys the list and returns it to the same allocator it
// came from.
void intrusive_ptr_release(DrawEffectList* list) {
    if (--list->m_refs != 0) return;
    list->~DrawEffectList();
    ADV_allocator<DrawEffectList>().deallocate(list, 1);
}

void DrawEffectList::Push(DrawEffectEntryPtr entry) {
    // m_engineEntries counts entries not made by a script; DropFront lowers it in step when
    // entries leave.
    if (!entry->byScript) ++m_engineEntries;
    entries.push_back(std::move(entry));
}

bool DrawEffectList::ReserveFor(size_t count, ScriptMemoryAccount* payer) {
    const size_t capacity = GrownCapacity(entries.size(), entries.capacity(), count);
    // When no growth is needed, nothing new is charged.
    if (capacity == entries.capacity()) return true;
    // Only the extra capacity is charged, sized as pointers; if the payer cannot cover it, this
    // returns false and the capacity is left unchanged.
    if (payer && !m_charge.Add(payer, eScriptPool::Memory,
                               (capacity - entries.capacity()) * sizeof(DrawEffectEntryPtr)))
        return false;
    entries.reserve(capacity);
    return true;
}

const char* DrawEffectList::RefusedLoop(const IDrawEffectObject& entry, EffectGraphWalk& below) const {
    const DrawEffectList* children = entry.LoopChildren();
    if (!children) return nullptr;
    // Measuring the children fills below, which is then asked whether this list was among them (a
    // cycle) and how deeply they nest.
    below.Weight(children);
    if (below.Reached(this)) return "a loop over a list inside itself was refused";
    if (below.Levels(children) > kMaxEffectLoopNesting) return "loops nested deeper than 16 were refused";
    return nullptr;
}

bool DrawEffectList::Append(const DrawEffectEntryPtr& entry) {
    if (!entry) return false;
    ScriptMemoryAccount* payer = EffectPayer();
    // What lies below the entry, measured before this list is: finding this list there closes a
    // cycle.
    EffectGraphWalk below(payer ? kMaxEffectWalk : 0);
    const char* refused = RefusedLoop(*entry, below);
    // A script payer is also bounded by the walk of the whole list after the append: its own
    // weight plus the entry's weight.
    if (payer) {
        EffectGraphWalk own(kMaxEffectWalk);
        const uint64_t weight = AddWalk(own.Weight(this), below.EntryWeight(*entry));
        // A measure that gave up also counts as too heavy.
        if (below.GaveUp() || own.GaveUp() || weight > kMaxEffectWalk) RefuseEffectWalk("DrawEffect");
    }
    if (refused) {
        LogWarning("talk effects: %s", refused);
        return false;
    }
    // Capacity is reserved and charged before the push, so the vector grows only by amounts
    // already charged.
    if (!ReserveFor(1, payer)) RefuseEffectMemory("DrawEffect");
    Push(entry);
    return true;
}

void DrawEffectList::SortByEndFrame() {
    // Stable, so entries ending on the same frame keep their append order.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const DrawEffectEntryPtr& a, const DrawEffectEntryPtr& b) { return a->endFrame < b->endFrame; });
}

void DrawEffectList::DropFront(size_t count) {
    // count is clamped to the size, so dropping more than the list holds empties it.
    const auto rest = entries.begin() + std::ptrdiff_t(std::min(count, entries.size()));
    for (auto entry = entries.begin(); entry != rest; ++entry)
        if (!(*entry)->byScript) --m_engineEntries;
    entries.erase(entries.begin(), rest);
}

uint32_t DrawEffectList::LastEndFrame() const {
    // Precondition: the list is not empty.
    return entries.back()->endFrame;
}

// Per-frame rates are computed once; a zero length gives rate 0, so the effect shows only once it
// has finished, through ApplyPersistent.
MoveDrawEffectObject::MoveDrawEffectObject(uint32_t start, uint32_t length, int32_t dx_, int32_t dy_,
                                           int32_t reserved_)
    : IDrawEffectObject(start, length),
      dx(dx_),
      dy(dy_),
      reserved(reserved_),
      rateX(FloatRate(dx_, length)),
      rateY(FloatRate(dy_, length)) {}

void MoveDrawEffectObject::Apply(CADVRect* rect, uint32_t*, double*, uint32_t local) {
    // The partial offset at frame local is the rate times local, converted through TruncToInt32.
    rect->x += float(RateTimes(rateX, local));
    rect->y += float(RateTimes(rateY, local));
}

void MoveDrawEffectObject::ApplyPersistent(CADVRect* rect, uint32_t*, double*) {
    // Once finished, the whole offset is added.
    rect->x += float(dx);
    rect->y += float(dy);
}

// The angle rate stays in double; a zero length gives rate 0.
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

// Alpha is the top byte (shift 24) and clamps on its own.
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

// A loop's timing depends on its children, so its duration and end are set later by SetChildren.
LoopDrawEffectObject::LoopDrawEffectObject(uint32_t start, uint32_t count_)
    : IDrawEffectObject(start, 0), count(count_) {}

void LoopDrawEffectObject::SetChildren(const DrawEffectListPtr& list) {
    children = list;
    // One cycle spans the children's largest end frame. Count 3 with period 10 gives duration 30,
    // saturated to the uint32 range, and the end frame adds the start without wrapping.
    period = LargestEnd(children.get());
    const uint64_t length = uint64_t(count) * period;
    duration = length > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(length);
    endFrame = SaturatingAdd(startFrame, duration);
}

void LoopDrawEffectObject::Apply(CADVRect* rect, uint32_t* colour, double* angle, uint32_t local) {
    ApplyLoopCycle(children.get(), period, rect, colour, angle, local);
}

// A finished loop applies each child's full value once, still bounded by nesting and by the walk
// budget.
void LoopDrawEffectObject::ApplyPersistent(CADVRect* rect, uint32_t* colour, double* angle) {
    if (!children) return;
    LoopDepthGuard guard;
    if (!guard.Entered()) return;
    for (const auto& child : children->entries) {
        if (!TakeEffectWalkStep()) return;
        child->ApplyPersistent(rect, colour, angle);
    }
}

PersistentLoopDrawEffectObject::PersistentLoopDrawEffectObject(uint32_t start)
    : IDrawEffectObject(start, 0) {}

// Only the period is derived here; the duration given at construction stays 0.
void PersistentLoopDrawEffectObject::SetChildren(const DrawEffectListPtr& list) {
    children = list;
    period = LargestEnd(children.get());
}

void PersistentLoopDrawEffectObject::Apply(CADVRect* rect, uint32_t* colour, double* angle, uint32_t local) {
    ApplyLoopCycle(children.get(), period, rect, colour, angle, local);
}

DrawEffect::DrawEffect(uint32_t n) {
    // With n of 0 the one-shot list is not made until the first append.
    if (n > 0) oneShotEffects = DrawEffectList::Create(n);
}

// The list is made (and charged) on first use; a refusal leaves the effect as it was.
void DrawEffect::AppendTo(DrawEffectListPtr& list, const DrawEffectEntryPtr& entry) {
    // A fresh list is used when none exists yet, and list is replaced only after Append returns.
    DrawEffectListPtr target = list ? list : DrawEffectList::Create();
    target->Append(entry);
    list = std::move(target);
}

template <typename T, typename... Args>
DrawEffectEntryPtr DrawEffect::MakeEntry(Args&&... args) {
    // An entry made while a script pays is charged for itself plus the shared control block and
    // marked as script-made, which puts it under the scene budget.
    auto entry = ADV_make_shared<T>(std::forward<Args>(args)...);
    if (ScriptMemoryAccount* payer = EffectPayer()) {
        if (!entry->charge.Add(payer, eScriptPool::Memory, sizeof(T) + kSharedBlockBytes))
            RefuseEffectMemory("DrawEffect");
        entry->byScript = true;
    }
    return entry;
}

void DrawEffect::move(uint32_t start, uint32_t duration, int32_t dx, int32_t dy, int32_t reserved) {
    AppendTo(oneShotEffects, MakeEntry<MoveDrawEffectObject>(start, duration, dx, dy, reserved));
}
void DrawEffect::movePersistent(uint32_t start, uint32_t duration, int32_t dx, int32_t dy, int32_t reserved) {
    AppendTo(persistentEffects, MakeEntry<MoveDrawEffectObject>(start, duration, dx, dy, reserved));
}
void DrawEffect::rotate(uint32_t start, uint32_t duration, double angle, int32_t reserved) {
    AppendTo(oneShotEffects, MakeEntry<RotateDrawEffectObject>(start, duration, angle, reserved));
}
void DrawEffect::rotatePersistent(uint32_t start, uint32_t duration, double angle, int32_t reserved) {
    AppendTo(persistentEffects, MakeEntry<RotateDrawEffectObject>(start, duration, angle, reserved));
}
void DrawEffect::alpha(uint32_t start, uint32_t duration, int32_t delta, int32_t reserved) {
    AppendTo(oneShotEffects, MakeEntry<AlphaDrawEffectObject>(start, duration, delta, reserved));
}
void DrawEffect::alphaPersistent(uint32_t start, uint32_t duration, int32_t delta, int32_t reserved) {
    AppendTo(persistentEffects, MakeEntry<AlphaDrawEffectObject>(start, duration, delta, reserved));
}
void DrawEffect::color(uint32_t start, uint32_t duration, int32_t delta, int32_t reserved) {
    AppendTo(oneShotEffects, MakeEntry<ColorDrawEffectObject>(start, duration, delta, reserved));
}
void DrawEffect::colorPersistent(uint32_t start, uint32_t duration, int32_t delta, int32_t reserved) {
    AppendTo(persistentEffects, MakeEntry<ColorDrawEffectObject>(start, duration, delta, reserved));
}

void DrawEffect::loop(uint32_t start, uint32_t count, const DrawEffect& group) {
    auto entry = MakeEntry<LoopDrawEffectObject>(start, count);
    // The loop shares the group's one-shot list rather than copying it; the children are set
    // before the append so that Append's measure sees them.
    static_cast<LoopDrawEffectObject&>(*entry).SetChildren(group.oneShotEffects);
    AppendTo(oneShotEffects, entry);
}

void DrawEffect::loopPersistent(uint32_t start, const DrawEffect& group) {
    auto entry = MakeEntry<PersistentLoopDrawEffectObject>(start);
    // As with loop, the group's one-shot list becomes the children, set before the entry joins the
    // persistent list.
    static_cast<PersistentLoopDrawEffectObject&>(*entry).SetChildren(group.oneShotEffects);
    AppendTo(persistentEffects, entry);
}
