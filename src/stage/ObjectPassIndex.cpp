/*
 * Lets one collision pass find the map objects flagged solid or platform, and the live player
 * shots, near a box without testing every one. Open starts a pass, and the flagged lists, their
 * filed boxes and the strip bitsets are rebuilt lazily on first use or after flags change or the
 * object list shrinks. Between rebuilds, EndObject refiles an object's box after its update and
 * records it as moved. Queries go through FlaggedNear (a lazily built grid unioned with the moved
 * ids and the current object), cFlaggedCursor (strip bitsets plus a four-at-a-time overlap test),
 * or the shot lookups. Close checks in debug builds that no filed box changed unnoticed, then
 * clears the pass; cObjectPassScope ties Open and Close to a scope.
 */
#include "stage/ObjectPassIndex.h"

#include <algorithm>
#include <iterator>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

#include "stage/CharacterManager.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// The cell size given to the grid builds for both objects and shots.
constexpr double kCell = 128.0;
// Shorter lists are walked whole: a grid would not pay for itself.
constexpr size_t kGridFrom = 24;
// The strips: this wide, widened until there are at most this many across either way.
constexpr double kStrip = 64.0;
constexpr int kMostStrips = 256;
// How far around the walker's box a cursor asks: a push-out that stays within it needs no
// new candidates.
constexpr float kCursorMargin = 128.0f;

// The id is the object's index in mapObjects, and it is also the value stored in the flagged
// lists.
stGridBox BoxOf(const cEnemyObjectBase& o, uint32_t id) {
    return {o.hitLeft, o.hitTop, o.hitRight, o.hitBottom, id};
}

// Compares bit patterns rather than values, so a NaN side equals an identical NaN, which == would
// never report. A box counts as changed only when its stored bits differ.
bool SameBox(const stGridBox& a, const stGridBox& b) {
    return std::memcmp(&a.left, &b.left, sizeof(float)) == 0 &&
           std::memcmp(&a.top, &b.top, sizeof(float)) == 0 &&
           std::memcmp(&a.right, &b.right, sizeof(float)) == 0 &&
           std::memcmp(&a.bottom, &b.bottom, sizeof(float)) == 0;
}

double Mag(double v) {
    return std::fabs(v);
}

// Which of the four boxes from `k` on the walker's box overlaps, one bit each; the same strict
// float comparisons as the collision test, so NaN fails them alike.
uint32_t GroupOverlaps(const float* l, const float* t, const float* r, const float* b, float left, float top,
                       float right, float bottom) {
#if defined(__SSE2__)
    // Each comparison is false when either side is NaN, so the NaN padding lanes, or a NaN side on
    // a box, give a zero bit.
    const __m128 x = _mm_and_ps(_mm_cmplt_ps(_mm_set1_ps(left), _mm_loadu_ps(r)),
                                _mm_cmpgt_ps(_mm_set1_ps(right), _mm_loadu_ps(l)));
    const __m128 y = _mm_and_ps(_mm_cmplt_ps(_mm_set1_ps(top), _mm_loadu_ps(b)),
                                _mm_cmpgt_ps(_mm_set1_ps(bottom), _mm_loadu_ps(t)));
    // Bit i of the mask belongs to lane i, the same layout the scalar loop below builds.
    return static_cast<uint32_t>(_mm_movemask_ps(_mm_and_ps(x, y)));
#else
    uint32_t mask = 0;
    for (int lane = 0; lane < 4; ++lane) {
        // Uses & instead of &&, so every lane evaluates all four comparisons, just like the vector
        // version.
        const bool hit = (left < r[lane]) & (right > l[lane]) & (top < b[lane]) & (bottom > t[lane]);
        mask |= static_cast<uint32_t>(hit) << lane;
    }
    return mask;
#endif
}
}  // namespace

// Marks both object lists and the shots as unbuilt, so the first query of the pass rebuilds them.
// An m_current of -1 means no object is between BeginObject and EndObject.
void cObjectPassIndex::Open() {
    m_open = true;
    ++m_passes;
    m_objectsBuilt = false;
    m_shotsBuilt = false;
    m_current = -1;
}

// The check has to run before Clear, because Clear throws away the lists and the filed boxes it
// compares against.
void cObjectPassIndex::Close() {
    CheckNothingElseMoved();
    Clear();
}

