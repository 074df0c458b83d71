#pragma once
// The world-4 boss (kind 257): a tall tree of a boss (one 481 x 817 body, a 140 x 800 hit
// box) that rises into the view and fights one timed stock with the attack its variant picks
// (0 rings of accelerating bullets and flowers, 1 vines and a stream of flowers, 2 strawberries
// and walls of bullets, 3 balls, rackets and rings of flowers). Shots meet its box, not a
// circle, and the plain stick does not hurt her on it.
//
// Fields as this boss uses them: `angle` the variant-2 sway, `state` whether variant 1 has
// planted its vines; the stage file's p9 (`param3`) goes on to variant 3's flowers.
#include "bosses/WorldBoss.h"

class Boss_4World : public cWorldBoss {
public:
    Boss_4World();
    void Init() override;
    void Draw() override;

    void Intro();
    void Phase0();
    void Phase1();
    void Phase2();
    void Phase3();
};

// Kind 257.
bool RegisterWorld4Boss();
