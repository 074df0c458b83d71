#pragma once
// The second stage boss (kind 252): a big rock with one stock of 700 HP (1300 for variant 2)
// and 93 seconds. It slides in from the right once it is in view and fights with the
// pattern its variant picks:
//   0 bullet walls up and down, thrown rocks, a falling and a rising column, big rocks;
//   1 a rectangular patrol that calls in rock blocks and shooting enemies;
//   2 walls of slowly accelerating bullets and big rocks (it grows weaker with every wall);
//   3 a circling rain of random bullets and rocks;
//   4 enters from above and drifts with the forced scroll without shooting;
//   10 fights as 0 but leaves instead of dying, so a scrolling stage goes on.
// Any other variant never fights: it repeats its entry, invincible.
#include "stage/BossBase.h"

class Boss_2ndStage : public cBossBase {
public:
    Boss_2ndStage();

    void Init() override;
    void Update() override;
    void Draw() override;

    void Approach();
    void Approach2();
    void Attack0();
    void Attack1();
    void Attack2();
    void Attack3();
    void Attack4();
    void Dying();

    float rainX = 0.0f;       // x of Attack0's falling column
    float riseX = 0.0f;       // x of Attack0's rising column
    float wallOffset = 0.0f;  // vertical offset of Attack2's next wall bullet

private:
    Action AttackOfVariant() const;
};

// Kind 252.
bool RegisterSecondStageBoss();
