#pragma once
// The fifth stage boss (kind 258): a spinning dark ball drawn at the size of its hit circle,
// one stock of 900 HP and 200 seconds. It slides in from the right once it is in view and
// fights with the pattern its variant picks:
//   0 the survival spawn: a slow balloon that homes on the heroine, its speed set by its HP;
//     every hit frame swells it by 2 pixels (it shrinks back to 100 by itself), and every
//     fourth hit frame is answered by a slow bullet and a walker;
//   1 a passive encounter that only counts time (the scroll route runs in mode 2 meanwhile,
//     and stays so after the fight);
//   2 a passive encounter that drifts with the forced scroll;
//   3 a passive encounter;
//   4 enters from above and drifts with the forced scroll on a wide circle;
//   10 fights as 0.
// The passive fights end only by damage or at time-up. Any other variant never fights: it
// repeats its entry, invincible.
//
// Attack0 counts hit frames in `direction` and swells while `work13` is 1.
#include "stage/BossBase.h"

class Boss_5thStage : public cBossBase {
public:
    Boss_5thStage();

    void Init() override;
    void Update() override;
    // Turns the ball's angle once per drawn frame, also while the stage pauses: the homing
    // turn reads that angle, so the spin is part of the fight.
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
    Action AttackOfVariant() const;
};

// Kind 258.
bool RegisterFifthStageBoss();
