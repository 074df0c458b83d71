#pragma once
// The heroine: one object for the whole run. Objects read her settled position, body box
// and stick points directly from g_Player.
#include <cstdint>

constexpr int kStickPointCount = 10;
constexpr int kPlayerHistoryCount = 4;

class cPlayer {
public:
    cPlayer();
    virtual ~cPlayer() = default;

    // Places her: position and settled position, body box and history; the stick points
    // are marked missing until the next rebuild.
    virtual void SetPosition(const int& x, const int& y);

    // One random voice line of a situation (0..10); nothing while an event voice speaks.
    void PlayVoice(int situation);

    int laserDrainCount = 0;
    uint8_t goalReached = 0;
    float posX = 200.0f, posY = 80.0f;
    float settledX = 200.0f, settledY = 80.0f;
    float checkpointX = 200.0f, checkpointY = 80.0f;
    float historyX[kPlayerHistoryCount] = {};
    float historyY[kPlayerHistoryCount] = {};
    float stickPointX[kStickPointCount] = {};  // -100 marks a missing point
    float stickPointY[kStickPointCount] = {};
    int stickDrawWidth = 80, stickDrawHeight = 80;
    int speedFieldEffect = 0;
    int stickAlpha = 0;
    int stickReach = 90;
    int baseStickReach = 90;
    int hpReachBonus = 0;
    int baseMaxHp = 3;
    int hp = 3;
    int hpIconKind[kStickPointCount] = {};
    float defaultMoveSpeed = 7.0f;
    float pushSpeedDefault = 3.0f;
    float pushSpeed = 3.0f;
    float velX = 0.0f, velY = 0.0f;
    int stickAngle = 0;  // kept within -65535 .. 65535
    int defaultTurnSpeed = 700;
    int stickTurnDelta = 0;
    int weaponMode = 0;  // 0 and 2 laser, 1 and 3 shot
    int frameCount = 0;
    int animFrame = 0;
    int pose = 0;
    int prevPose = 0;
    int chargeCount = 0;
    int springTimer = 0;
    int specialTimer = 0;
    uint8_t hurt = 0;
    int hurtInvincibleFrames = 100;
    int invincibleTimer = 0;
    uint8_t wallSideContact = 0, pushedOutLeft = 0, pushedOutRight = 0;
    uint8_t specialActive = 0;
    uint8_t crushed = 0;
    float hitBoxTop = 72.0f, hitBoxLeft = 180.0f, hitBoxRight = 220.0f, hitBoxBottom = 88.0f;
    int halfWidth = 20, halfHeight = 8;
    int baseHalfWidth = 20, baseHalfHeight = 8;
    int pickupReach = 11;
    // She stands on a floor this frame (set by her collision step).
    uint8_t onFloor = 0;
    // Frames the talking face still shows after a voice line.
    int talkingFaceTimer = 0;
};

extern cPlayer g_Player;
