// Default hits, damage, defeat and HP gauge of stage objects.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/draw/DrawQueue.h"
#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "engine/math/Random.h"
#include "engine/sound/SoundHandles.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/DrawLayers.h"
#include "stage/EnemyObjectBase.h"
#include "stage/ObjectHits.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageGauges.h"
#include "stage/StageStatus.h"

namespace {
// Both stick-trail tests walk this many of the heroine's stick points, from index 0 up.
constexpr int kStickTrailPoints = 7;
// Defeat calls FinishDefeat once defeatFrames reaches this count, so an object ends its defeat on
// its seventh Defeat call.
constexpr int kDefeatFinalCall = 7;

// Creates one effect at (x, y) with the given kind, speed, angle and p1, and zero for the last two
// effect arguments.
void Effect(float x, float y, int kind, float speed = 0.0f, float angle = 0.0f, float p1 = 0.0f) {
    g_CharacterManager.CreateEffect(x, y, kind, speed, angle, p1, 0.0f, 0.0f);
}

}  // namespace

// Makes `count` effects of one kind at (x, y), each at angleBase plus a random offset below
// angleSpan and a speed of base plus a random offset below speedSpan. With angleSpan 65537 the
// angles cover a whole turn; Sparks(20, ..., 8, 8, 0, 65537) gives speeds 8 to 15.
void Sparks(int count, float x, float y, int kind, int base, int speedSpan, int angleBase, int angleSpan,
            float fourth) {
    for (int i = 0; i < count; ++i) {
        const int angle = angleBase + HalfRand() % angleSpan;
        const int speed = base + HalfRand() % speedSpan;
        g_CharacterManager.CreateEffect(x, y, kind, ToFloat(speed), ToFloat(angle), 0.0f, fourth, 0.0f);
    }
}

// A fixed, unturned box is tested against the square around the shot; an unturned object otherwise
// uses a circle test from its previous centre; a turned box goes to InsideRotatedBox with the shot
// radius as reach.
bool ShotHits(const cEnemyObjectBase& e, const cPlayerBullet& shot) {
    const float r = ToFloat(shot.radius);
    if (e.hitBoxFixed && !e.rotatedHitBox) {
        return shot.x + r > e.hitLeft && shot.x - r < e.hitRight && shot.y + r > e.hitTop &&
               shot.y - r < e.hitBottom;
    }
    const float dx = shot.x - e.prevX;
    const float dy = shot.y - e.prevY;
    if (!e.rotatedHitBox) return std::sqrt(dx * dx + dy * dy) <= r + ToFloat(e.radius);
    return InsideRotatedBox(e, shot.x, shot.y, r);
}

