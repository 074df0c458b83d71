#pragma once
// The base of every stage object besides the heroine: enemies, items, blocks, switches,
// spawners, scroll markers, hub panels and (through cBossBase) the bosses. One shared
// record that the stage, the heroine's hit tests, the factory and every subclass read and
// write, and 38 virtual operations in a fixed order.
//
// Objects never keep pointers to each other: they keep the other's serial and look it up
// (CharacterManager::FindMapObjectBySerial), since a finished object is deleted at the end
// of the frame.
//
// Units: positions float world pixels (the centre), angles 16-bit units (65536 a turn,
// clockwise on screen), speeds pixels per frame, time in frames.
#include <cstdint>

// Changes of any object's `solid` or `platform` flag so far. The object passes keep lists of
// the objects that carry these flags and rebuild them when this count has moved.
extern uint32_t g_ObjectFlagChanges;

// A flag the object passes index by: reads as a bool, and every change is counted.
class cPassFlag {
public:
    cPassFlag(bool value = false) : m_value(value) {}
    cPassFlag(const cPassFlag& other) { *this = other.m_value; }
    cPassFlag& operator=(const cPassFlag& other) { return *this = other.m_value; }
    cPassFlag& operator=(bool value) {
        if (value != m_value) {
            m_value = value;
            ++g_ObjectFlagChanges;
        }
        return *this;
    }
    operator bool() const { return m_value; }

private:
    bool m_value = false;
};

class cEnemyObjectBase {
public:
    cEnemyObjectBase();
    virtual ~cEnemyObjectBase();

    // Position, previous and spawn position; rebuilds the hit box.
    virtual void SetPosition(const float& x, const float& y);
    virtual void Reserved2();
    virtual void Reserved3();
    virtual void Tick();
    virtual void Update();
    virtual void KnockBack();
    virtual void MoveX();
    virtual void MoveByAngle();
    virtual void PatrolX(float acceleration);
    virtual void PatrolY(float acceleration);
    virtual void FallAndJump(float jumpSpeed);
    virtual void SineWave();
    virtual void TurnToPlayer(int turnStep);
    virtual void Circle(int angleStep);
    virtual void FrictionAndGravity();
    virtual void Defeat();
    virtual void Dying();
    virtual void MoveByDirection();
    virtual void MoveAlongAngle();
    virtual void FollowScroll();
    virtual void Approach(float targetX, float targetY, float stepSpeed);
    virtual void Reserved22(int value);
    virtual void Collide();
    virtual void BounceOnWall();
    virtual void HitByPlayerShots();
    virtual float DistanceToPlayer();
    virtual float DxToPlayer();
    virtual float DyToPlayer();
    virtual int AngleToPlayer();
    virtual void CollideWithObjects();
    virtual void LandOn(float limitY);
    virtual void HitCeiling();
    // Hit box from the position and the half sizes. A second call with nothing changed in
    // between changes nothing: the collision walk skips the calls that would repeat one.
    virtual void UpdateHitBox();
    virtual void Damage(float amount);
    // Counts the frame (up to 10000), then draws.
    virtual void DrawFrame();
    virtual void Draw();
    virtual void DrawHpGauge();

    // The spinning stick's first seven trail points come within twice the radius (and the
    // object is not invulnerable).
    bool IsNearStickTrail();
    // A trail point comes within the radius plus the heroine's pick-up reach.
    bool TouchesStickTrail();

