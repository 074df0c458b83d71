#pragma once
// A clean stage: rings built, no kinds registered, camera at the origin. Test makers count
// what they made and deleted, so a test can see ownership as well as placement.
#include <functional>

#include "stage/BossBase.h"
#include "stage/CharacterManager.h"
#include "support/HeadlessTest.h"

class StageTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        CreateEffectRings();
        CreateEnemyBulletRing();
        CreatePlayerBulletRing();
        CreateJemRing();
    }
};

// An object whose steps are counted; each instance reports into the shared counters.
class CountingObject : public cEnemyObjectBase {
public:
    static inline int s_made = 0;
    static inline int s_deleted = 0;
    static inline std::function<void(CountingObject&)> s_onUpdate;

    CountingObject() { ++s_made; }
    ~CountingObject() override { ++s_deleted; }
    void Update() override {
        ++updates;
        if (s_onUpdate) s_onUpdate(*this);
    }
    void Collide() override { ++collides; }
    void KnockBack() override { ++knockBacks; }
    void FollowScroll() override { ++follows; }

    int updates = 0, collides = 0, knockBacks = 0, follows = 0;

    static void ResetCounts() {
        s_made = 0;
        s_deleted = 0;
        s_onUpdate = nullptr;
    }
};

class CountingBoss : public cBossBase {
public:
    static inline int s_deleted = 0;
    ~CountingBoss() override { ++s_deleted; }
};

inline cEnemyObjectBase* MakeCountingObject() {
    return new CountingObject();
}
inline cBossBase* MakeCountingBoss() {
    return new CountingBoss();
}

// The factory with every parameter 0 but the last (as placements pass it).
inline cEnemyObjectBase* Place(float x, float y, int kind, int mode = 0) {
    return g_CharacterManager.CreateMapObject(x, y, kind, mode, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0f);
}
