#pragma once
// The behaviour of every enemy shot: the records of the bullet ring are made of this class
// (RegisterEnemyBulletRecords installs it before the ring is built). A record moves by its
// motion mode, stops at solid objects and chips once it has left its muzzle, expires after
// its lifetime and draws a glow under a body picked by its appearance kind (`subKind`).
#include "stage/DrawLayers.h"
#include "stage/EnemyBullet.h"

struct stBulletSprite;

// Manhattan travel below which a bullet passes through walls, so turrets may fire from
// inside blocks.
constexpr float kEnemyBulletFreeTravel = 60.0f;

class EnemyBulletObject : public EnemyBullet {
public:
    EnemyBulletObject();

    // A bullet never uses the base's direction move.
    void MoveByDirection() override;
    // The motion step, once a frame while active.
    void Collide() override;
    // The stop test against solid objects and solid chips.
    void CollideWithObjects() override;
    void Draw() override;

    void Retire();

private:
    void Burst();
    void StepPulse(int step, int low, int high, bool clampHigh);
    bool PickRoundLook(stBulletSprite& glow, stBulletSprite& sprite);
    bool PickLargeLook(stBulletSprite& glow, bool& hasGlow, stBulletSprite& sprite);
};

// Installs the class as the maker of the bullet ring's records; a ring already built is
// rebuilt with 600 fresh records.
void RegisterEnemyBulletRecords();