    // General fields (work, flag, spareFlag) carry no meaning here; subclasses use them.
    int32_t work0 = 0;
    bool finished = false;  // removed and deleted at the end of the frame
    bool active = false;    // takes part in this frame's passes
    int32_t serial = 0;     // creation number; how objects name each other
    int32_t defeatFrames = 0;
    bool landingBounce = false;
    bool spareFlag0 = false;
    int32_t age = 0;  // passes act from 60 on
    int32_t offScreenFrames = 0;
    int32_t timer = 0;
    int32_t drawFrames = 0;
    int32_t mode = 0;  // the factory's variant
    int32_t subKind = 0;
    int32_t work1 = 0, work2 = 0;
    int32_t radius = 30;
    int32_t halfWidth = 30;
    int32_t halfHeight = 30;
    int32_t kind = 0;  // as the class knows itself, not the factory's kind argument
    float hp = 1.0f;
    float maxHp = 1.0f;
    int32_t angle = 0;
    float heading = 0.0f;    // p2
    float direction = 0.0f;  // p3: numpad direction 0, 2, 4, 6, 8
    int32_t param0 = 0, param1 = 0, param2 = 0, param3 = 0, param4 = 0, param5 = 0, param6 = 0;
    int32_t work3 = 0, work4 = 0, work5 = 0, work6 = 0;
    float fparam0 = 0.0f, fparam1 = 0.0f, fparam2 = 0.0f, fparam3 = 0.0f, fparam4 = 0.0f;
    int32_t dropSmallGems = 0;
    int32_t dropMiddleGems = 0;
    int32_t dropLargeGems = 0;
    int32_t dropLifeUps = 0;
    int32_t dropTensionUps = 0;
    int32_t dropOneUps = 0;
    int32_t score = 1000;
    int32_t bonusScore = 0;
    bool strongHit = false;
    int32_t moveAngle = 0;
    float x = 0.0f, y = 0.0f;
    float prevX = 0.0f, prevY = 0.0f;
    float work7 = 0.0f, work8 = 0.0f;
    float spawnX = 0.0f, spawnY = 0.0f;
    int32_t work9 = 0, work10 = 0;
    float speed = 0.0f;  // p1
    float work11 = 0.0f;
    float vy = 0.0f;
    float knockY = 0.0f, knockX = 0.0f;
    float maxFallSpeed = 12.0f;
    float gravity = 0.5f;
    bool alwaysActive = false;
    bool spareFlag1 = false;
    int32_t spareInt1280 = 1280;
    float hitTop = 0.0f, hitLeft = 0.0f, hitRight = 0.0f, hitBottom = 0.0f;
    bool stickHittable = false;
    bool flagB = false;
    cPassFlag solid = false;     // others collide with its box
    cPassFlag platform = false;  // others land on its top
    bool flagC = false;
    bool flagD = false;
    bool damageable = false;
    bool shielded = false;
    bool flagE = false;
    bool hitBoxFixed = false;
    bool rotatedHitBox = false;
    bool noObjectCollision = false;
    bool flagF = false;
    bool pendingDamage = false;
    bool flagG = false, flagH = false;
    bool followsScroll = false;
    bool quietDefeat = false;
    bool sideStop = false;
    bool flagI = false;
    bool standing = false;
    bool headBump = false;
    bool turnAtWalls = false;
    bool reverseAtWalls = false;
    bool touching = false;
    float lastShotX = 0.0f, lastShotY = 0.0f;
    bool flagJ = true, flagK = true;
    bool knockByShots = true;
    int32_t work12 = 0, work13 = 0;
    int32_t sparkCount = 1;
    int32_t hitAngle = 0;
    int32_t state = 0;
    int32_t shakeFrames = 0;
    int32_t shakeAmplitude = 0;
    int32_t defeatSoundGroup = 0;  // 0 small, 1 middle, 2 large, 3 boss break
    int32_t gravityUp = 0;
    bool pushedLeft = false, pushedRight = false;
    bool shotHitThisFrame = false;
    bool flagL = false;
    int32_t invulnerableFrames = 0;
    int32_t lastDamage = 0;
    int32_t defeatEffectStyle = 0;
    // The kind the factory was asked for: classes that share a `kind` (the checkpoint and the
    // treasure chest both say 72) are told apart by it.
    int32_t factoryKind = 0;
};

// Scatters the object's small, middle and large gems from (prevX, prevY), each at a random
// heading and speed: the gems of a defeat, also dropped by objects that leave without one.
void DropGems(const cEnemyObjectBase& e);

// True when (px, py) lies in the object's turned hit box, or within reach of its edge.
bool InsideRotatedBox(const cEnemyObjectBase& e, float px, float py, float reach);
