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
//
// Two broad phases answer: FlaggedNear's sorted grid of the boxes as they were when the lists
// were built (objects moved since are offered to every query), and the strips behind
// cFlaggedCursor, which keep every box where it is now. A crowd of large solid bodies pushes
// each other out many times a frame, and each push may carry the walker out of the area it
// asked about: the strips answer such a question with a few word ORs and no sorting.
#include <cstddef>
#include <cstdint>
#include <deque>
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
    // The same for other tests: the shots whose circles' boxes may touch the rectangle (either
    // order), and the shots whose circles may come within `reach` of (x, y) by a distance test
    // in float.
    const std::vector<uint32_t>* ShotsTouching(double left, double top, double right, double bottom);
    const std::vector<uint32_t>* ShotsReaching(double x, double y, double reach);
    // A shot was fired or the ring rebuilt.
    void ShotsChanged() { ++m_shotChanges; }
    // Counts the rebuilds of the flag lists: while it stays the same, an answer of FlaggedNear
    // still holds every object that may touch any box inside the rectangle asked for.
    uint32_t Generation() {
        if (ListsStale()) RefreshObjects();
        return m_generation;
    }

private:
    friend class cFlaggedCursor;

    // The flagged objects' boxes as they are now, in list order, and strips across the field,
    // columns and rows, each holding one bit per list position for the boxes that reach into
    // it: the boxes that may touch a rectangle are those in one of its columns and one of its
    // rows. Boxes and rectangles beyond the strips fall into the outermost ones, so a box that
    // leaves the area the strips were laid over is still found; a box with a NaN side overlaps
    // nothing and is filed nowhere.
    struct stStrips {
        std::vector<float> left, top, right, bottom;  // padded to whole groups of four with NaN
        double originX = 0.0, originY = 0.0, perStrip = 1.0;
        int columns = 1, rows = 1;
        size_t words = 0;
        std::vector<uint64_t> columnBits, rowBits;  // `words` per strip
    };

    struct stFlagged {
        std::vector<uint32_t> list;
        std::vector<stGridBox> filed;  // the boxes when the list was built, in list order
        cBoxGrid grid;                 // of `filed`, built on the first FlaggedNear
        bool gridAsked = false;
        std::vector<uint32_t> moved;  // moved since the list was built: offered to every query
        stStrips now;
    };
    stFlagged& Of(ePassFlag which) { return which == ePassFlag::Solid ? m_solid : m_platform; }
    void RefreshObjects();
    // The objects' flags or number changed since the lists were built.
    bool ListsStale() const;
    void BuildStrips(stFlagged& f);
    static bool StripSpan(const stStrips& s, float lo, float hi, bool vertical, int& first, int& last);
    static void FileBox(stStrips& s, size_t position, bool set);
    void RefreshShots();
    void CheckNothingElseMoved();
    std::vector<uint64_t>& AcquireBits();

    bool m_open = false;
    uint32_t m_passes = 0;
    bool m_objectsBuilt = false;
    uint32_t m_flagStamp = 0;
    uint32_t m_generation = 0;
    size_t m_objectCount = 0;
    stFlagged m_solid, m_platform;
    int64_t m_current = -1;  // the object colliding in the map-object pass
    std::vector<uint32_t> m_result;
    // The cursors' candidate bits, one buffer per cursor alive (a contact may start a walk).
    std::deque<std::vector<uint64_t>> m_cursorBits;
    size_t m_cursors = 0;

    bool m_shotsBuilt = false;
    uint32_t m_shotChanges = 0, m_shotStamp = 0;
    std::vector<uint32_t> m_liveShots;
    double m_maxShotRadius = 0.0;
    cBoxGrid m_shotGrid;
    bool m_shotGridBuilt = false;
};

// One object's walk over the objects that carry a flag, in list order, while its own box moves
// from contact to contact: Next names the first object from an id on whose box overlaps the
// walker's as the default collision tests it (left < other's right, right > other's left,
// top < other's bottom, bottom > other's top). The candidates of an area around the walker are
// kept until its box leaves that area or the lists are rebuilt.
class cFlaggedCursor {
public:
    // Only while a pass is open (Flagged answers).
    cFlaggedCursor(cObjectPassIndex& index, ePassFlag which);
    ~cFlaggedCursor();
    cFlaggedCursor(const cFlaggedCursor&) = delete;
    cFlaggedCursor& operator=(const cFlaggedCursor&) = delete;
    // The id, or -1 when no object from `from` on overlaps.
    int64_t Next(uint32_t from, float left, float top, float right, float bottom);

private:
    void Ask(float left, float top, float right, float bottom);

    cObjectPassIndex& m_index;
    ePassFlag m_which;
    bool m_asked = false;
    uint32_t m_generation = 0;
    size_t m_lastPosition = SIZE_MAX;
    // The colliding object's place in the list (SIZE_MAX: not in it) as of m_positionGeneration.
    size_t m_currentPosition = SIZE_MAX;
    uint32_t m_positionGeneration = 0;
    bool m_positionKnown = false;
    uint32_t m_lastGeneration = 0;
    float m_areaLeft = 0, m_areaTop = 0, m_areaRight = 0, m_areaBottom = 0;
    std::vector<uint64_t>& m_candidates;  // one bit per list position
};

// Opens the index for the length of one pass.
class cObjectPassScope {
public:
    cObjectPassScope();
    ~cObjectPassScope();
    cObjectPassScope(const cObjectPassScope&) = delete;
    cObjectPassScope& operator=(const cObjectPassScope&) = delete;
};
