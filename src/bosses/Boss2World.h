#pragma once
// The world-2 boss (kind 253): a round spirit that lives in the second boss slot, so the
// heroine's stick never reaches it and her damage never costs its score value. It drifts
// into place once on screen, opens its fight with talk scenario 2 and fights one timed stock
// with the attack its variant picks (0 sway and rocks from the edges, 1 a chase that bursts
// into rings as its HP falls, 2 a patrol calling blocks and shooters, 3 rain round a closing
// corridor with rocks). Old enemy bullets that drift back into it are absorbed.
//
// Fields as this boss uses them: `subKind` the pose (0 idle, 1 attacking: the body's sheet
// row), `state` the chase's step or the patrol's side, `angle` the sway, `speed` the chase's.
#include "bosses/WorldBoss.h"

class Boss_2World : public cWorldBoss {
public:
    Boss_2World();
    void Init() override;
    // The frame's update, then the absorption.
    void Update() override;
    void Draw() override;

    void Intro();
    void Phase0();
    void Phase1();
    void Phase2();
    void Phase3();

    // The rain's inner edges in variant 3, from camera x.
    int rainLeft = 0;
    int rainRight = 0;

    // Bullets this old (frames) drift back harmlessly into the boss.
    static constexpr int kAbsorbAge = 150;

private:
    void Absorb();
    void IdleIfBeaten();
};

// Kind 253.
bool RegisterWorld2Boss();
