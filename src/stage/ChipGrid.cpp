#include "stage/ChipGrid.h"

namespace {
constexpr double kCell = 80.0;
}  // namespace

bool cChipGrid::Build(const std::vector<std::unique_ptr<cMapHitObjectBase>>& chips) {
    if (chips.size() >= UINT32_MAX) {
        Clear();
        return false;
    }
    m_boxes.clear();
    for (size_t i = 0; i < chips.size(); ++i) {
        const cMapHitObjectBase& c = *chips[i];
        m_boxes.push_back({c.hitLeft, c.hitTop, c.hitRight, c.hitBottom, static_cast<uint32_t>(i)});
    }
    return m_grid.Build(m_boxes, kCell);
}
