#pragma once
// The third stage boss (kind 254): a spinning disc in a pulsing halo, one stock of 700 HP
// (950 for variant 0, 500 for variant 2, the survival spawn) and 107 seconds. It slides in
// from the right from its first frame, seen or not, and fights with the pattern its variant
// picks:
//   0 a spiral of bubbles that ends in a ring of bullets, then a quiet spell;
//   1 a rectangular patrol that calls in rock blocks and shooting enemies;
//   2 sways and shoots aimed pairs; level with the heroine it lays a row of snowflakes;
//   3 a circling rain of random bullets and rocks;
//   4 enters from above and drifts with the forced scroll without shooting;
//   10 fights as 0 but leaves instead of dying.
// Any other variant never fights: it repeats its entry, invincible.
#include "stage/BossBase.h"

class Boss_3rdStage : public cBossBase {
public:
    Boss_3rdStage();

    void Init() override;
    void Update() override;
    // The halo pulses and the body spins once per drawn frame, also while the stage pauses.
    void Draw() override;

    void Approach();
    void Approach2();
    void Attack0();
    void Attack1();
    void Attack2();
    void Attack3();
    void Attack4();
    void Dying();

    int glowLevel = 50;  // the halo's alpha, 20 to 180
    bool glowRising = false;

private:
    Action AttackOfVariant() const;
};

// Kind 254.
bool RegisterThirdStageBoss();
