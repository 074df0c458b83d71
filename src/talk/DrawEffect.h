#pragma once
// Timed effects of talk draw objects. An effect never changes an object's base values
// while it runs: every frame the object starts again from its base rectangle, colour and
// angle and applies each entry for the frame it has reached (see IDrawObject).
//
// Entry lists are shared, never copied: a DrawEffect, every draw object it was given to
// and every loop built over it hold the same list through an intrusive count, so entries
// added to a group later also run inside the loops over it and on every object holding it.
// So an object drops ended entries only from a timeline it alone holds, and folds a shared one
// only whole (see IDrawObject::ApplyEffects). Because lists are shared and appended to, an
// append that would let a list reach itself through its loops is refused (logged, nothing
// added): such a cycle would recurse without end and never be freed.
//
// A script's effects are held to two bounds, its memory cap and what applying them walks (loops
// multiply: ten loops of ten loops of ten entries walk a thousand every frame). While a
// script's call builds or grows lists (ScriptEffectPayer), each entry and each list's room is
// charged to the script, and a build that would pass either bound is refused as a script error
// before anything changes. Because a list can still grow after a loop over it was built,
// applying stops at the walk's bound too. The engine's own effects are neither charged nor
// refused.
//
// The bound above is one timeline's; thousands of objects each walking that much would still cost
// a tenth of a second a frame. So all objects' script-built entries together are held to the
// scene's walk as well: a script's SetDrawEffect or AddDrawEffect charges each object with what its
// timelines walk (SceneWalkCharge) and is refused when the charged total would pass the bound, and
// a container's update walks no more script-built entries than the bound, skipping the rest of the
// frame's (lists grown after they were given are charged to no one). Engine entries are never
// counted, skipped or refused, also inside a list a script appended to.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "talk/ADVTypes.h"
#include "talk/ScriptMemory.h"

class IDrawEffectObject;
class DrawEffectList;
class EffectGraphWalk;
using DrawEffectListPtr = boost::intrusive_ptr<DrawEffectList>;
using DrawEffectEntryPtr = std::shared_ptr<IDrawEffectObject>;

// Loops inside loops deeper than this are refused when built and skipped when applied.
constexpr int kMaxEffectLoopNesting = 16;
// DrawEffect(n) reserves room for at most this many entries.
constexpr uint32_t kMaxEffectReserve = 1024;
// Entries applying one timeline of one object may walk in a frame, each loop walking its
// children every time. The demo scenes walk a few dozen at most.
constexpr uint64_t kMaxEffectWalk = 4096;
// Script-built entries all objects together may walk in one update of a container, and the most
// their charges may add up to: each of the 4,096 objects a script may draw can walk 64 entries a
// frame, or 64 of them a whole timeline. At most about 2.5 ms a frame in a release build (colour
// entries, the dearest; see the talk_draw benchmark).
constexpr uint64_t kMaxSceneEffectWalk = 64 * kMaxEffectWalk;

class DrawEffectList {
public:
    // An empty list with room for reserve entries, made through ADV_allocator.
    static DrawEffectListPtr Create(uint32_t reserve = 0);

    std::vector<DrawEffectEntryPtr> entries;

    // Appends entry as it is, counting the engine's entries.
    void Push(DrawEffectEntryPtr entry);
    // Whether any entry was built by the engine (applying must then go through the whole list).
    bool HasEngineEntries() const { return m_engineEntries != 0; }
    // Appends unless that would close a cycle of loops or nest loops too deeply. In a script's
    // call, refuses (a script error, nothing changed) what would pass the walk's bound or the
    // script's memory cap, and charges the room it takes.
    bool Append(const DrawEffectEntryPtr& entry);
    // Makes room for count more entries, charged to payer; false (nothing changed) when the
    // memory cap has no room.
    bool ReserveFor(size_t count, ScriptMemoryAccount* payer);
    // Why appending entry would be refused (it would close a cycle of loops or nest them too
    // deeply), or null; below measures what lies under the entry.
    const char* RefusedLoop(const IDrawEffectObject& entry, EffectGraphWalk& below) const;
    // By endFrame ascending; entries ending together keep their order of building.
    void SortByEndFrame();
    // The end frame of the last entry after sorting, 0 when empty.
    uint32_t LatestEnd() const { return entries.empty() ? 0 : LastEndFrame(); }
    // Whether more than one holder has the list (objects, DrawEffects, loops over it): what one
    // of them adds reaches all the others.
    bool Shared() const { return m_refs > 1; }
    // Drops the first count entries. Only the one holder of a list that is not shared may: other
    // holders would lose entries they have yet to apply.
    void DropFront(size_t count);

private:
    friend void intrusive_ptr_add_ref(DrawEffectList* list) { ++list->m_refs; }
    friend void intrusive_ptr_release(DrawEffectList* list);
    uint32_t LastEndFrame() const;
    uint32_t m_refs = 0;
    uint32_t m_engineEntries = 0;
    // What the scripts that built or grew this list paid for it.
    ScriptCharge m_charge;
};

