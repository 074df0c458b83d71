#pragma once
// Buckets of the tile hit list by 80-pixel cell, built for one pass in which no chip moves,
// changes or goes away (the enemy bullets' stop tests, the struck racket balls' smashing). A
// query names every chip whose box may touch a rectangle, each once and in list order, so
// callers keep the list's semantics (its order decides which effects come first) while
// skipping the far chips.
#include <cstdint>
#include <memory>
#include <vector>

#include "stage/BoxGrid.h"
#include "stage/MapHitObject.h"

class cChipGrid {
public:
    // False (and nothing built) for an empty list or one spread too wide to bucket.
    bool Build(const std::vector<std::unique_ptr<cMapHitObjectBase>>& chips);
    void Clear();
    bool Built() const { return m_grid.Built(); }
    // Whether the last Build (successful or not) saw this list as it is now: the same chips at
    // its ends, the same count, and no chip made or list cleared since (chips never move).
    bool Current(const std::vector<std::unique_ptr<cMapHitObjectBase>>& chips) const;

    // Indices into the list of the chips whose boxes may touch [left, right] x [top, bottom],
    // ascending; valid until the next query.
    const std::vector<uint32_t>& Near(float left, float top, float right, float bottom) {
        return m_grid.Near(left, top, right, bottom);
    }

private:
    cBoxGrid m_grid;
    std::vector<stGridBox> m_boxes;
    bool m_tried = false;
    size_t m_count = 0;
    const cMapHitObjectBase* m_front = nullptr;
    const cMapHitObjectBase* m_back = nullptr;
    uint64_t m_version = 0;
};

// Counts changes to the chip list that keep its length (a map cleared and placed again):
// every place that makes chips or clears the list calls it.
void ChipListChanged();
