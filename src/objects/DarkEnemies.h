#pragma once
// Dark enemies: the ball that swells and pulls (declared with the shared bodies, since its
// hit step is shared) and the mist that swallows shots and only the stick dispels.
#include "objects/SharedBodies.h"
#include "stage/EnemyObjectBase.h"

// Drifts along its heading and swallows every shot that reaches it (no damage); a touch of
// the stick's first seven points fades it out over 20 frames, with no score and no drops.
// Its alpha is held in `direction`.
class DarkMist : public cEnemyObjectBase {
public:
    DarkMist();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

void RegisterDarkEnemies();