// Leaves m_generation and m_flagStamp as they are, and the cursor bit buffers are kept for reuse.
void cObjectPassIndex::Clear() {
    m_open = false;
    m_objectsBuilt = false;
    m_shotsBuilt = false;
    m_current = -1;
    for (stFlagged* f : {&m_solid, &m_platform}) {
        f->list.clear();
        f->filed.clear();
        f->grid.Clear();
        f->moved.clear();
    }
    m_liveShots.clear();
    m_shotGrid.Clear();
    m_shotGridBuilt = false;
    m_result.clear();
}

// Rebuilds are needed when flags changed or the list shrank, since ids could then name other
// objects. Appending objects alone does not trigger a rebuild; new objects join the lists at the
// next one.
bool cObjectPassIndex::ListsStale() const {
    return !m_objectsBuilt || m_flagStamp != g_ObjectFlagChanges ||
           g_CharacterManager.mapObjects.size() < m_objectCount;
}

// Ids are pushed in ascending index order, so every list is sorted without repeats, which
// lower_bound, binary_search and set_union rely on. Bumping m_generation makes every cursor ask
// again.
void cObjectPassIndex::RefreshObjects() {
    const auto& objects = g_CharacterManager.mapObjects;
    if (!ListsStale()) return;
    for (stFlagged* f : {&m_solid, &m_platform}) {
        f->list.clear();
        f->filed.clear();
        f->moved.clear();
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        const cEnemyObjectBase& o = *objects[i];
        const uint32_t id = static_cast<uint32_t>(i);
        if (o.solid) {
            m_solid.list.push_back(id);
            m_solid.filed.push_back(BoxOf(o, id));
        }
        if (o.platform) {
            m_platform.list.push_back(id);
            m_platform.filed.push_back(BoxOf(o, id));
        }
    }
    for (stFlagged* f : {&m_solid, &m_platform}) {
        f->grid.Clear();
        f->gridAsked = false;
        BuildStrips(*f);
    }
    m_objectsBuilt = true;
    ++m_generation;
    m_flagStamp = g_ObjectFlagChanges;
    m_objectCount = objects.size();
}

// Returns false when either end is NaN, and swaps reversed ends. For example, with origin 0, width
// 64 and 4 strips: 100 maps to strip 1, -50 clamps to 0, and 1000 or +infinity clamps to 3.
bool cObjectPassIndex::StripSpan(const stStrips& s, float lo, float hi, bool vertical, int& first,
                                 int& last) {
    if (std::isnan(lo) || std::isnan(hi)) return false;
    if (hi < lo) std::swap(lo, hi);
    const double origin = vertical ? s.originY : s.originX;
    const double outermost = (vertical ? s.rows : s.columns) - 1;
    // Clamped, never dropped: the strip of a coordinate never decreases as the coordinate
    // grows, so two spans that touch share a strip.
    auto stripOf = [&](float v) {
        const double at = (static_cast<double>(v) - origin) * s.perStrip;
        return at <= 0.0 ? 0 : at >= outermost ? static_cast<int>(outermost) : static_cast<int>(at);
    };
    first = stripOf(lo);
    last = stripOf(hi);
    return true;
}

// Sets or clears the box's bit in every column strip and row strip it spans. Bit `position % 64`
// sits in word `position / 64` of strip k. A box with a NaN side is filed in no strip, so a cursor
// never offers it.
void cObjectPassIndex::FileBox(stStrips& s, size_t position, bool set) {
    int x0, x1, y0, y1;
    if (!StripSpan(s, s.left[position], s.right[position], false, x0, x1) ||
        !StripSpan(s, s.top[position], s.bottom[position], true, y0, y1)) {
        return;
    }
    const uint64_t bit = uint64_t{1} << (position % 64);
    auto mark = [&](std::vector<uint64_t>& strips, int first, int last) {
        for (int k = first; k <= last; ++k) {
            uint64_t& word = strips[static_cast<size_t>(k) * s.words + position / 64];
            word = set ? word | bit : word & ~bit;
        }
    };
    mark(s.columnBits, x0, x1);
    mark(s.rowBits, y0, y1);
}

