#pragma once
// Boxes bucketed by a uniform grid, built for one pass. A query names every box that may touch
// a rectangle (a superset: the caller still makes its exact test), each once and in ascending
// id order, so callers keep the semantics of walking their list front to back while skipping
// the far entries. Borders count as touching; boxes given inverted (left > right) are filed by
// their normalised extent; boxes with a non-finite side are offered to every query.
#include <cstdint>
#include <vector>

struct stGridBox {
    float left, top, right, bottom;
    uint32_t id;  // ascending in the list given to Build
};

class cBoxGrid {
public:
    // False (and nothing built) for an empty list or one spread over more cells than the grid
    // keeps; the caller then walks its list as it is.
    bool Build(const std::vector<stGridBox>& boxes, double cellSize);
    void Clear();
    bool Built() const { return m_built; }

    // Ids of the boxes that may touch [left, right] x [top, bottom] (either order), ascending;
    // valid until the next query. A rectangle with a NaN side touches nothing.
    const std::vector<uint32_t>& Near(double left, double top, double right, double bottom);

private:
    bool CellRange(double lo, double hi, double origin, int count, int& first, int& last) const;
    void MergeResult();

    bool m_built = false;
    double m_cell = 1.0;
    double m_originX = 0.0, m_originY = 0.0;
    int m_columns = 0, m_rows = 0;
    std::vector<uint32_t> m_offsets;  // per cell, into m_ids (CSR)
    std::vector<uint32_t> m_ids;
    std::vector<uint32_t> m_unbounded;
    std::vector<uint32_t> m_result;
    // One bit per id up to the largest filed, for merging the cells of a query in id order
    // without sorting; empty when the ids spread too far (then the merge sorts).
    std::vector<uint64_t> m_seen;
};
