#pragma once
// The first stage boss (kind 250): a large floating ball with one stock of 600 HP (800 for
// variant 3). It slides in from the right (variant 2 drops in from above with 300 HP), then
// fights with the pattern its variant picks until it is beaten or its minute runs out:
//   0 aimed three-way volleys, walkers in threes, rotating volleys (the stage's own boss);
//   1 slow straight shots to the left;
//   2 crossfire that starts still and speeds up;
//   3 pairs that fly out, slow down and come back, turning a little each time;
//   4 a patrol over the whole arena with aimed accelerating shots;
//   5 the survival boss: a faster patrol, rings with gaps at the arena's top and bottom.
// Any other variant never fights: it repeats its entry, invincible.
#include <cstdint>

#include "stage/BossBase.h"

class Boss_1stStage : public cBossBase {
public:
    Boss_1stStage();

    void Init() override;
    void Update() override;
    void Draw() override;

    // Entry steps (Approach2 for variant 2), the six attacks, dying.
    void Approach();
    void Approach2();
    void Attack0();
    void Attack1();
    void Attack2();
    void Attack3();
    void Attack4();
    void Attack5();
    void Dying();

    // Attack4's vertical direction (0 down, 1 up): one for every first-stage boss, so a boss
    // goes on the way the last one went. Only the program-start reset clears it.
    static uint8_t s_patrolUp;

private:
    Action AttackOfVariant() const;
    // Left at 2 pixels a frame while the boss is in the right part of the view.
    void KeepLeftOfRightEdge();
    // The crossfire of Attack2: four bullets from the corners, two each way.
    void Crossfire(float speed);
    // 70 bullets in a ring with ten three-bullet gaps, starting from her direction.
    void GappedRing(int bulletKind);
};

// Kind 250 in the factory; false (and logged) when it is refused.
bool RegisterFirstStageBoss();
