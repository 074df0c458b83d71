#pragma once
// The shot test, spark fans and smash effects that ordinary objects, bosses and the heroine's
// stick share.
#include "stage/EnemyObjectBase.h"
#include "stage/PlayerBullet.h"

// The shot touches the object: a box (strict edges, widened by the shot's radius), a turned
// box, or else a circle around the previous position.
bool ShotHits(const cEnemyObjectBase& e, const cPlayerBullet& shot);
// `count` effects whose speed is base + rand % speedSpan and whose angle is
// angleBase + rand % angleSpan; the angle is drawn first. `fourth` is the effects' fourth float
// (the tint of the soft enemies' puffs).
void Sparks(int count, float x, float y, int kind, int base, int speedSpan, int angleBase, int angleSpan,
            float fourth = 0.0f);

// The break-up of an object at (x, y): six pieces of debris flung at random and one burst the
// size of half its radius. A defeat starts with it; crystals also break up this way when shot.
void ScatterBreakUp(const cEnemyObjectBase& e);

// The camera shakes for `frames` frames unless a shake is already running.
void ShakeCamera(int frames, float strength);
// The debris of a smashed chip or object: rubble and chips fly from the smashed point toward
// (towardX, towardY), sparks from (sparkX, sparkY) the same way. Draws per effect: the angle,
// then the speed.
void SmashDebris(float smashedX, float smashedY, float towardX, float towardY, float sparkX, float sparkY);
