#include "stage/ChipGrid.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kCell = 80.0;
// Past this many cells the list is searched as it is.
constexpr int64_t kMaxCells = int64_t{1} << 20;

bool Finite(const cMapHitObjectBase& c) {
    return std::isfinite(c.hitLeft) && std::isfinite(c.hitRight) && std::isfinite(c.hitTop) &&
           std::isfinite(c.hitBottom);
}
}  // namespace

bool cChipGrid::CellRange(float lo, float hi, double origin, int count, int& first, int& last) const {
    if (!(lo <= hi)) return false;  // NaN too
    const double a = std::floor((static_cast<double>(lo) - origin) / kCell);
    const double b = std::floor((static_cast<double>(hi) - origin) / kCell);
    if (b < 0.0 || a >= count) return false;
    first = a < 0.0 ? 0 : static_cast<int>(a);
    last = b >= count ? count - 1 : static_cast<int>(b);
    return true;
}

bool cChipGrid::Build(const std::vector<std::unique_ptr<cMapHitObjectBase>>& chips) {
    Clear();
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (const auto& c : chips) {
        if (!Finite(*c)) continue;
        if (!any) {
            minX = c->hitLeft, maxX = c->hitRight, minY = c->hitTop, maxY = c->hitBottom;
            any = true;
        }
        minX = std::min<double>(minX, c->hitLeft);
        maxX = std::max<double>(maxX, c->hitRight);
        minY = std::min<double>(minY, c->hitTop);
        maxY = std::max<double>(maxY, c->hitBottom);
    }
    if (!any || chips.size() >= UINT32_MAX) return false;
    const double columns = std::floor((maxX - minX) / kCell) + 1.0;
    const double rows = std::floor((maxY - minY) / kCell) + 1.0;
    if (columns * rows > static_cast<double>(kMaxCells)) return false;
    m_originX = minX;
    m_originY = minY;
    m_columns = static_cast<int>(columns);
    m_rows = static_cast<int>(rows);

    // Counting pass, then filling in list order: every bucket ends up ascending.
    m_offsets.assign(static_cast<size_t>(m_columns) * m_rows + 1, 0);
    auto forCells = [&](const cMapHitObjectBase& c, auto&& visit) {
        int x0, x1, y0, y1;
        if (!Finite(c) || !CellRange(c.hitLeft, c.hitRight, m_originX, m_columns, x0, x1) ||
            !CellRange(c.hitTop, c.hitBottom, m_originY, m_rows, y0, y1)) {
            return;
        }
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) visit(static_cast<size_t>(y) * m_columns + x);
    };
    for (const auto& c : chips) forCells(*c, [&](size_t cell) { ++m_offsets[cell + 1]; });
    for (size_t i = 1; i < m_offsets.size(); ++i) m_offsets[i] += m_offsets[i - 1];
    m_indices.resize(m_offsets.back());
    std::vector<uint32_t> fill(m_offsets.begin(), m_offsets.end() - 1);
    for (size_t i = 0; i < chips.size(); ++i) {
        if (!Finite(*chips[i])) m_unbounded.push_back(static_cast<uint32_t>(i));
        forCells(*chips[i], [&](size_t cell) { m_indices[fill[cell]++] = static_cast<uint32_t>(i); });
    }
    m_built = true;
    return true;
}

void cChipGrid::Clear() {
    m_built = false;
    m_columns = m_rows = 0;
    m_offsets.clear();
    m_indices.clear();
    m_unbounded.clear();
    m_result.clear();
}

const std::vector<uint32_t>& cChipGrid::Near(float left, float top, float right, float bottom) {
    m_result.assign(m_unbounded.begin(), m_unbounded.end());
    int x0, x1, y0, y1;
    if (!m_built || !CellRange(left, right, m_originX, m_columns, x0, x1) ||
        !CellRange(top, bottom, m_originY, m_rows, y0, y1)) {
        return m_result;
    }
    int cells = m_unbounded.empty() ? 0 : 1;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const size_t cell = static_cast<size_t>(y) * m_columns + x;
            m_result.insert(m_result.end(), m_indices.begin() + m_offsets[cell], m_indices.begin() + m_offsets[cell + 1]);
            ++cells;
        }
    }
    if (cells > 1) {
        std::sort(m_result.begin(), m_result.end());
        m_result.erase(std::unique(m_result.begin(), m_result.end()), m_result.end());
    }
    return m_result;
}
