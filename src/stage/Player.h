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

    // Movement input, the stick's turn, the special charge and the weapon switch; before Update.
    void Move();
    // Counters, special attack, volleys and laser, applying the velocity, the stick points.
    void Update();
    // After the hit tests: settled position := position, history shifted by one.
    void PushHistory();
    // Harm from the stick's contacts, gimmicks and bosses; ignored while she is protected.
    void Damage(int amount);
    // One HP back (a LifeUP item).
    void RecoverHp();
    // Moving walls: posY := limit + 1 and the box follows. BumpCeiling stops only an upward
    // velocity, PinBelow any.
    void BumpCeiling(float limit);
    void PinBelow(float limit);

    // Per-frame contact flags cleared (and onFloor), push speed restored.
    void BeginHitFrame();
    // Body box from the position, the stick's hit points from the reach.
    void BuildStickHitPoints();
    // The stage frame's stick tests and view clamp (runs ProcessStickHits).
    void UpdateHitsAndBounds();
    // The stick against the fighting boss, the map objects and the map chips; sets onFloor.
    void ProcessStickHits();
    // The stick against enemy bullets.
    void ProcessEnemyBulletContacts();
    // The hub: the stick against the map panels.
    void TouchWorldMapPanels();

    // Queues her draw commands (stick, pieces, aura, blade, wings).
    void Draw();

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
    // She stands on a floor this frame: cleared by BeginHitFrame, set only at the end of
    // ProcessStickHits (after the push-outs her box overlaps the span of a solid visible full
    // chip or a solid object whose top is within 1 px of her bottom, and velY >= 0). The
    // objects' collision pass runs after her hit steps, so Collide reads this frame's value.
    // ResetPlayerForStage and a spring that throws her clear it.
    uint8_t onFloor = 0;
    // Frames the talking face still shows after a voice line.
    int talkingFaceTimer = 0;
};

extern cPlayer g_Player;

// The values of the slot in play (g_SaveData) the heroine reads, each checked: move speed
// (a non-finite value reads as 7.0), turn speed (kept within one turn each way), MAX HP
// (1..10: the HUD icon table holds ten), stick style (0..5, else 0) and MAX tension
// (1..10000).
constexpr int kMaxTensionLimit = 10000;
float SlotMoveSpeed();
int SlotTurnSpeed();
int SlotMaxHp();
int SlotStickStyle();
int SlotMaxTension();

// Start-up: counters cleared, HP := the slot's MAX HP, ten new HUD icon kinds.
void ResetPlayerForRun();
// Stage start and hub entry: her per-stage state cleared, HP refilled, tension 0.
void ResetPlayerForStage();
// The slot's lives += n: 0 or less ends the run (OutOfLives), the count stops at 9999.
void AddLives(int n);

// Distance from P to the segment AB.
float PointSegmentDistance(float px, float py, float ax, float ay, float bx, float by);
// The hit burst at a stick point: twelve rays of effects 62 and 57.
void SpawnRingBurst(float x, float y);

// The phase by which the laser's origin circles; runs on for the whole process.
extern int g_LaserWobbleAngle;