// Copies the filed boxes into per-side arrays and derives the strip layout from the finite
// extents. With fewer than kGridFrom boxes there is a single column and a single row, so every box
// with no NaN side lands in both. Otherwise, an x spread of 51000 gives a width of max(64, 51000 /
// 255) = 200 and 51000 / 200 + 1 = 256 columns.
void cObjectPassIndex::BuildStrips(stFlagged& f) {
    stStrips& s = f.now;
    const size_t n = f.list.size();
    // Whole groups of four for the overlap test; the padding's NaN overlaps nothing.
    const size_t padded = (n + 3) / 4 * 4;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (std::vector<float>* side : {&s.left, &s.top, &s.right, &s.bottom}) side->assign(padded, nan);
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool anyX = false, anyY = false;
    auto extend = [](double v, bool& any, double& lo, double& hi) {
        // Infinite sides are kept out of the extents so they cannot blow up the width, but
        // StripSpan still clamps them to the end strips.
        if (!std::isfinite(v)) return;
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    };
    for (size_t k = 0; k < n; ++k) {
        const stGridBox& b = f.filed[k];
        s.left[k] = b.left, s.top[k] = b.top, s.right[k] = b.right, s.bottom[k] = b.bottom;
        extend(b.left, anyX, minX, maxX);
        extend(b.right, anyX, minX, maxX);
        extend(b.top, anyY, minY, maxY);
        extend(b.bottom, anyY, minY, maxY);
    }
    // The number of 64-bit words each strip's bitset needs, one bit per list position.
    s.words = (n + 63) / 64;
    s.originX = minX, s.originY = minY;
    s.columns = s.rows = 1;
    double width = kStrip;
    if (n >= kGridFrom) {
        width = std::max({kStrip, (maxX - minX) / (kMostStrips - 1), (maxY - minY) / (kMostStrips - 1)});
        auto count = [&](double span) { return std::min(kMostStrips, static_cast<int>(span / width) + 1); };
        s.columns = count(maxX - minX);
        s.rows = count(maxY - minY);
    }
    s.perStrip = 1.0 / width;
    s.columnBits.assign(static_cast<size_t>(s.columns) * s.words, 0);
    s.rowBits.assign(static_cast<size_t>(s.rows) * s.words, 0);
    for (size_t k = 0; k < n; ++k) FileBox(s, k, true);
}

// While this is set, the object's own current box is tested live by the queries, because its filed
// box may already be out of date.
void cObjectPassIndex::BeginObject(size_t index) {
    m_current = static_cast<int64_t>(index);
}

// Does nothing until the lists are built in this pass. The object is refiled in the strips only if
// its box bits changed. It is added to `moved` (kept sorted, without repeats) when its box differs
// from the one filed at rebuild time, and it stays there until the next rebuild.
void cObjectPassIndex::EndObject(size_t index) {
    m_current = -1;
    if (!m_objectsBuilt) return;
    const cEnemyObjectBase& o = *g_CharacterManager.mapObjects[index];
    const uint32_t id = static_cast<uint32_t>(index);
    const stGridBox box = BoxOf(o, id);
    for (stFlagged* f : {&m_solid, &m_platform}) {
        const auto it = std::lower_bound(f->list.begin(), f->list.end(), id);
        if (it == f->list.end() || *it != id) continue;
        const size_t position = static_cast<size_t>(it - f->list.begin());
        stStrips& s = f->now;
        if (!SameBox({s.left[position], s.top[position], s.right[position], s.bottom[position], id}, box)) {
            FileBox(s, position, false);
            s.left[position] = box.left, s.top[position] = box.top;
            s.right[position] = box.right, s.bottom[position] = box.bottom;
            FileBox(s, position, true);
        }
        if (SameBox(f->filed[position], box)) continue;
        const auto at = std::lower_bound(f->moved.begin(), f->moved.end(), id);
        if (at == f->moved.end() || *at != id) f->moved.insert(at, id);
    }
}

// Returns nullptr when no pass is open; otherwise returns the full sorted list of the requested
// flag.
const std::vector<uint32_t>* cObjectPassIndex::Flagged(ePassFlag which) {
    if (!m_open) return nullptr;
    RefreshObjects();
    return &Of(which).list;
}

