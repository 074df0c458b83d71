#include "stage/ObjectPassIndex.h"

#include <algorithm>
#include <iterator>
#include <cassert>
#include <cmath>
#include <cstring>

#include "stage/CharacterManager.h"

namespace {
constexpr double kCell = 128.0;
// Shorter lists are walked whole: a grid would not pay for itself.
constexpr size_t kGridFrom = 24;

stGridBox BoxOf(const cEnemyObjectBase& o, uint32_t id) { return {o.hitLeft, o.hitTop, o.hitRight, o.hitBottom, id}; }

bool SameBox(const stGridBox& a, const stGridBox& b) {
    return std::memcmp(&a.left, &b.left, sizeof(float)) == 0 && std::memcmp(&a.top, &b.top, sizeof(float)) == 0 &&
           std::memcmp(&a.right, &b.right, sizeof(float)) == 0 &&
           std::memcmp(&a.bottom, &b.bottom, sizeof(float)) == 0;
}

double Mag(double v) { return std::fabs(v); }
}  // namespace

void cObjectPassIndex::Open() {
    m_open = true;
    ++m_passes;
    m_objectsBuilt = false;
    m_shotsBuilt = false;
    m_current = -1;
}

void cObjectPassIndex::Close() {
    CheckNothingElseMoved();
    Clear();
}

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

void cObjectPassIndex::RefreshObjects() {
    const auto& objects = g_CharacterManager.mapObjects;
    if (m_objectsBuilt && m_flagStamp == g_ObjectFlagChanges && objects.size() >= m_objectCount) return;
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
        if (f->list.size() >= kGridFrom) f->grid.Build(f->filed, kCell);
    }
    m_objectsBuilt = true;
    ++m_generation;
    m_flagStamp = g_ObjectFlagChanges;
    m_objectCount = objects.size();
}

void cObjectPassIndex::BeginObject(size_t index) { m_current = static_cast<int64_t>(index); }

void cObjectPassIndex::EndObject(size_t index) {
    m_current = -1;
    if (!m_objectsBuilt) return;
    const cEnemyObjectBase& o = *g_CharacterManager.mapObjects[index];
    const uint32_t id = static_cast<uint32_t>(index);
    for (stFlagged* f : {&m_solid, &m_platform}) {
        const auto it = std::lower_bound(f->list.begin(), f->list.end(), id);
        if (it == f->list.end() || *it != id) continue;
        if (SameBox(f->filed[static_cast<size_t>(it - f->list.begin())], BoxOf(o, id))) continue;
        const auto at = std::lower_bound(f->moved.begin(), f->moved.end(), id);
        if (at == f->moved.end() || *at != id) f->moved.insert(at, id);
    }
}

const std::vector<uint32_t>* cObjectPassIndex::Flagged(ePassFlag which) {
    if (!m_open) return nullptr;
    RefreshObjects();
    return &Of(which).list;
}

const std::vector<uint32_t>& cObjectPassIndex::FlaggedNear(ePassFlag which, double left, double top, double right,
                                                           double bottom) {
    RefreshObjects();
    stFlagged& f = Of(which);
    if (!f.grid.Built()) return f.list;
    const std::vector<uint32_t>& near = f.grid.Near(left, top, right, bottom);
    // Both lists are ascending without repeats: their union keeps that.
    m_result.clear();
    std::set_union(near.begin(), near.end(), f.moved.begin(), f.moved.end(), std::back_inserter(m_result));
    if (m_current >= 0 && std::binary_search(f.list.begin(), f.list.end(), static_cast<uint32_t>(m_current))) {
        const uint32_t current = static_cast<uint32_t>(m_current);
        const auto at = std::lower_bound(m_result.begin(), m_result.end(), current);
        if (at == m_result.end() || *at != current) m_result.insert(at, current);
    }
    return m_result;
}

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
    m_shotGridBuilt = m_liveShots.size() >= kGridFrom && m_shotGrid.Build(boxes, kCell);
    m_shotsBuilt = true;
    m_shotStamp = m_shotChanges;
}

const std::vector<uint32_t>* cObjectPassIndex::ShotsNear(const cEnemyObjectBase& e) {
    if (!m_open) return nullptr;
    RefreshShots();
    if (!m_shotGridBuilt) return &m_liveShots;
    // The area each of the three shot tests can reach from the object, widened against the
    // rounding of the tests' float arithmetic; the shots are filed by their own boxes.
    double left, top, right, bottom;
    if (e.hitBoxFixed && !e.rotatedHitBox) {
        const double l = e.hitLeft, r = e.hitRight, t = e.hitTop, b = e.hitBottom;
        const double m = 1.0 + 1e-5 * std::max({Mag(l), Mag(r), Mag(t), Mag(b), m_maxShotRadius});
        left = std::min(l, r) - m, right = std::max(l, r) + m;
        top = std::min(t, b) - m, bottom = std::max(t, b) + m;
    } else {
        const double reach = e.rotatedHitBox ? Mag(e.halfWidth) + Mag(e.halfHeight) : Mag(e.radius);
        const double half = reach * (1.0 + 1e-4) + 1.0 + 1e-4 * m_maxShotRadius +
                            1e-5 * (Mag(e.prevX) + Mag(e.prevY));
        left = e.prevX - half, right = e.prevX + half;
        top = e.prevY - half, bottom = e.prevY + half;
    }
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom)) return nullptr;
    return &m_shotGrid.Near(left, top, right, bottom);
}

void cObjectPassIndex::CheckNothingElseMoved() {
#ifndef NDEBUG
    if (!m_objectsBuilt || m_flagStamp != g_ObjectFlagChanges) return;
    const auto& objects = g_CharacterManager.mapObjects;
    for (const stFlagged* f : {&m_solid, &m_platform}) {
        for (size_t k = 0; k < f->list.size(); ++k) {
            const uint32_t id = f->list[k];
            if (id >= objects.size() || std::binary_search(f->moved.begin(), f->moved.end(), id)) continue;
            // An object's box moved by another object's Collide: the index would have missed it.
            assert(SameBox(f->filed[k], BoxOf(*objects[id], id)));
        }
    }
#endif
}

cObjectPassScope::cObjectPassScope() { g_CharacterManager.passIndex.Open(); }
cObjectPassScope::~cObjectPassScope() { g_CharacterManager.passIndex.Close(); }
