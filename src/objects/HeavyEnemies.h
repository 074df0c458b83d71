#pragma once
// Heavy and pushing enemies: the mid-boss ball with its six programmes, the fuzzball crusher,
// the icicle and the two sliding fuzzballs that shove the heroine (the small one is
// `PushKedama` of SharedBodies.h). They draw from the enemy sheet (group 33).
#include <cstdint>

#include "stage/EnemyObjectBase.h"

// A large ball that enters, fights by its variant's programme (`state` 0 entering, 1 fighting,
// 2 standing for variant 4) and releases rolling balls. Its death (or its leaving the list in
// any way) ends the scroll lock it took; its death also ends every ball of kind 85.
class BigEnemy_Ball : public cEnemyObjectBase {
public:
    BigEnemy_Ball();
    ~BigEnemy_Ball() override;
    void Update() override;
    void Draw() override;

private:
    void TakeScrollLock();
    void ReleaseScrollLock();
    void Fan();
    void ReleaseBall();
    void Rotating(int step, int bulletKind);
    void Escort();
    void Hunter();
    void GreatBall();

    bool m_holdsScrollLock = false;
};

// The bullet kind of variant 3's next shot: one value for every ball of the program's life.
int BigBallEscortBulletKind();

// The fuzzball crusher. `mode` is its state (a placement's variant is its start state):
// 0 waiting, 1 falling, 2 landed, 3 rising, 4 resting.
class DossunKedama : public cEnemyObjectBase {
public:
    DossunKedama();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// The icicle. `mode` is its state: 0 hanging, 1 trembling, 2 falling; it shatters on landing.
class Tsurara : public cEnemyObjectBase {
public:
    Tsurara();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// The large sliding fuzzball: moves as the small one, and its shove comes twice in a step.
class PushKedama_Big : public cEnemyObjectBase {
public:
    PushKedama_Big();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// The heroine is shoved along by a fuzzball whose box (its left edge given) overlaps her body
// while she is on the side it moves toward: its speed goes into her position and velocity.
void ShoveHeroine(const cEnemyObjectBase& o, float left);

constexpr int kBigBallKind = 85;
constexpr int kBigBallEscortFirstBulletKind = 5;

bool RegisterHeavyEnemies();