// The grid is built from the rebuild-time boxes at most once per rebuild, and only for lists of at
// least kGridFrom. Smaller lists come back whole. Because the grid holds old boxes, the moved ids
// and the current object are added on top. The returned m_result is overwritten by the next call.
const std::vector<uint32_t>& cObjectPassIndex::FlaggedNear(ePassFlag which, double left, double top,
                                                           double right, double bottom) {
    RefreshObjects();
    stFlagged& f = Of(which);
    if (!f.gridAsked) {
        f.gridAsked = true;
        if (f.list.size() >= kGridFrom) f.grid.Build(f.filed, kCell);
    }
    if (!f.grid.Built()) return f.list;
    const std::vector<uint32_t>& near = f.grid.Near(left, top, right, bottom);
    // Both lists are ascending without repeats: their union keeps that.
    m_result.clear();
    std::set_union(near.begin(), near.end(), f.moved.begin(), f.moved.end(), std::back_inserter(m_result));
    if (m_current >= 0 &&
        std::binary_search(f.list.begin(), f.list.end(), static_cast<uint32_t>(m_current))) {
        const uint32_t current = static_cast<uint32_t>(m_current);
        const auto at = std::lower_bound(m_result.begin(), m_result.end(), current);
        if (at == m_result.end() || *at != current) m_result.insert(at, current);
    }
    return m_result;
}

// Rebuilds only when m_shotChanges has moved past the stamp. Ids are indices into playerShots, and
// inactive shots are skipped. Each shot is filed as the square of side 2|radius| around its
// centre.
void cObjectPassIndex::RefreshShots() {
    if (m_shotsBuilt && m_shotStamp == m_shotChanges) return;
    const auto& shots = g_CharacterManager.playerShots;
    m_liveShots.clear();
    m_maxShotRadius = 0.0;
    std::vector<stGridBox> boxes;
    for (size_t i = 0; i < shots.size(); ++i) {
        const cPlayerBullet& s = shots[i];
        if (!s.active) continue;
        const uint32_t id = static_cast<uint32_t>(i);
        m_liveShots.push_back(id);
        const float r = std::fabs(static_cast<float>(s.radius));
        m_maxShotRadius = std::max(m_maxShotRadius, static_cast<double>(r));
        boxes.push_back({s.x - r, s.y - r, s.x + r, s.y + r, id});
    }
    m_shotGrid.Clear();
    // The grid is used only when there are at least kGridFrom live shots and Build succeeds;
    // otherwise the queries return every live shot.
    m_shotGridBuilt = m_liveShots.size() >= kGridFrom && m_shotGrid.Build(boxes, kCell);
    m_shotsBuilt = true;
    m_shotStamp = m_shotChanges;
}

// A fixed, unturned box is searched as that box. A turned box uses halfWidth + halfHeight as its
// reach around the previous position (10 and 6 give 16), and anything else uses its radius.
const std::vector<uint32_t>* cObjectPassIndex::ShotsNear(const cEnemyObjectBase& e) {
    if (e.hitBoxFixed && !e.rotatedHitBox) return ShotsTouching(e.hitLeft, e.hitTop, e.hitRight, e.hitBottom);
    const double reach = e.rotatedHitBox ? Mag(e.halfWidth) + Mag(e.halfHeight) : Mag(e.radius);
    return ShotsReaching(e.prevX, e.prevY, reach);
}

// Both widen the area against the rounding of the tests' float arithmetic; the shots are filed
// by their own boxes.
const std::vector<uint32_t>* cObjectPassIndex::ShotsTouching(double l, double t, double r, double b) {
    if (!m_open) return nullptr;
    RefreshShots();
    if (!m_shotGridBuilt) return &m_liveShots;
    // The margin grows with coordinate size: sides up to 10000 with small shots give m = 1 + 0.1 =
    // 1.1.
    const double m = 1.0 + 1e-5 * std::max({Mag(l), Mag(r), Mag(t), Mag(b), m_maxShotRadius});
    const double left = std::min(l, r) - m, right = std::max(l, r) + m;
    const double top = std::min(t, b) - m, bottom = std::max(t, b) + m;
    // A non-finite area returns nullptr, just like outside a pass.
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom))
        return nullptr;
    return &m_shotGrid.Near(left, top, right, bottom);
}

