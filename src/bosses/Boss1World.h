#pragma once
// The world-1 boss (kind 251): a cloud-riding body of four parts with six satellites that
// wheel round it. It slides in from the right, fights one timed stock with the attack its
// variant picks (0 sway and volleys, 1 charges and satellite shots, 2 ice-cloud waves,
// 3 a climbing column of clouds) and leaves through the world-boss frame.
//
// Fields as this boss uses them: `subKind` the pose (0 idle, 1 attacking, 2 gone),
// `moveAngle` the satellites' spin, `angle` the phases' sway or swing, `state` the charge
// step; the creation's p10, p11 and p12 (`fparam0`..`fparam2`, named below) the swing
// direction, the cloud column's height and the next satellite to fire.
#include "bosses/WorldBoss.h"

class Boss_1World : public cWorldBoss {
public:
    static constexpr int kSatellites = 6;

    Boss_1World();
    void Init() override;
    void Draw() override;

    void Intro();
    void Phase0();
    void Phase1();
    void Phase2();
    void Phase3();

    int chargeCount = 0;
    int partFrame = 0;
    int bobOffset = 0;
    int aimAngle = 0;
    // Offsets from the drawn position; the draw moves them (the phases fire from them).
    float satelliteX[kSatellites] = {};
    float satelliteY[kSatellites] = {};

private:
    // The creation's p10..p12 as this boss keeps them.
    float& SwingsUp() { return fparam0; }  // 0 while the swing goes down
    float& ColumnHeight() { return fparam1; }
    float& NextSatellite() { return fparam2; }

    void Vanish();
    void Satellites();
    void DrawBody(float sx, float sy);
    void DrawParts(float sx, float sy);
    void DrawSatellites(float sx, float sy);
};

// Kind 251.
bool RegisterWorld1Boss();
