#pragma once
// The seventh stage boss (kind 262), the one stage boss whose end clears the stage instead of
// advancing a survival wave: one stock of 1500 HP and 300 seconds, scored at 12,000,000, hit
// at half strength. It slides in from the right once it is in view and fights with the
// pattern its variant picks:
//   0 a dark ball over the view's top: four phases of fast beams, first closing on the
//     heroine, then sweeping, under a curtain from the top and then one from the left;
//   1 an escort along the stage's scroll route (2600 HP, 999 seconds) that throws spike balls
//     at fixed frames of each route segment;
//   2 a passive encounter that drifts with the forced scroll and sways;
//   3 a passive encounter (1200 HP, 999 seconds) that, once the scroll moves again, rushes to
//     the view's right side and is beaten there;
//   4 a great box (999 seconds, hit over its 460 x 450 box) that dashes at the heroine and
//     bursts into a ring of bullets wherever it leaves the view;
//   10 fights as 0.
// Beaten or timed out, after its dying it clears the stage. Its large gem drops only while an
// earlier boss's no-damage flag still stands: it never sets the flag itself. Any other
// variant never fights: it repeats its entry, invincible.
//
// Attack0 keeps its phase in `work13` and the beam angles in `actionWork1` / `actionWork2`;
// Attack1 the scroll point it saw last frame in `actionWork3`; Attack4 its phase in `work13`,
// its dash count in `work1` and its ring's turning offset in `param4` (the factory's p4).
#include "stage/BossBase.h"

class Boss_7thStage : public cBossBase {
public:
    Boss_7thStage();

    void Init() override;
    // The box (variant 4) or the spinning ball, whose angle turns once per drawn frame.
    void Draw() override;

    void Approach();
    void Attack0();
    void Attack1();
    void Attack2();
    void Attack3();
    void Attack4();
    void Dying();
    // The stage goes to its clear; nothing else is touched.
    void EndStage();

    float curtainX = 0.0f;     // the top curtain's next x, from camera x
    float curtainStep = 0.0f;  // 0..3
    float sweepDir = 0.0f;     // 0 while the beams' angle rises, 1 while it falls
    float sideY = 0.0f;        // the side curtain's next y, from camera y
    float sideStep = 0.0f;     // 0..3

private:
    Action AttackOfVariant() const;
    // Four beams from beside the previous position: at `a` from x + `d1` and x + 60 (turned by
    // -6000), at `b` from x - `d1` and x - 60 (turned by +6000).
    void BeamVolley(float d1, int a, int b);
    // Moves the beams' angle by `step` a frame, turning at 6000 and 26768.
    void Sweep(int step);
    void TopCurtain();
    void SideCurtain();
    void ResetCurtains();
    // One dash of Attack4: aim on the first frame, turn toward her until F 60 (when
    // `waitFirst`), then run straight; true once it leaves the view box.
    bool Dash(bool waitFirst);
    // A ring from the box's centre: 100 directions 655 apart after the offset turned by 4000,
    // leaving out those whose index ends in 1 .. `skipUpTo`.
    void Ring(int skipUpTo, int motion, int bulletKind, float bulletSpeed, float change);
};

// Kind 262.
bool RegisterSeventhStageBoss();