const std::vector<uint32_t>* cObjectPassIndex::ShotsReaching(double x, double y, double reach) {
    if (!m_open) return nullptr;
    RefreshShots();
    if (!m_shotGridBuilt) return &m_liveShots;
    // For example, a reach of 20 at (1000, 500) with the largest shot radius 8 gives half = 20.002
    // + 1 + 0.0008 + 0.015 = 21.0178.
    const double half = reach * (1.0 + 1e-4) + 1.0 + 1e-4 * m_maxShotRadius + 1e-5 * (Mag(x) + Mag(y));
    const double left = x - half, right = x + half, top = y - half, bottom = y + half;
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom))
        return nullptr;
    return &m_shotGrid.Near(left, top, right, bottom);
}

// Runs only in debug builds, and only when the lists are current. Ids past the current object
// count are skipped, since those objects are gone.
void cObjectPassIndex::CheckNothingElseMoved() {
#ifndef NDEBUG
    if (!m_objectsBuilt || m_flagStamp != g_ObjectFlagChanges) return;
    const auto& objects = g_CharacterManager.mapObjects;
    for (const stFlagged* f : {&m_solid, &m_platform}) {
        const stStrips& s = f->now;
        for (size_t k = 0; k < f->list.size(); ++k) {
            const uint32_t id = f->list[k];
            if (id >= objects.size()) continue;
            // An object's box moved by another object's Collide: the index would have missed it.
            assert(SameBox({s.left[k], s.top[k], s.right[k], s.bottom[k], id}, BoxOf(*objects[id], id)));
        }
    }
#endif
}

// Hands out bit buffers by nesting depth, one per live cursor, and the destructor gives them back.
// Cursors therefore have to end in reverse order of creation, so that a new one never shares a
// live cursor's buffer.
std::vector<uint64_t>& cObjectPassIndex::AcquireBits() {
    if (m_cursors == m_cursorBits.size()) m_cursorBits.emplace_back();
    return m_cursorBits[m_cursors++];
}

cFlaggedCursor::cFlaggedCursor(cObjectPassIndex& index, ePassFlag which)
    : m_index(index), m_which(which), m_candidates(index.AcquireBits()) {}

cFlaggedCursor::~cFlaggedCursor() {
    --m_index.m_cursors;
}

// The candidates are the positions found in some column strip across the widened area and in some
// row strip down it. A NaN area gives no candidates. The current object's position is looked up
// again only when the generation changes.
void cFlaggedCursor::Ask(float left, float top, float right, float bottom) {
    const cObjectPassIndex::stFlagged& f = m_index.Of(m_which);
    const cObjectPassIndex::stStrips& s = f.now;
    m_asked = true;
    m_generation = m_index.m_generation;
    m_areaLeft = left - kCursorMargin, m_areaRight = right + kCursorMargin;
    m_areaTop = top - kCursorMargin, m_areaBottom = bottom + kCursorMargin;
    m_candidates.resize(s.words);
    int x0, x1, y0, y1;
    if (!cObjectPassIndex::StripSpan(s, m_areaLeft, m_areaRight, false, x0, x1) ||
        !cObjectPassIndex::StripSpan(s, m_areaTop, m_areaBottom, true, y0, y1)) {
        std::fill(m_candidates.begin(), m_candidates.end(), 0);
        return;
    }
    const uint64_t* columns = s.columnBits.data();
    const uint64_t* rows = s.rowBits.data();
    for (size_t w = 0; w < s.words; ++w) {
        uint64_t across = 0, down = 0;
        for (int x = x0; x <= x1; ++x) across |= columns[static_cast<size_t>(x) * s.words + w];
        for (int y = y0; y <= y1; ++y) down |= rows[static_cast<size_t>(y) * s.words + w];
        m_candidates[w] = across & down;
    }
    // The object colliding may have moved since it was filed: always a candidate, tested live.
    if (!m_positionKnown || m_positionGeneration != m_generation) {
        m_positionKnown = true;
        m_positionGeneration = m_generation;
        m_currentPosition = SIZE_MAX;
        if (m_index.m_current >= 0) {
            const uint32_t current = static_cast<uint32_t>(m_index.m_current);
            const auto it = std::lower_bound(f.list.begin(), f.list.end(), current);
            if (it != f.list.end() && *it == current)
                m_currentPosition = static_cast<size_t>(it - f.list.begin());
        }
    }
    if (m_currentPosition != SIZE_MAX)
        m_candidates[m_currentPosition / 64] |= uint64_t{1} << (m_currentPosition % 64);
}

