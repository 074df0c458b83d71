#pragma once
// One shot or laser segment of the heroine: a record of the player-shot ring.
#include <cstdint>

class cPlayerBullet {
public:
    cPlayerBullet() = default;
    virtual ~cPlayerBullet() = default;

    // Position, previous and start position; hit box = position ± radius.
    virtual void SetPositionAndBox(const float& x, const float& y);
    virtual void SetPosition(const float& x, const float& y);

    // Queues the shot's sprites.
    void Draw();
    // The shot ends against a wall or solid object.
    void HitWall();
    // Sparks thrown back by a shield; the caller retires the shot.
    void SpawnDeflectSparks();
    // Back to a free record: type, moveCount, level, turn 0 and inactive.
    void Retire();

    int type = 0;  // 9 and 10 turn, 11 ends early
    int moveCount = 0;
    int animCount = 0;
    uint8_t active = 0;
    float prevX = 0.0f, prevY = 0.0f;
    float x = 0.0f, y = 0.0f;
    float startX = 0.0f, startY = 0.0f;
    float power = 1.0f;
    uint8_t strong = 0;  // a laser segment
    float speed = 0.0f;
    int angle = 0;
    int turn = 0;
    int level = 0;  // the look: 0 ball, 1..3 laser, 4, 8 other balls, 13..15 wide laser
    int alpha = 255;
    int spin = 0;
    int radius = 15;
    float hitTop = 0.0f, hitLeft = 0.0f, hitRight = 0.0f, hitBottom = 0.0f;
};
