#pragma once
// Candidates for the object passes. The default collision walks the map objects for the solid
// ones, then for the platforms, and every object tests every live shot; with hundreds of each
// that is most of a frame. Inside a pass this index answers "which of them may I touch" from
// lists of the objects that carry each flag, a grid of their boxes and a grid of the live
// shots, in list order and each once, so a pass keeps the results of the plain walks.
//
// Built on first use in a pass (cObjectPassScope), it stays right through the pass because:
//  - every change of an object's `solid` or `platform` flag is counted (cPassFlag), and so is
//    every shot fired: a query after a change rebuilds first;
//  - the map-object pass re-files an object whose own Collide moved its box, and offers the
//    object that is colliding to its own queries;
//  - callers query again after every contact they act on (a contact may move or flag things).
// A Collide moves no other object's box; the pass's end checks that in debug builds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "stage/BoxGrid.h"

class cEnemyObjectBase;

enum class ePassFlag { Solid, Platform };

class cObjectPassIndex {
public:
    void Open();
    void Close();
    bool IsOpen() const { return m_open; }
    // Counts the passes opened so far: what a caller learned in one pass it may keep for the
    // rest of that pass while this number stays the same.
    uint32_t Passes() const { return m_passes; }
    // Everything dropped (stage load, reset).
    void Clear();

    // Around each object's Collide in the map-object pass (its index in the list).
    void BeginObject(size_t index);
    void EndObject(size_t index);

    // Indices of the map objects that carry the flag, ascending; null when no pass is open.
    const std::vector<uint32_t>* Flagged(ePassFlag which);
    // Of those, the ones whose boxes may touch [left, right] x [top, bottom] (either order),
    // ascending. Only while a pass is open, after Flagged.
    const std::vector<uint32_t>& FlaggedNear(ePassFlag which, double left, double top, double right,
                                             double bottom);

    // Indices of the shots that may hit the object by its shot test, ascending (inactive ones
    // included: the caller reads `active`); null when no pass is open or the object's test
    // area is not finite: the caller then walks every shot.
    const std::vector<uint32_t>* ShotsNear(const cEnemyObjectBase& e);
    // A shot was fired or the ring rebuilt.
    void ShotsChanged() { ++m_shotChanges; }
    // Counts the rebuilds of the flag lists: while it stays the same, an answer of FlaggedNear
    // still holds every object that may touch any box inside the rectangle asked for.
    uint32_t Generation() {
        RefreshObjects();
        return m_generation;
    }

private:
    struct stFlagged {
        std::vector<uint32_t> list;
        std::vector<stGridBox> filed;  // the boxes as filed, in list order
        cBoxGrid grid;
        std::vector<uint32_t> moved;  // re-filed: offered to every query
    };
    stFlagged& Of(ePassFlag which) { return which == ePassFlag::Solid ? m_solid : m_platform; }
    void RefreshObjects();
    void RefreshShots();
    void CheckNothingElseMoved();

    bool m_open = false;
    uint32_t m_passes = 0;
    bool m_objectsBuilt = false;
    uint32_t m_flagStamp = 0;
    uint32_t m_generation = 0;
    size_t m_objectCount = 0;
    stFlagged m_solid, m_platform;
    int64_t m_current = -1;  // the object colliding in the map-object pass
    std::vector<uint32_t> m_result;

    bool m_shotsBuilt = false;
    uint32_t m_shotChanges = 0, m_shotStamp = 0;
    std::vector<uint32_t> m_liveShots;
    double m_maxShotRadius = 0.0;
    cBoxGrid m_shotGrid;
    bool m_shotGridBuilt = false;
};

// Opens the index for the length of one pass.
class cObjectPassScope {
public:
    cObjectPassScope();
    ~cObjectPassScope();
    cObjectPassScope(const cObjectPassScope&) = delete;
    cObjectPassScope& operator=(const cObjectPassScope&) = delete;
};
