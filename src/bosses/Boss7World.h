#pragma once
// The world-7 boss (kind 263), the last boss: a figure between two turning halos. It picks no
// attack by its variant; it runs one fixed chain through stocks 0, 3 and 4 and two talks, and
// instead of finishing it records the stage and sends the stage to the title:
//
//   Intro -> (talk 10) Unlock -> Battle (stock 0) -> Rise -> Endure (stock 3)
//         -> Breakup (stock 4, explosions) -> (talk 7) Settle -> Closing
//
// A time-up of stock 0 or 3 pays nothing but never stops the chain. The gem row a defeat pays
// follows stockIndex, which counts defeats: beating stock 3 pays row 1 (row 0 after a timed-out
// stock 0).
//
// Fields as this boss uses them: `subKind` the pose (always 0), `state` a sub-step,
// `moveAngle` the rotation; the body animates on `drawFrames`.
#include "bosses/WorldBoss.h"

class Boss_7World : public cWorldBoss {
public:
    Boss_7World();
    void Init() override;
    void Draw() override;

    void Intro();
    void Unlock();
    void Battle();
    void Rise();
    void Endure();
    void Breakup();
    void Settle();
    void Closing();

    int lastPose = 0;
    int haloSpinA = 0;
    int haloSpinB = 0;

private:
    void Explode(float spark, float streak, int sparks, int streaks, float sparkSpan, float streakSpan);
    void DrawBody(float sx, float sy);
    void DrawHalos(float sx, float sy);
};

// Kind 263.
bool RegisterWorld7Boss();