// Measures what applying lists walks, looking at each distinct list below them once. With a
// limit, gives up once it has looked at more distinct entries than that (their walk passes the
// limit anyway), so that measuring stays bounded however the lists are shared.
class EffectGraphWalk {
public:
    explicit EffectGraphWalk(uint64_t limit = 0) : m_limit(limit) {}
    // Entries applying list walks once, loops counted with their children (saturated just past
    // kMaxEffectWalk); 0 for null.
    uint64_t Weight(const DrawEffectList* list) { return Measure(list, 0).weight; }
    // Levels of lists from list down (1 for a list without loops, 0 for null).
    int Levels(const DrawEffectList* list) { return Measure(list, 0).levels; }
    // Whether list was met by any measure so far.
    bool Reached(const DrawEffectList* list) const { return m_measures.count(list) != 0; }
    bool GaveUp() const { return m_gaveUp; }
    // What appending entry would add to a list's walk.
    uint64_t EntryWeight(const IDrawEffectObject& entry);

private:
    struct stMeasure {
        uint64_t weight = 0;
        int levels = 0;
    };
    stMeasure Measure(const DrawEffectList* list, int depth);
    std::unordered_map<const DrawEffectList*, stMeasure> m_measures;
    uint64_t m_limit;
    uint64_t m_seen = 0;
    bool m_gaveUp = false;
};

// A walk's weight plus more, saturated just past kMaxEffectWalk.
uint64_t AddWalk(uint64_t a, uint64_t b);
// Refuses a script's effect call whose lists would walk more than kMaxEffectWalk entries.
[[noreturn]] void RefuseEffectWalk(const char* call);
// Refuses a script's effect call for want of memory.
[[noreturn]] void RefuseEffectMemory(const char* call);
// Applying one timeline of one object: Begin gives it kMaxEffectWalk steps and each entry it
// visits takes one; once they are spent, the rest of the timeline is skipped (logged once).
void BeginEffectWalk();
bool TakeEffectWalkStep();
void EndEffectWalk();
// Whether the walk now applying a timeline has spent its steps or the scene's: an entry applied
// since may have been cut short.
bool EffectWalkSpent();
// The most one timeline of one object has walked in a frame since the last state reset.
uint64_t EffectWalkPeak();

// What applying one timeline does with its next entry.
enum class eEntryStep : uint8_t { Apply, Skip, Stop };
// Takes the timeline's step for entry and, for a script's entry while the scene's walk is counted,
// the scene's: once the timeline's are spent the rest is skipped (Stop); once the scene's are, the
// script's entries are (Skip, or Stop when timeline holds none of the engine's). While an entry
// taken for the scene is applied, its loops' children are counted on the scene's walk too.
eEntryStep TakeEntryStep(const IDrawEffectObject& entry, const DrawEffectList& timeline);

// One update of a container: while it lives, script-built entries walk within kMaxSceneEffectWalk.
class SceneEffectWalk {
public:
    SceneEffectWalk();
    ~SceneEffectWalk();
    SceneEffectWalk(const SceneEffectWalk&) = delete;
    SceneEffectWalk& operator=(const SceneEffectWalk&) = delete;

private:
    uint64_t m_outerLeft;
    bool m_outerActive;
};
// Script-built entries walked in the last update of a container, and the most in one since the
// last state reset.
uint64_t SceneEffectWalkLast();
uint64_t SceneEffectWalkPeak();

// What one timeline of one object holds of the scene's walk: charged when a script gives it,
// given back when it is replaced or dropped, or the object dies.
class SceneWalkCharge {
public:
    SceneWalkCharge() = default;
    SceneWalkCharge(const SceneWalkCharge&) = delete;
    SceneWalkCharge& operator=(const SceneWalkCharge&) = delete;
    ~SceneWalkCharge() { Set(0); }
    void Set(uint64_t entries);
    uint64_t Entries() const;

private:
    uint64_t m_entries = 0;
    uint32_t m_generation = 0;
};
// What every live object's script-given timelines are charged with together.
uint64_t SceneEffectWalkCharged();
// What applying list walks as one object's timeline charges it: its weight, at most kMaxEffectWalk
// (applying stops there).
uint64_t TimelineWalk(const DrawEffectList* list);
// Refuses a script's call that would charge the scene's walk past kMaxSceneEffectWalk.
[[noreturn]] void RefuseSceneEffectWalk(const char* call);

class IDrawEffectObject {
public:
    IDrawEffectObject(uint32_t start, uint32_t length)
        : startFrame(start), endFrame(SaturatingAdd(start, length)), duration(length) {}
    virtual ~IDrawEffectObject() = default;
    // The effect as it stands local frames after its start.
    virtual void Apply(CADVRect* rect, uint32_t* colour, double* angle, uint32_t local) = 0;
    // The effect's full end state.
    virtual void ApplyPersistent(CADVRect*, uint32_t*, double*) {}
    // The list a loop runs over; null for every other kind.
    virtual const DrawEffectList* LoopChildren() const { return nullptr; }

