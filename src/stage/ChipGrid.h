#pragma once
// Buckets of the tile hit list by 80-pixel cell, built for one pass in which no chip moves,
// changes or goes away (the enemy bullets' stop tests, the struck racket balls' smashing). A query visits every chip whose box
// may touch a rectangle, each once and in list order, so callers keep the list's semantics
// (its order decides which effects come first) while skipping the far chips.
#include <cstdint>
#include <memory>
#include <vector>

#include "stage/MapHitObject.h"

class cChipGrid {
public:
    // False (and nothing built) for an empty list or one spread too wide to bucket.
    bool Build(const std::vector<std::unique_ptr<cMapHitObjectBase>>& chips);
    void Clear();
    bool Built() const { return m_built; }

    // Indices into the list of the chips whose boxes may touch [left, right] x [top, bottom],
    // ascending; valid until the next query.
    const std::vector<uint32_t>& Near(float left, float top, float right, float bottom);

private:
    bool CellRange(float lo, float hi, double origin, int count, int& first, int& last) const;

    bool m_built = false;
    double m_originX = 0.0, m_originY = 0.0;
    int m_columns = 0, m_rows = 0;
    std::vector<uint32_t> m_offsets;  // per cell, into m_indices (CSR)
    std::vector<uint32_t> m_indices;
    std::vector<uint32_t> m_unbounded;  // chips with a non-finite box: offered to every query
    std::vector<uint32_t> m_result;
};
