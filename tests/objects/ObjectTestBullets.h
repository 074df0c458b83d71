#pragma once
// Bullets and objects that appeared in one frame of the stage-object fixture. A fired bullet
// is an active record with a pattern (free records in view are switched on as pattern 0).
#include <set>
#include <vector>

#include "stage/CharacterManager.h"
#include "stage/EnemyBullet.h"

namespace objecttest {

inline std::set<const cEnemyObjectBase*> ActiveBulletSet() {
    std::set<const cEnemyObjectBase*> found;
    for (auto& b : g_CharacterManager.enemyBullets)
        if (b->active && b->state != 0) found.insert(b.get());
    return found;
}

// The bullets active now that were not in `before`.
inline std::vector<EnemyBullet*> NewBullets(const std::set<const cEnemyObjectBase*>& before) {
    std::vector<EnemyBullet*> found;
    for (auto& b : g_CharacterManager.enemyBullets)
        if (b->active && b->state != 0 && !before.count(b.get())) found.push_back(b.get());
    return found;
}

// The map objects of class T made after `serial`.
template <class T>
std::vector<T*> MadeAfter(int serial) {
    std::vector<T*> found;
    for (auto& o : g_CharacterManager.mapObjects)
        if (o->serial > serial)
            if (T* t = dynamic_cast<T*>(o.get())) found.push_back(t);
    return found;
}

}  // namespace objecttest
