#pragma once
// Bullets and objects that appeared in one frame of the stage-object fixture, and a fixture
// for the enemies that shoot. A fired bullet is an active record with a pattern (free records
// in view are switched on as pattern 0).
#include <functional>
#include <set>
#include <vector>

#include "GimmickTestHelpers.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBullet.h"
#include "stage/Player.h"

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

// Enemies that shoot, watched frame by frame.
class ShooterTest : public GimmickTest {
protected:
    // She waits below the places the tests use; the view settles on her first.
    void SetUp() override {
        GimmickTest::SetUp();
        ParkHeroine(535.0f, 650.0f);
        RunFrames(40);
    }

    // Runs n frames; calls `seen` with the frame number and the bullets new in it. She is kept
    // invulnerable: aimed bullets would end her life and the stage.
    void RunWatching(int n, const std::function<void(int, const std::vector<EnemyBullet*>&)>& seen) {
        for (int frame = 1; frame <= n; ++frame) {
            g_Player.invincibleTimer = 10;
            const auto before = ActiveBulletSet();
            RunFrames(1);
            const auto fresh = NewBullets(before);
            if (!fresh.empty()) seen(frame, fresh);
        }
    }
    // The frames of the next n in which bullets appeared; `total` gets how many.
    std::vector<int> FramesWithBullets(int n, int* total = nullptr) {
        std::vector<int> frames;
        int count = 0;
        RunWatching(n, [&](int frame, const std::vector<EnemyBullet*>& b) {
            frames.push_back(frame);
            count += static_cast<int>(b.size());
        });
        if (total) *total = count;
        return frames;
    }
};

}  // namespace objecttest