// Returns the next flagged id at or after `from` whose box strictly overlaps the given box, or -1
// when none is left. It asks again when the index was rebuilt or when the box leaves the asked
// area, which is padded by kCursorMargin.
int64_t cFlaggedCursor::Next(uint32_t from, float left, float top, float right, float bottom) {
    // Every side of the walker's box takes part in the test: one that is NaN fails it for all.
    if (std::isnan(left) || std::isnan(top) || std::isnan(right) || std::isnan(bottom)) return -1;
    if (m_index.Generation() != m_generation) m_asked = false;
    const float loX = std::min(left, right), hiX = std::max(left, right);
    const float loY = std::min(top, bottom), hiY = std::max(top, bottom);
    if (!m_asked || !(loX >= m_areaLeft && hiX <= m_areaRight && loY >= m_areaTop && hiY <= m_areaBottom))
        Ask(loX, loY, hiX, hiY);
    const cObjectPassIndex::stFlagged& f = m_index.Of(m_which);
    const cObjectPassIndex::stStrips& g = f.now;
    const auto& objects = g_CharacterManager.mapObjects;
    // Walks go on from the object after the last one named: its place in the list is known.
    const size_t start =
        m_asked && m_lastPosition < f.list.size() && f.list[m_lastPosition] + 1 == from &&
                m_lastGeneration == m_generation
            ? m_lastPosition + 1
            : static_cast<size_t>(std::lower_bound(f.list.begin(), f.list.end(), from) - f.list.begin());
    for (size_t w = start / 64; w < g.words; ++w) {
        uint64_t bits = m_candidates[w];
        // Masks off the positions below `start` in the first word: for example, start 70 keeps
        // bits 6 to 63 of word 1.
        if (w == start / 64) bits &= ~uint64_t{0} << (start % 64);
        while (bits != 0) {
            // Rounds down to a group of four. Since 64 is a multiple of 4, a group never spans two
            // words, and the NaN padding keeps the four reads inside the arrays.
            const size_t group = (w * 64 + static_cast<size_t>(__builtin_ctzll(bits))) & ~size_t{3};
            uint32_t hits = GroupOverlaps(&g.left[group], &g.top[group], &g.right[group], &g.bottom[group],
                                          left, top, right, bottom);
            // The subtraction is unsigned, so an unknown position (SIZE_MAX) or one below the
            // group wraps to a large number. Only a group that holds the current object matches:
            // position 70 in group 68 is lane 2, and that lane takes the live result.
            if (m_currentPosition - group < 4) {
                const cEnemyObjectBase& o = *objects[f.list[m_currentPosition]];
                const bool hit =
                    left < o.hitRight && right > o.hitLeft && top < o.hitBottom && bottom > o.hitTop;
                const uint32_t lane = uint32_t{1} << (m_currentPosition - group);
                hits = hit ? hits | lane : hits & ~lane;
            }
            const unsigned shift = static_cast<unsigned>(group % 64);
            // Only lanes that are both candidates and hits count. The lowest one wins, which keeps
            // the walk in ascending id order.
            const uint64_t found = bits & (uint64_t{hits} << shift);
            if (found != 0) {
                const size_t k = w * 64 + static_cast<size_t>(__builtin_ctzll(found));
                m_lastPosition = k;
                m_lastGeneration = m_generation;
                return f.list[k];
            }
            // Clears all four lanes of the group, hits and misses alike, so the loop moves on to
            // the next candidate group.
            bits &= ~(uint64_t{0xF} << shift);
        }
    }
    return -1;
}

// Opens a pass for the lifetime of the scope, and the destructor closes it, including the debug
// check.
cObjectPassScope::cObjectPassScope() {
    g_CharacterManager.passIndex.Open();
}
cObjectPassScope::~cObjectPassScope() {
    g_CharacterManager.passIndex.Close();
}
