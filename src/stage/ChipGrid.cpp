/*
 * Records which chip list the grid was last built from, so that Current can say whether the
 * buckets still match it. Build stores each chip's box together with its list index and buckets
 * the boxes by 80-pixel cell.
 */
#include "stage/ChipGrid.h"

namespace {
constexpr double kCell = 80.0;

uint64_t g_chipListVersion = 0;
}  // namespace

void ChipListChanged() {
    ++g_chipListVersion;
}

void cChipGrid::Clear() {
    m_grid.Clear();
    m_tried = false;
}

bool cChipGrid::Current(const std::vector<std::unique_ptr<cMapHitObjectBase>>& chips) const {
    if (!m_tried || m_version != g_chipListVersion || m_count != chips.size()) return false;
    return chips.empty() || (m_front == chips.front().get() && m_back == chips.back().get());
}

bool cChipGrid::Build(const std::vector<std::unique_ptr<cMapHitObjectBase>>& chips) {
    m_tried = true;
    m_version = g_chipListVersion;
    m_count = chips.size();
    m_front = chips.empty() ? nullptr : chips.front().get();
    m_back = chips.empty() ? nullptr : chips.back().get();
    // Indices are kept as uint32_t, so a longer list is refused. The stamp above is still
    // recorded, so Current reports true and the chips are not bucketed again until the list
    // changes.
    if (chips.size() >= UINT32_MAX) {
        m_grid.Clear();
        return false;
    }
    m_boxes.clear();
    for (size_t i = 0; i < chips.size(); ++i) {
        const cMapHitObjectBase& c = *chips[i];
        m_boxes.push_back({c.hitLeft, c.hitTop, c.hitRight, c.hitBottom, static_cast<uint32_t>(i)});
    }
    return m_grid.Build(m_boxes, kCell);
}
