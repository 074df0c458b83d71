/*
 * Files each box id into every grid cell its extent covers, in a compressed layout where one
 * offsets array indexes into one id array, and answers rectangle queries from it. Build first
 * finds the bounds of the finite boxes, sizes the grid from them, then counts and fills the
 * buckets. Near copies the ids of the covered cells, plus the ids of non-finite boxes, into a
 * reused buffer. When that buffer was gathered from more than one source, MergeResult removes
 * duplicates and restores ascending order.
 */
#include "stage/BoxGrid.h"

#include <algorithm>
#include <cmath>

namespace {
// Past this many cells the list is walked as it is.
constexpr int64_t kMaxCells = int64_t{1} << 20;
// Ids past this are merged by sorting instead of through a bitmap.
constexpr uint32_t kMaxSeenIds = uint32_t{1} << 22;

bool Finite(const stGridBox& b) {
    return std::isfinite(b.left) && std::isfinite(b.right) && std::isfinite(b.top) && std::isfinite(b.bottom);
}
}  // namespace

// Maps an interval to the inclusive range of cell indices it overlaps, clamped to [0, count-1],
// and returns false when it lies wholly outside. With origin 0, cell 32 and count 10, [40, 100]
// gives floor(1.25)=1 to floor(3.125)=3. [40, 320] clamps b=10 to 9. An edge landing exactly on a
// cell line (hi=64, so floor(2)=2) also files the next cell, which is why borders count as
// touching.
bool cBoxGrid::CellRange(double lo, double hi, double origin, int count, int& first, int& last) const {
    if (std::isnan(lo) || std::isnan(hi)) return false;
    if (hi < lo) std::swap(lo, hi);
    const double a = std::floor((lo - origin) / m_cell);
    const double b = std::floor((hi - origin) / m_cell);
    // Comparing as doubles before any cast keeps infinite query sides from reaching static_cast:
    // -inf clamps to 0 and +inf clamps to count-1.
    if (b < 0.0 || a >= count) return false;
    first = a < 0.0 ? 0 : static_cast<int>(a);
    last = b >= count ? count - 1 : static_cast<int>(b);
    return true;
}

bool cBoxGrid::Build(const std::vector<stGridBox>& boxes, double cellSize) {
    Clear();
    // Only finite boxes shape the bounds; inverted sides are normalised with min and max first.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (const stGridBox& b : boxes) {
        if (!Finite(b)) continue;
        const double l = std::min(b.left, b.right), r = std::max(b.left, b.right);
        const double t = std::min(b.top, b.bottom), d = std::max(b.top, b.bottom);
        if (!any) {
            minX = l, maxX = r, minY = t, maxY = d;
            any = true;
        }
        minX = std::min(minX, l);
        maxX = std::max(maxX, r);
        minY = std::min(minY, t);
        maxY = std::max(maxY, d);
    }
    if (!any || !(cellSize > 0.0)) return false;
    m_cell = cellSize;
    // The +1 gives the cell that holds the maximum edge. A span of 100 at cell size 32 gives
    // floor(3.125)+1 = 4 columns, covering 0 to 128.
    const double columns = std::floor((maxX - minX) / m_cell) + 1.0;
    const double rows = std::floor((maxY - minY) / m_cell) + 1.0;
    // The product is checked in double before converting to int, so a huge spread fails here
    // instead of overflowing the cell count.
    if (columns * rows > static_cast<double>(kMaxCells)) return false;
    m_originX = minX;
    m_originY = minY;
    m_columns = static_cast<int>(columns);
    m_rows = static_cast<int>(rows);

    // Counting pass, then filling in list order: every bucket ends up ascending.
    m_offsets.assign(static_cast<size_t>(m_columns) * m_rows + 1, 0);
    auto forCells = [&](const stGridBox& b, auto&& visit) {
        int x0, x1, y0, y1;
        if (!Finite(b) || !CellRange(b.left, b.right, m_originX, m_columns, x0, x1) ||
            !CellRange(b.top, b.bottom, m_originY, m_rows, y0, y1)) {
            return;
        }
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) visit(static_cast<size_t>(y) * m_columns + x);
    };
    // Each box adds to slot cell+1, so after the prefix sum m_offsets[cell] is the bucket's start
    // and m_offsets[cell+1] is its end.
    for (const stGridBox& b : boxes) forCells(b, [&](size_t cell) { ++m_offsets[cell + 1]; });
    for (size_t i = 1; i < m_offsets.size(); ++i) m_offsets[i] += m_offsets[i - 1];
    m_ids.resize(m_offsets.back());
    // These are per-bucket write positions; filling in list order leaves each bucket ascending
    // when the ids are ascending.
    std::vector<uint32_t> fill(m_offsets.begin(), m_offsets.end() - 1);
    for (const stGridBox& b : boxes) {
        // Non-finite boxes get no cell from forCells, so they are kept aside and handed to every
        // query.
        if (!Finite(b)) m_unbounded.push_back(b.id);
        forCells(b, [&](size_t cell) { m_ids[fill[cell]++] = b.id; });
    }
    uint32_t largest = 0;
    for (const stGridBox& b : boxes) largest = std::max(largest, b.id);
    // The bitmap covers ids up to the largest of all boxes, including non-finite ones, because
    // those ids are merged too. Below 2^22 that is at most 65536 words.
    if (largest < kMaxSeenIds) m_seen.assign(largest / 64 + 1, 0);
    m_built = true;
    return true;
}

