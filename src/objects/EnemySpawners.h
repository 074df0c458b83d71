#pragma once
// Spawners: markers that make other objects at intervals while they are near the view.
// `fparam0` is the kind they make, `fparam1` the interval, `fparam2` a one-time head start,
// `fparam3` the number of children (0 without limit) and `fparam4` the spawner's own form:
// 0 a hidden marker drifting with the forced scroll, 1 a visible target announcing each child,
// any other value a silent, invisible target. The children take the spawner's variant, speed,
// heading, direction and params.
#include <cstdint>

#include "stage/EnemyObjectBase.h"

// The frame the four share: the spawn window, the form, the head start, the warning and the
// due test. The class says where its children go.
class cEnemySpawner : public cEnemyObjectBase {
public:
    void Update() override;
    void Draw() override;

    int32_t childrenMade = 0;

protected:
    cEnemySpawner(int kind, int smallGems, int middleGems, float cellX);
    // First frame in the window (the special spawner's anchor).
    virtual void Enter() {}
    virtual void MakeChildren() = 0;
    // Whether the child announcement (effect 38) plays for the visible form.
    bool m_announces = true;

private:
    float m_cellX;
};

// At its own place; a `heading` of exactly 65536 aims each child at the heroine.
class CreateEnemyZone : public cEnemySpawner {
public:
    CreateEnemyZone();

protected:
    void MakeChildren() override;
};

// At a place fixed to the screen: `param6`, `param3` from the view's corner (0: its own x, y).
class CreateEnemyZone_OutScreen : public cEnemySpawner {
public:
    CreateEnemyZone_OutScreen();

protected:
    void MakeChildren() override;
};

// At a random place in a box of half widths `param5`, `param2` about the OutScreen point.
class CreateEnemyZone_Random : public cEnemySpawner {
public:
    CreateEnemyZone_Random();

protected:
    void MakeChildren() override;
};

// In one of ten formations (`param6`) about an anchor set on its first frame in the window.
class CreateEnemyZone_Special : public cEnemySpawner {
public:
    CreateEnemyZone_Special();

    float anchorX = 0.0f, anchorY = 0.0f;

protected:
    void Enter() override;
    void MakeChildren() override;
};

bool RegisterEnemySpawners();
