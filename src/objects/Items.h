#pragma once
// What the heroine collects with her stick: gems (`mode` 0 small, 1 middle, 2 large), a life, a
// tension boost and an extra life. An item has no Update: it slides and is steered inside its
// collision step, where it is also picked up once a point of the stick's trail touches it.
// For its first 30 counts of `timer` it only slides (a gem also brakes); after that it homes in
// on her within its reach and brakes outside it.
//
// Gems come from the gem ring (the records are this class, RegisterJemRecords) or are placed
// as kind 17; a taken ring gem goes back to its ring, a taken placed gem is gone.
#include "stage/EnemyObjectBase.h"

class Jem : public cEnemyObjectBase {
public:
    Jem();
    void Collide() override;
    void Draw() override;
    // The reward of `mode`: counts, flash, chime, score by the level, sparkles; then the gem
    // is spent.
    void PickUp();
};

// One HP back.
class LifeUP : public cEnemyObjectBase {
public:
    LifeUP();
    void Collide() override;
    void Draw() override;
};

// Tension toward the slot's MAX by `mode` (0, 1, 2: up to 10, 15, 20).
class TensionUP : public cEnemyObjectBase {
public:
    TensionUP();
    void Collide() override;
    void Draw() override;
};

// One more life. It has no constructor of its own: the factory sets its size and flags.
class OneUP : public cEnemyObjectBase {
public:
    void Collide() override;
    void Draw() override;
};

// Kinds 14/431 TensionUP, 15 OneUP, 16/430 LifeUP, 17 Jem.
bool RegisterItemKinds();
// Makes the gem ring's records gems; a ring already built is rebuilt.
void RegisterJemRecords();
