#pragma once
// The world-5 boss (kind 259): a round maw that walls the arena in, raises blocks, and inhales
// the heroine and the blocks toward itself. Its variant picks the attack: 0 walls and closing
// bullet streams, 1 towers and ceilings of blocks it swallows and spits back as bullets,
// 2 columns of enemies from the left, 3 blocks from every side that it captures and carries,
// swelling whenever a shot hits it.
//
// Fields as this boss uses them: `state` marks the walls built (variants 0 and 1) or the
// swelling (variant 3); the creation's p10 and p12 (`fparam0`, `fparam2`, named below) are
// variant 3's swelling timer and spawn side. Both come from the stage file, so they are read
// as floats or through FloatToInt, never cast raw.
#include <cstdint>

#include "bosses/WorldBoss.h"

class Boss_5World : public cWorldBoss {
public:
    static constexpr int kRadius = 50;
    static constexpr int kMaxRadius = 250;

    Boss_5World();
    void Init() override;
    void Draw() override;

    void Intro();
    void Phase0();
    void Phase1();
    void Phase2();
    void Phase3();
    // Pulls the heroine 1 pixel and every placed block 2 pixels toward the boss; a block that
    // reaches it is swallowed for an aimed bullet (mode 0) or captured (mode 1).
    void Inhale(int inhaleMode);

    int auraAlpha = 0;
    uint8_t auraOn = 0;
    int rowOffset = 0;
    int lowerEdge = 0;
    int walkerOffset = 0;
    int columnOffset = 0;
    int risingEdge = 0;

private:
    // The creation's p10 and p12 as variant 3 keeps them.
    float& SwellTimer() { return fparam0; }  // frames since the last shot hit
    float& SpawnSide() { return fparam2; }

    void Phase1Loop(int f);
    void SpawnFromSide();
    void CarryCaptured();
    void Swell();
};

// Kind 259.
bool RegisterWorld5Boss();
