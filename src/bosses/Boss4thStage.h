#pragma once
// The fourth stage boss (kind 256): a great rose with one stock of 900 HP (1000 for variants
// 0 and 1, 500 for variant 2) and 133 seconds. It slides in from the right from its first
// frame, seen or not, and fights with the pattern its variant picks:
//   0 drifts to a fixed point and fires flowers of slowly accelerating bullets, first in
//     volleys that come faster and faster, then in a turning stream;
//   1 the survival spawn: hunts the heroine, plants small flowers, alternates slow rings with
//     fast aimed pairs (the stage's scroll route runs in mode 2 meanwhile);
//   2 sways; level with the heroine it lays a row of snowflakes;
//   3 a circling rain of random bullets and rocks;
//   4 enters from above and drifts with the forced scroll without shooting;
//   10 fights as 0 but leaves instead of dying.
// Variants 0 and 1 clear the bullets and the whole field the moment the fight ends.
//
// Attack0 keeps its volley interval in `direction`, the flower's base angle in `heading` and
// the spread step in `fparam0` (SpreadStep: the Init marker too, never 0 while the fight runs).
#include "stage/BossBase.h"

class Boss_4thStage : public cBossBase {
public:
    Boss_4thStage();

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

private:
    float& SpreadStep() { return fparam0; }
    Action AttackOfVariant() const;
    // A flower of 2 x `petals` accelerating bullets around the base angle and its opposite.
    void Flower(int petals, int step, float spreadBack, float speedBack, float changeBack);
};

// Kind 256.
bool RegisterFourthStageBoss();
