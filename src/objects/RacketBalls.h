#pragma once
// Large balls the heroine strikes with her stick like a racket. A waiting ball (`state` 0)
// slides along its heading; the first touch of the stick launches it at speed 9 (`state` 1),
// after which it smashes visible chips and vulnerable objects it overlaps, hurts a fighting
// boss and is gone once 300 pixels outside the view. The placed ball leaves along the normal
// of the stick face it touched; the boss's ball follows her swing and is used up by the first
// object it smashes.
#include "stage/EnemyObjectBase.h"

class RacketBall : public cEnemyObjectBase {
public:
    RacketBall();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

class RacketBall_4W : public cEnemyObjectBase {
public:
    RacketBall_4W();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// The stick as a rectangle about her settled point (sx, sy), `reach` each way along the stick
// and `halfHeight` across, turned by `stickAngle`; the ball point brought into its frame
// (lx, ly) and the nearest point of the rectangle to it (cx, cy).
struct stStickContact {
    bool touched = false;
    float lx = 0.0f, ly = 0.0f;
    float cx = 0.0f, cy = 0.0f;
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};

// Any stick angle (-65535 .. 65535 and beyond) reads the sine table inside its bounds.
stStickContact StickContact(float ballX, float ballY, float radius, float sx, float sy, int stickAngle,
                            int reach, int halfHeight);
// The placed ball's launch heading: the outward normal of the face it touched.
int RacketBounceHeading(const stStickContact& c, int stickAngle);
// The boss's ball's launch heading from her movement reversed (mx, my) = settled - position.
int RacketSwingHeading(const stStickContact& c, int stickAngle, float mx, float my);

bool RegisterRacketBalls();
