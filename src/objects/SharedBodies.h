#pragma once
// Steps that several object classes share. Each is written once, under the class that owns
// it, as a static body taking the object it runs on; the owner's override calls it, and so
// does any other class that moves or collides the same way.
#include "stage/EnemyObjectBase.h"

// A fuzzball that slides along its heading and shoves the heroine the way it moves; never hit,
// never defeated (its collision and drawing are with the heavy enemies).
class PushKedama : public cEnemyObjectBase {
public:
    PushKedama();
    // One MoveByAngle step and nothing else.
    static void Update(cEnemyObjectBase& o);
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// A small crystal: variant 0 moves along its heading, 1 circles and 2 homes with a step of
// the integer part of `direction`; after 36000 counted frames it is gone (no score). Its hit
// step is shared with the small star: the shot test alone; while it is at 0 HP in variant 0
// every step bursts in sparkles with the crystal's break sound (so a dying one repeats them
// in each frame of its defeat).
class CrystalDia_mini : public cEnemyObjectBase {
public:
    CrystalDia_mini();
    static void Update(cEnemyObjectBase& o);
    static void Collide(cEnemyObjectBase& o);
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// A dark ball that swells while shot and, once large, drags the heroine in. Its hit step is
// shared: the shot test alone (no object collision, no border bounce); a hit restarts
// `timer` with `state` 1 (swelling here, retracting for the ivy).
class DarkBall : public cEnemyObjectBase {
public:
    DarkBall();
    static void Collide(cEnemyObjectBase& o);
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// The sparkle burst of a bursting flower or crystal: `count` effects of kind 33 around
// (prevX, prevY), each at an offset of -30..30 in x and y, with a random size 1..5 and
// angle. Draws per effect, in order: angle, size, y offset, x offset.
void SparkleBurst(const cEnemyObjectBase& o, int count);

constexpr int kMiniCrystalLifeFrames = 36000;
constexpr int kSparkleEffect = 33;
// Sparkles of one bursting flower or crystal.
constexpr int kCrystalSparkles = 7;

// The dark ball's reach: from this radius on it pulls her; it swells to at most the largest.
constexpr int kDarkBallPullRadius = 200;
constexpr int kDarkBallMaxRadius = 250;
constexpr int kDarkBallMinRadius = 30;
