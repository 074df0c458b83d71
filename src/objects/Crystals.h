#pragma once
// Spinning crystals. `mode` picks the behaviour and the colour (mode mod 3): 0 drifts along its
// heading, 1 aims at the heroine until first hurt and then flies along that aim, 2 homes in
// (star; each hit stuns it for two seconds) or answers shots with small diamonds (diamond,
// at most one every 8 frames; `direction` is the cooldown). Destroyed in mode 0 with `param4`
// 0 they burst into five small stars or four small diamonds. `state` 1 marks the destruction
// effects as made; `fparam0` 1 marks a charging mode-1 crystal. Every crystal leaves without
// score after 36000 counts of `timer`.
//
// The small diamond (kind 426) is with the shared bodies (objects/SharedBodies.h); its
// constructor and drawing are here.
#include "stage/EnemyObjectBase.h"

class CrystalStar : public cEnemyObjectBase {
public:
    CrystalStar();
    // The star's spinning sprite, 80 px: also the invincible star's.
    static void Draw(cEnemyObjectBase& o);
    void Update() override;
    void Collide() override;
    void Draw() override;
};

class CrystalDia : public cEnemyObjectBase {
public:
    CrystalDia();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

class CrystalStar_mini : public cEnemyObjectBase {
public:
    CrystalStar_mini();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// An indestructible star that bounces inside the view: its first Update turns `heading` and
// `speed` into a velocity (`speed` across, `vy` down) and `state` 1.
class CrystalStar_Muteki : public cEnemyObjectBase {
public:
    CrystalStar_Muteki();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// Kinds 150-152, 170-172 and 425-427.
bool RegisterCrystalKinds();
