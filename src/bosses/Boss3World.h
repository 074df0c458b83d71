#pragma once
// The world-3 boss (kind 255) and its mirror (kind 506). The boss rises into a band near the
// view's middle, fights one timed stock with the attack its variant picks (0 sway and fans,
// 1 dashes and snowflakes, 2 a tour of the view's edges with bubbles, 3 riding the right edge
// and throwing mirrors) and leaves through the world-boss frame.
//
// A mirror cannot be hurt: every shot that reaches it is turned into 30 % of its power as
// damage to the boss in the first slot. Variants 0 to 2 make one mirror at a phase's start
// that follows a script of its own; in variant 2 a beam joins it to the boss and burns the
// stick. Variant 3 throws mirrors that fly to the arena's edge and burst into rings.
//
// Fields as these classes use them: `timer` the frame counter of the step (for the mirror,
// counted by the map-object list from its age 60), `moveAngle` the halo's spin, `drawFrames`
// the body's animation count, `state` the thrown mirror's stopped flag, `heading` its flight
// angle, `angle` the dashes' and the beam's direction.
#include <cstdint>

#include "bosses/WorldBoss.h"
#include "stage/EnemyObjectBase.h"

class Boss_3World : public cWorldBoss {
public:
    Boss_3World();
    void Init() override;
    void Draw() override;

    void Intro();
    void Phase0();
    void Phase1();
    void Phase2();
    void Phase3();

    int bubbleCounter = 0;  // variant 2's bubble cycle
    uint8_t glowRising = 1;
    int glowAlpha = 20;
};

class World3Boss_Mirror : public cEnemyObjectBase {
public:
    World3Boss_Mirror();
    void Update() override;
    // Takes the place of the base's step: no shot damage, no walls, no other objects.
    void Collide() override;
    void Draw() override;

    // Variant 2: the midpoint between the mirror and the boss, and their distance (0 until
    // the first measurement, and for good when no boss holds the first slot).
    float beamMidX = 0.0f, beamMidY = 0.0f;
    float beamLength = 0.0f;
    uint8_t glowRising = 1;
    int glowAlpha = 20;

private:
    void ScriptSway();
    void ScriptDash();
    void ScriptTour();
    void ScriptThrown();
    void MeasureBeam();
    void BeamTest();
};

// Kinds 255 and 506.
bool RegisterWorld3Boss();