namespace {

// Tension gained by an ordinary defeat, by stick style and the object's toughness.
float DefeatTension(int stickStyle, float maxHp) {
    // maxHp picks the column: 3 or less is 0, up to 50 is 1, up to 150 is 2, above is 3. maxHp 40
    // with stick style 1 gives 0.8 tension.
    const int column = maxHp <= 3.0f ? 0 : maxHp <= 50.0f ? 1 : maxHp <= 150.0f ? 2 : 3;
    static const float kStyle1[4] = {0.5f, 0.8f, 1.5f, 5.0f};
    static const float kStyle3[4] = {0.1f, 0.3f, 0.5f, 1.0f};
    static const float kOther[4] = {0.3f, 0.5f, 1.0f, 3.0f};
    if (stickStyle == 1) return kStyle1[column];
    if (stickStyle == 3) return kStyle3[column];
    return kOther[column];
}

// Adds more gems the more there are: 2 stays 2, 4 becomes 5, 7 becomes 9, 12 becomes 15.
int GemBonusForStyle2(int gems) {
    if (gems >= 10) return gems + 3;
    if (gems >= 6) return gems + 2;
    if (gems >= 3) return gems + 1;
    return gems;
}

// A double product truncated into an int, saturating instead of overflowing.
int64_t TruncatePoints(double points) {
    // Zero, negative and NaN products all give 0 points; 9.0e18 lies below INT64_MAX, so the cast
    // below stays in range.
    if (!(points > 0.0)) return 0;
    if (points >= 9.0e18) return INT64_MAX;
    return static_cast<int64_t>(points);
}

// Clamps to the int range for the HUD popup, which takes an int.
int SaturateToInt(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

// Only group 0 is limited through PlaySeLimited; a group outside 0 to 3 plays no sound.
void PlayDefeatSound(int group) {
    switch (group) {
        case 0:
            PlaySeLimited(g_SeEnemydead_s, 8, 5);
            break;
        case 1:
            PlaySe(g_SeEnemydead_m);
            break;
        case 2:
            PlaySe(g_SeEnemydead_l);
            break;
        case 3:
            PlaySe(g_SeCrystalbreak);
            break;
        default:
            break;
    }
}
// The last call of the defeat: sound, score, tension, gems and drops.
void FinishDefeat(cEnemyObjectBase& e) {
    PlayDefeatSound(e.defeatSoundGroup);
    const int stickStyle = CurrentStickStyle();
    // Level 1 and rank 1 give factors of 1; level 11 gives 1.1 and rank 3 gives 1.4.
    const double levelFactor = 1.0 + (g_StageStatus.level - 1) * 0.01;
    const double rankFactor = 1.0 + (g_StageStatus.rank - 1) * 0.2;
    // A defeat by a strong shot multiplies the score by the tension as well and costs tension
    // instead of giving it.
    if (e.strongHit) {
        if (e.maxHp >= 100.0f) g_StageStatus.hitStop += 5;
        if (e.shakeFrames > 0) {
            g_Camera.shakeAmplitude = ToFloat(e.shakeAmplitude);
            g_Camera.shakeFrames = e.shakeFrames;
        }
        Sparks(20, e.x, e.y, 33, 8, 8, 0, 65537);
        // Score 1000 plus bonus 100 at level 1, rank 1 and tension 2.0: f is 2, 2200 points are
        // added, and the popup shows 1100 with the factor 2.
        const double f = levelFactor * static_cast<double>(g_StageStatus.tension) * rankFactor;
        const int64_t base = static_cast<int64_t>(e.score) + e.bonusScore;
        AddScore(TruncatePoints(static_cast<double>(base) * f));
        PushHudPopup(SaturateToInt(base), static_cast<float>(f));
        if (e.defeatEffectStyle == 0 || e.defeatEffectStyle == 1)
            Effect(e.prevX - 60.0f, e.prevY, 93, g_StageStatus.tension);
        AddTension(stickStyle == 1 ? -0.3f : -0.2f);
        // Gems are doubled first near full tension, then scaled by rank: 10 small gems become 20,
        // and at rank 2 that becomes 2 × 0.6 × 20 = 24.
        if (g_StageStatus.tension >= ToFloat(CurrentMaxTension()) - 1.0f) {
            e.dropSmallGems *= 2;
            e.dropMiddleGems *= 2;
        }
        if (g_StageStatus.rank >= 2) {
            e.dropSmallGems = FloatToInt(g_StageStatus.rank * 0.6 * e.dropSmallGems);
            e.dropMiddleGems = FloatToInt(g_StageStatus.rank * 0.6 * e.dropMiddleGems);
        }
    } else {
        Sparks(10, e.x, e.y, 33, 8, 8, 0, 65537);
        if (e.maxHp >= 100.0f) {
            g_StageStatus.hitStop += 5;
            g_Camera.shakeAmplitude = 6.0f;
            g_Camera.shakeFrames = 8;
        }
        // An ordinary defeat scores by level and rank only, with no tension factor; tension is
        // gained only while the special is not active.
        const int64_t p = TruncatePoints(e.score * levelFactor * rankFactor);
        AddScore(p);
        PushHudPopup(SaturateToInt(p), 0.0f);
        if (!g_Player.specialActive) AddTension(DefeatTension(stickStyle, e.maxHp));
    }
    if (e.defeatEffectStyle == 0) Effect(e.prevX, e.prevY, 71);
    if (e.defeatEffectStyle == 1) Effect(e.prevX, e.prevY, 56);
    // The object is marked for removal before the drops, which still read its fields this frame.
    e.finished = true;
    // The style 2 bonus is applied after any strong-hit scaling, so it works on the already scaled
    // counts.
    if (stickStyle == 2) {
        e.dropSmallGems = GemBonusForStyle2(e.dropSmallGems);
        e.dropMiddleGems = GemBonusForStyle2(e.dropMiddleGems);
    }
    DropGems(e);
    // Each of the life-up, tension-up and one-up counts makes that many objects of the paired
    // factory kind at the previous position, moving at speed 3 in a random heading.
    const int drops[3][2] = {{430, e.dropLifeUps}, {431, e.dropTensionUps}, {15, e.dropOneUps}};
    for (const auto& drop : drops) {
        for (int i = 0; i < drop[1]; ++i) {
            const int heading = HalfRand() % 65537;
            g_CharacterManager.CreateMapObject(e.prevX, e.prevY, drop[0], 0, Moving(3.0f, ToFloat(heading)));
        }
    }
}

}  // namespace

// Gem variant 0, 1 and 2 are the small, middle and large counts.
void DropGems(const cEnemyObjectBase& e) {
    const int gems[3] = {e.dropSmallGems, e.dropMiddleGems, e.dropLargeGems};
    for (int variant = 0; variant < 3; ++variant) {
        for (int i = 0; i < gems[variant]; ++i) {
            const int heading = HalfRand() % 65537;
            // GenRand() % 100000001 divided by 1e8 lies in 0 to 1, so each gem leaves at a speed
            // from 6 to 9.
            const double speed = 6.0 + 3.0 * (GenRand() % 100000001u) / 100000000.0;
            g_CharacterManager.DropJem(e.prevX, e.prevY, variant, static_cast<float>(speed),
                                       ToFloat(heading));
        }
    }
}

// Shots are tested first, then other objects and map chips unless noObjectCollision is set, and
// the map-edge bounce always runs last.
void cEnemyObjectBase::Collide() {
    // A shielded object takes part even when not damageable, so that shots still deflect off it.
    if (hp > 0.0f && (damageable || shielded)) HitByPlayerShots();
    if (!noObjectCollision) CollideWithObjects();
    BounceOnWall();
}

namespace {
// What one shot that hits does to the object and to itself.
void TakeShot(cEnemyObjectBase& e, cPlayerBullet& shot) {
    e.shotHitThisFrame = true;
    e.lastShotX = shot.x;
    e.lastShotY = shot.y;
    e.hitAngle = shot.angle;
    const float sx = shot.x;
    const float sy = shot.y;
    const float power = shot.power;
    // Against a shield the shot is spent with no damage, and strongHit keeps its value.
    if (e.shielded) {
        PlaySeLimited(g_SeEnemybullethit_muteki, 3, 3);
        shot.Retire();
        shot.SpawnDeflectSparks();
        Sparks(e.sparkCount, sx, sy, 91, 5, 2, e.hitAngle + 24768, 16001);
        Sparks(e.sparkCount + 2, sx, sy, 24, 3, 4, 0, 65537);
        Sparks(e.sparkCount, sx, sy, 24, 4, 5, e.hitAngle + 28768, 8001);
    } else {
        // strongHit is read later by Damage for the bonus score and by FinishDefeat for the
        // scoring path; each strong hit also adds 3 to the heroine's laser drain count.
        if (shot.strong) {
            e.strongHit = true;
            g_Player.laserDrainCount += 3;
        } else {
            e.strongHit = false;
        }
        PlaySeLimited(g_SeEnemybullethit_s, 4, 3);
        e.Damage(power);
        shot.SpawnDeflectSparks();
        shot.Retire();
        Effect(sx, sy, 81);
        Sparks(e.sparkCount, sx, sy, 91, 5, 6, e.hitAngle + 24768, 16001);
        Sparks(e.sparkCount + 2, sx, sy, 27, 3, 4, 0, 65537);
        Sparks(e.sparkCount, sx, sy, 24, 5, 9, e.hitAngle - 4000, 8001);
        Sparks(e.sparkCount + 1, sx, sy, 13, 5, 6, e.hitAngle - 4000, 8001);
    }
    // Knock builds up over hits: each hit adds a tenth of the shot's power along its angle.
    if (e.knockByShots) {
        e.knockX += CosAngle(e.hitAngle) * power * 0.1f;
        e.knockY += SinAngle(e.hitAngle) * power * 0.1f;
    }
}
}  // namespace

void cEnemyObjectBase::HitByPlayerShots() {
    shotHitThisFrame = false;
    auto& shots = g_CharacterManager.playerShots;
    cObjectPassIndex& index = g_CharacterManager.passIndex;
    // Inside a pass only the shots near the object are tested, in ring order; after a hit they
    // are asked for again, since the hit may have moved the object or fired a shot.
    size_t from = 0;
    // The loop runs again after every hit and stops when a pass finds no hit or when there is no
    // index.
    for (bool again = true; again;) {
        again = false;
        const std::vector<uint32_t>* near = index.ShotsNear(*this);
        // With no index, each remaining shot is tested in ring order in one scan.
        if (!near) {
            for (size_t i = from; i < shots.size(); ++i) {
                if (shots[i].active && ShotHits(*this, shots[i])) TakeShot(*this, shots[i]);
            }
            return;
        }
        // lower_bound needs the near list sorted ascending; `from` skips the shots up to and
        // including the last one that hit.
        for (auto it = std::lower_bound(near->begin(), near->end(), from); it != near->end(); ++it) {
            cPlayerBullet& shot = shots[*it];
            if (!shot.active || !ShotHits(*this, shot)) continue;
            from = *it + 1;
            TakeShot(*this, shot);
            again = true;
            break;
        }
    }
}

// Distances and the angle run from the previous position to the heroine's settled position.
float cEnemyObjectBase::DistanceToPlayer() {
    const float dx = prevX - g_Player.settledX;
    const float dy = prevY - g_Player.settledY;
    return std::sqrt(dx * dx + dy * dy);
}

float cEnemyObjectBase::DxToPlayer() {
    return std::fabs(prevX - g_Player.settledX);
}

float cEnemyObjectBase::DyToPlayer() {
    return std::fabs(prevY - g_Player.settledY);
}

int cEnemyObjectBase::AngleToPlayer() {
    return Atan2AngleF(g_Player.settledX - prevX, g_Player.settledY - prevY);
}

// Invulnerability blocks the damage and the bonus both. Each strong hit adds score / 50 to the
// bonus, e.g. 20 for score 1000.
void cEnemyObjectBase::Damage(float amount) {
    if (invulnerableFrames > 0) return;
    if (strongHit) bonusScore += score / 50;
    lastDamage = FloatToInt(amount);
    hp -= amount;
}

void ScatterBreakUp(const cEnemyObjectBase& e) {
    for (int i = 0; i < 6; ++i) {
        const int a = HalfRand() % 65537;
        const int s = 5 + HalfRand() % 5;
        Effect(e.x, e.y, 77, ToFloat(s), ToFloat(a));
    }
    Effect(e.x, e.y, 64, ToFloat(e.radius / 2), 0.0f, 10.0f);
}

// Each call counts a defeat frame and moves the object 8 pixels along the last hit angle. The
// first call scatters the break-up unless quietDefeat is set, and the seventh finishes the defeat.
void cEnemyObjectBase::Defeat() {
    defeatFrames += 1;
    stickHittable = false;
    // Through cPassFlag, clearing solid bumps the flag-change count only when the flag was set.
    solid = false;
    if (defeatFrames == 1 && !quietDefeat) ScatterBreakUp(*this);
    if (defeatFrames >= kDefeatFinalCall) FinishDefeat(*this);
    x += CosAngle(hitAngle) * 8.0f;
    y += SinAngle(hitAngle) * 8.0f;
}

bool cEnemyObjectBase::IsNearStickTrail() {
    // Only the spinning stick of the active special counts here.
    if (!g_Player.specialActive) return false;
    const float reach = 2.0f * ToFloat(radius);
    for (int i = 0; i < kStickTrailPoints; ++i) {
        const float dx = g_Player.stickPointX[i] - prevX;
        const float dy = g_Player.stickPointY[i] - prevY;
        if (std::sqrt(dx * dx + dy * dy) <= reach && invulnerableFrames <= 0) return true;
    }
    return false;
}

bool cEnemyObjectBase::TouchesStickTrail() {
    // Unlike IsNearStickTrail, this test ignores the special and invulnerability.
    const float reach = ToFloat(radius) + ToFloat(g_Player.pickupReach);
    for (int i = 0; i < kStickTrailPoints; ++i) {
        const float dx = g_Player.stickPointX[i] - prevX;
        const float dy = g_Player.stickPointY[i] - prevY;
        if (std::sqrt(dx * dx + dy * dy) <= reach) return true;
    }
    return false;
}

void cEnemyObjectBase::DrawFrame() {
    // The frame count holds still during hit stop.
    if (g_StageStatus.hitStop == 0 && drawFrames < 10000) drawFrames += 1;
    // While invulnerable the object is skipped on each frame whose count is a multiple of 3, so it
    // blinks.
    if (invulnerableFrames > 0 && drawFrames % 3 == 0) return;
    Draw();
}

void cEnemyObjectBase::DrawHpGauge() {
    // The source row is 1 above half HP, 6 at half or less, and 11 at a fifth or less.
    stDrawRect source{1.0f, 1.0f, 80.0f, 4.0f};
    if (hp <= 0.2f * maxHp) {
        source.y = 11.0f;
    } else if (hp <= 0.5f * maxHp) {
        source.y = 6.0f;
    }
    float width;
    float left;
    // Tough objects get a bar scaled to 120 pixels (hp 60 of 240 gives 30); others get one pixel
    // per HP point, centred on half their width.
    if (maxHp >= 120.0f) {
        width = ToFloat(FloatToInt(hp / maxHp * 120.0f));
        left = prevX - ToFloat(halfWidth);
    } else {
        width = hp;
        left = prevX - ToFloat(halfWidth / 2);
    }
    if (width < 0.0f) width = 0.0f;
    // The bar is drawn in screen coordinates, 5 pixels above the previous centre.
    const stDrawRect destination{left - g_Camera.scrollX, prevY - 5.0f - g_Camera.scrollY, width, 4.0f};
    EnqueueDrawCommand(GetImageGroup(kCharacterIconImageGroup), source, destination, kEffectDepth, 0, 0.5f,
                       0.5f, 0xFFFFFFFFu, 0);
}

// Turns the point about the previous centre by the object's angle, tests the result against the
// unturned box, then measures its distance to the nearest box point against reach.
bool InsideRotatedBox(const cEnemyObjectBase& e, float px, float py, float reach) {
    const float dx = px - e.prevX;
    const float dy = py - e.prevY;
    const float c = CosAngle(e.angle);
    const float s = SinAngle(e.angle);
    const float tx = e.prevX + dx * c + dy * s;
    const float ty = e.prevY - dx * s + dy * c;
    const float left = e.prevX - ToFloat(e.halfWidth);
    const float top = e.prevY - ToFloat(e.halfHeight);
    const float right = left + 2.0f * ToFloat(e.halfWidth);
    const float bottom = top + 2.0f * ToFloat(e.halfHeight);
    if (left <= tx && tx <= right && top <= ty && ty <= bottom) return true;
    // Clamping the turned point into the box gives the nearest point of the box.
    const float cx = std::fmin(std::fmax(tx, left), right);
    const float cy = std::fmin(std::fmax(ty, top), bottom);
    const float ex = tx - cx;
    const float ey = ty - cy;
    return std::sqrt(ex * ex + ey * ey) <= reach;
}
