#pragma once
// Small steps that the bosses, the wave director and the objects share: the frame windows their timed
// attacks test, and the one enemy-bullet call.
#include "stage/CharacterManager.h"
#include "stage/EnemyObjectBase.h"

// Every `step` frames (a frame count that is a multiple of `step`).
inline bool Every(int frame, int step) {
    return frame % step == 0;
}
// From `first` to `last`, both included.
inline bool Within(int frame, int first, int last) {
    return frame >= first && frame <= last;
}
// Every `step` frames from `first` to `last`.
inline bool EveryFrom(int frame, int step, int first, int last) {
    return Within(frame, first, last) && Every(frame, step);
}

// One enemy bullet from (x, y): motion 1 flies straight, 7 adds `change` to the speed a frame.
inline void BossFire(float x, float y, int motion, int bulletKind, float speed, float angle,
                     float change = 0.0f) {
    g_CharacterManager.FireEnemyBullet(x, y, motion, bulletKind, speed, angle, change, 0.0f);
}

// One straight enemy bullet from where the object was drawn last.
inline void FireFrom(const cEnemyObjectBase& o, int bulletKind, float speed, float angle) {
    BossFire(o.prevX, o.prevY, 1, bulletKind, speed, angle);
}