    uint32_t startFrame;
    uint32_t endFrame;
    uint32_t duration;
    // Built in a script's call: walked within the scene's bound.
    bool byScript = false;
    // What the script whose call built this entry paid for it.
    ScriptCharge charge;
};

class MoveDrawEffectObject : public IDrawEffectObject {
public:
    MoveDrawEffectObject(uint32_t start, uint32_t length, int32_t dx, int32_t dy, int32_t reserved);
    void Apply(CADVRect* rect, uint32_t* colour, double* angle, uint32_t local) override;
    void ApplyPersistent(CADVRect* rect, uint32_t* colour, double* angle) override;

    int32_t dx, dy, reserved;
    float rateX, rateY;
};

class RotateDrawEffectObject : public IDrawEffectObject {
public:
    RotateDrawEffectObject(uint32_t start, uint32_t length, double angle, int32_t reserved);
    void Apply(CADVRect* rect, uint32_t* colour, double* angle, uint32_t local) override;
    void ApplyPersistent(CADVRect* rect, uint32_t* colour, double* angle) override;

    double angle;
    int32_t reserved;
    double rate;
};

class AlphaDrawEffectObject : public IDrawEffectObject {
public:
    AlphaDrawEffectObject(uint32_t start, uint32_t length, int32_t delta, int32_t reserved);
    void Apply(CADVRect* rect, uint32_t* colour, double* angle, uint32_t local) override;
    void ApplyPersistent(CADVRect* rect, uint32_t* colour, double* angle) override;

    int32_t delta, reserved;
    float rate;
};

// A brightness change: red, green and blue move together.
class ColorDrawEffectObject : public IDrawEffectObject {
public:
    ColorDrawEffectObject(uint32_t start, uint32_t length, int32_t delta, int32_t reserved);
    void Apply(CADVRect* rect, uint32_t* colour, double* angle, uint32_t local) override;
    void ApplyPersistent(CADVRect* rect, uint32_t* colour, double* angle) override;

    int32_t delta, reserved;
    float rate;
};

// Repeats a group's one-shot list count times. One cycle is period + 1 frames (the last
// shows every child's end state), while the loop's duration is count x period.
class LoopDrawEffectObject : public IDrawEffectObject {
public:
    LoopDrawEffectObject(uint32_t start, uint32_t count);
    void SetChildren(const DrawEffectListPtr& list);
    void Apply(CADVRect* rect, uint32_t* colour, double* angle, uint32_t local) override;
    void ApplyPersistent(CADVRect* rect, uint32_t* colour, double* angle) override;
    const DrawEffectList* LoopChildren() const override { return children.get(); }

    uint32_t count;
    uint32_t period = 0;
    DrawEffectListPtr children;
};

// Repeats a group's one-shot list for as long as the object lives.
class PersistentLoopDrawEffectObject : public IDrawEffectObject {
public:
    explicit PersistentLoopDrawEffectObject(uint32_t start);
    void SetChildren(const DrawEffectListPtr& list);
    void Apply(CADVRect* rect, uint32_t* colour, double* angle, uint32_t local) override;
    const DrawEffectList* LoopChildren() const override { return children.get(); }

    uint32_t period = 0;
    DrawEffectListPtr children;
};

// What scripts build ("DrawEffect") and hand to draw objects. Builders never fail on their
// arguments; a refused loop is logged and left out. In a script's call they are refused for
// want of memory or past the walk's bound.
class DrawEffect {
public:
    DrawEffect() = default;
    // With n > 0 the one-shot list is made at once with room for n entries (at most 1024).
    explicit DrawEffect(uint32_t n);

    void move(uint32_t start, uint32_t duration, int32_t dx, int32_t dy, int32_t reserved);
    void movePersistent(uint32_t start, uint32_t duration, int32_t dx, int32_t dy, int32_t reserved);
    void rotate(uint32_t start, uint32_t duration, double angle, int32_t reserved);
    void rotatePersistent(uint32_t start, uint32_t duration, double angle, int32_t reserved);
    void alpha(uint32_t start, uint32_t duration, int32_t delta, int32_t reserved);
    void alphaPersistent(uint32_t start, uint32_t duration, int32_t delta, int32_t reserved);
    void color(uint32_t start, uint32_t duration, int32_t delta, int32_t reserved);
    void colorPersistent(uint32_t start, uint32_t duration, int32_t delta, int32_t reserved);
    // The loops take the group's one-shot list itself, not a copy.
    void loop(uint32_t start, uint32_t count, const DrawEffect& group);
    void loopPersistent(uint32_t start, const DrawEffect& group);

    DrawEffectListPtr oneShotEffects;
    DrawEffectListPtr persistentEffects;

private:
    static void AppendTo(DrawEffectListPtr& list, const DrawEffectEntryPtr& entry);
    template <typename T, typename... Args>
    static DrawEffectEntryPtr MakeEntry(Args&&... args);
};
