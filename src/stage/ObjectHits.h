#pragma once
// The shot test and spark fans that ordinary objects and bosses share.
#include "stage/EnemyObjectBase.h"
#include "stage/PlayerBullet.h"

// The shot touches the object: a box (strict edges, widened by the shot's radius), a turned
// box, or else a circle around the previous position.
bool ShotHits(const cEnemyObjectBase& e, const cPlayerBullet& shot);
// `count` effects whose speed is base + rand % speedSpan and whose angle is
// angleBase + rand % angleSpan; the angle is drawn first.
void Sparks(int count, float x, float y, int kind, int base, int speedSpan, int angleBase, int angleSpan);
