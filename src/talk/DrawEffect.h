#pragma once
// Timed effects of talk draw objects. An effect never changes an object's base values
// while it runs: every frame the object starts again from its base rectangle, colour and
// angle and applies each entry for the frame it has reached (see IDrawObject).
//
// Entry lists are shared, never copied: a DrawEffect, every draw object it was given to
// and every loop built over it hold the same list through an intrusive count, so entries
// added to a group later also run inside the loops over it. Because lists are shared and
// appended to, an append that would let a list reach itself through its loops is refused
// (logged, nothing added): such a cycle would recurse without end and never be freed.
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "talk/ADVTypes.h"

class IDrawEffectObject;
class DrawEffectList;
using DrawEffectListPtr = boost::intrusive_ptr<DrawEffectList>;
using DrawEffectEntryPtr = std::shared_ptr<IDrawEffectObject>;

// Loops inside loops deeper than this are refused when built and skipped when applied.
constexpr int kMaxEffectLoopNesting = 16;
// DrawEffect(n) reserves room for at most this many entries.
constexpr uint32_t kMaxEffectReserve = 1024;

class DrawEffectList {
public:
    // An empty list with room for reserve entries, made through ADV_allocator.
    static DrawEffectListPtr Create(uint32_t reserve = 0);

    std::vector<DrawEffectEntryPtr> entries;

    // Appends unless that would close a cycle of loops or nest loops too deeply.
    bool Append(const DrawEffectEntryPtr& entry);
    // By endFrame ascending; entries ending together keep their order of building.
    void SortByEndFrame();
    // The end frame of the last entry after sorting, 0 when empty.
    uint32_t LatestEnd() const { return entries.empty() ? 0 : LastEndFrame(); }

private:
    friend void intrusive_ptr_add_ref(DrawEffectList* list) { ++list->m_refs; }
    friend void intrusive_ptr_release(DrawEffectList* list);
    uint32_t LastEndFrame() const;
    uint32_t m_refs = 0;
};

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

// What scripts build ("DrawEffect") and hand to draw objects. Builders never fail; a
// refused loop is logged and left out.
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
};
