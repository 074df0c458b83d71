#pragma once
// Clouds, ice bullets and snowflakes: soft enemies that the stick does not strike. Her stick's
// trail and her shots wear them down and fade them; at 0 HP the base rules defeat them.
//
// A cloud drifts along its heading and breathes (`param4` swells and shrinks its sprite); its
// shape follows `mode` (0 wide, 1 and 2 round). Its alpha lives in `direction` for the plain
// and the draw-only cloud and in `fparam0` for the thunder and ice clouds, whose `direction`
// is the thunder cloud's shot interval and the ice cloud's aimed heading. `param6` is the fire
// mode (0 straight down, 1 aimed).
#include <cstdint>

#include "stage/EnemyObjectBase.h"

class cCloud : public cEnemyObjectBase {
public:
    // The breathing sprite of the cloud's row of the world-1 sheet, at its alpha.
    void Draw() override;

    uint8_t breathingUp = 0;

protected:
    cCloud(int kind, float hp, int score, int halfSize, float sheetRow, float cEnemyObjectBase::*alpha,
           float trailFade, float shotFade, float sparkTint);
    float& Alpha() { return this->*m_alpha; }
    // The move, full opacity while unhurt, breathing.
    void Drift();
    // Half sizes by `mode`, for the next Update's box.
    void SetShape();
    // Shape, then the trail (5 HP and a moment's invulnerability) and the shots.
    void CollideAsCloud();

private:
    float m_sheetRow;
    float cEnemyObjectBase::*m_alpha;
    float m_trailFade, m_shotFade, m_sparkTint;
};

class NormalCloud : public cCloud {
public:
    NormalCloud();
    void Update() override;
    void Collide() override;

protected:
    NormalCloud(int kind, int score);
};

// Scenery that bosses leave: it drifts, waits 120 counts of `timer` and fades out; the stick
// and shots pass through it.
class NormalCloud_DrawOnly : public NormalCloud {
public:
    NormalCloud_DrawOnly();
    void Update() override;
    void Collide() override;
};

// Every `direction` frames (120 when that is 0 or rounds to 0) a warning flash and, 10 frames
// later, lightning; only while it is in the play view.
class ThunderCloud : public cCloud {
public:
    ThunderCloud();
    void Update() override;
    void Collide() override;
};

// Every `fparam1` frames (120 when 0) a warning and an ice bullet, wherever it is.
class IceCloud : public cCloud {
public:
    IceCloud();
    void Update() override;
    void Collide() override;
};

// A block of ice: `mode` 0 falls faster and faster, 1 flies straight. An ordinary enemy for
// the stick and the default collision; one that lands stays until it is struck.
class IceBullet : public cEnemyObjectBase {
public:
    IceBullet();
    void Update() override;
    void Draw() override;
};

// A spinning flake (`mode` 0). Shots that hit it, at most once per 100 counts of `timer` and
// only 30 counts after the last reset, chip off a splinter (`mode` 1, kind 116) that lives 200
// counts and fades. `mode` 10 is a short-lived flake that bosses scatter. Its alpha lives in
// `direction`; `state` 1 locks the splinters.
class SnowFrake : public cEnemyObjectBase {
public:
    SnowFrake();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// Kinds 100-108, 115, 116, 421 and 422.
bool RegisterCloudKinds();
