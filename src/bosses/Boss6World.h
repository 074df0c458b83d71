#pragma once
// The world-6 boss (kind 261): a haloed caster who calls in formations. Its variant picks the
// attack: 0 shooter formations, 1 rings of unbreakable balls, 2 block walls with a gap while
// it circles, 3 one long timeline of ball sweeps, walker rings and flowers that ends in an
// endless stream of enemies.
//
// If the heroine falls during the fight to her own step or to an object's (before the
// bosses' update in the stage frame), the boss turns her defeat into a scripted one: talk 8,
// then the stage's forced game over, with the boss left standing. Falling to a hit test
// later in the frame leaves the ordinary result.
//
// Fields as this boss uses them: `subKind` the pose (0 idle, 1 casting, 2 and 3 attacking),
// `state` 4 while variant 3 acts, `direction` (the creation's p3) variant 3's running ball
// index, `actionWork2` its spiral angle.
#include "bosses/WorldBoss.h"

class Boss_6World : public cWorldBoss {
public:
    enum ePose : int { kIdle = 0, kCasting = 1, kAttackA = 2, kAttackB = 3 };

    Boss_6World();
    void Init() override;
    // The frame's update, then the watch on the heroine's HP.
    void Update() override;
    void Draw() override;

    void Intro();
    void Phase0();
    void Phase1();
    void Phase2();
    void Phase3();
    // After talk 8: the boss stands (invincible, not fighting) and the stage ends.
    void GameOver();

    int lastPose = 0;
    int haloSpinA = 0;
    int haloSpinB = 0;

private:
    void Idle();
    void Formation(int f);
    void Balls(int f);
    void Walls(int f);
    void BallSweeps(int f);
    void Ring(int f);
    void Reinforcements();
    void Endless(int f);
};

// Kind 261.
bool RegisterWorld6Boss();