void cBoxGrid::Clear() {
    m_built = false;
    m_columns = m_rows = 0;
    m_offsets.clear();
    m_ids.clear();
    m_unbounded.clear();
    m_result.clear();
    m_seen.clear();
}

const std::vector<uint32_t>& cBoxGrid::Near(double left, double top, double right, double bottom) {
    m_result.clear();
    if (std::isnan(left) || std::isnan(top) || std::isnan(right) || std::isnan(bottom)) return m_result;
    m_result.assign(m_unbounded.begin(), m_unbounded.end());
    int x0, x1, y0, y1;
    if (!m_built || !CellRange(left, right, m_originX, m_columns, x0, x1) ||
        !CellRange(top, bottom, m_originY, m_rows, y0, y1)) {
        return m_result;
    }
    // The unbounded ids count as one source. With a single source the buffer is already ascending
    // and unique, so the merge is skipped.
    int cells = m_unbounded.empty() ? 0 : 1;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const size_t cell = static_cast<size_t>(y) * m_columns + x;
            m_result.insert(m_result.end(), m_ids.begin() + m_offsets[cell],
                            m_ids.begin() + m_offsets[cell + 1]);
            ++cells;
        }
    }
    if (cells > 1) MergeResult();
    return m_result;
}

// The ids of several cells, each once and ascending: marked in the bitmap, then read back in
// order (the bitmap ends cleared again).
void cBoxGrid::MergeResult() {
    if (m_seen.empty()) {
        std::sort(m_result.begin(), m_result.end());
        m_result.erase(std::unique(m_result.begin(), m_result.end()), m_result.end());
        return;
    }
    // Tracking the lowest and highest touched words limits the read-back scan. An empty result
    // leaves first past last, so the scan does nothing.
    size_t first = m_seen.size(), last = 0;
    for (const uint32_t id : m_result) {
        const size_t word = id / 64;
        m_seen[word] |= uint64_t{1} << (id % 64);
        first = std::min(first, word);
        last = std::max(last, word);
    }
    m_result.clear();
    for (size_t word = first; word <= last && word < m_seen.size(); ++word) {
        // Each pass takes the lowest set bit and clears it, so ids come out in ascending order.
        // Zeroing the word afterwards leaves the bitmap ready for the next query.
        for (uint64_t bits = m_seen[word]; bits != 0; bits &= bits - 1) {
            m_result.push_back(static_cast<uint32_t>(word * 64 + static_cast<size_t>(__builtin_ctzll(bits))));
        }
        m_seen[word] = 0;
    }
}
