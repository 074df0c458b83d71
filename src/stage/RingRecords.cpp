/*
 * Small member bodies for bullets and effects. The enemy bullet constructor sets up its body and
 * flags, and the effect object resets itself to a default-built value. The player bullet helpers
 * place a shot and build its square hit box, or move it without touching the box. The wall-hit and
 * deflect helpers spawn effects at the shot from the shared random stream, and a wall hit ends
 * with Retire, which clears the shot's type, level, turn, move count and active flag.
 */
#include <cmath>

#include "engine/math/Angle.h"
#include "engine/math/Random.h"
#include "stage/CharacterManager.h"
#include "stage/EffectObject.h"
#include "stage/EnemyBody.h"
#include "stage/EnemyBullet.h"
#include "stage/PlayerBullet.h"

EnemyBullet::EnemyBullet() {
    // Sets the body through the shared helper without hit areas; the flags are set after it.
    SetBodyWithoutHits(*this, 10, 30, 30, 400, 1.0f, 1000);
    alwaysActive = true;
    spareFlag1 = true;
}

void cEffectObject::Init() {
    *this = cEffectObject{};
}

void cEffectObject::ClampAlpha() {
    if (alpha < 0) alpha = 0;
}

void cPlayerBullet::SetPositionAndBox(const float& newX, const float& newY) {
    // prev and start match the new point, so the shot shows no motion from where it was before.
    // The box is a square 2 * radius on a side.
    prevX = startX = x = newX;
    prevY = startY = y = newY;
    hitTop = y - static_cast<float>(radius);
    hitLeft = x - static_cast<float>(radius);
    hitRight = x + static_cast<float>(radius);
    hitBottom = y + static_cast<float>(radius);
}

void cPlayerBullet::SetPosition(const float& newX, const float& newY) {
    x = newX;
    y = newY;
}

void cPlayerBullet::Retire() {
    type = 0;
    moveCount = 0;
    level = 0;
    turn = 0;
    active = 0;
}

void cPlayerBullet::HitWall() {
    for (int i = 0; i < 2; ++i) {
        // The spread runs from -4000 to 4000 around the shot's angle.
        const int spread = static_cast<int>((GenRand() >> 1) % 8001u) - 4000;
        g_CharacterManager.CreateEffect(x, y + 2.0f, 21, 12.0f, static_cast<float>(angle + spread), 0, 0, 0);
    }
    // Replays depend on the order: the first draw goes to y.
    const int dy = static_cast<int>((GenRand() >> 1) % 31u);
    const int dx = static_cast<int>((GenRand() >> 1) % 31u);
    g_CharacterManager.CreateEffect(x - 15.0f + static_cast<float>(dx), y - 15.0f + static_cast<float>(dy),
                                    63, 0, 0, 0, 0, 0);
    Retire();
}

void cPlayerBullet::SpawnDeflectSparks() {
    for (int i = 0; i < 5; ++i) {
        // 24768..40768 is 32768 ± 8000, so the sparks fly back within 8000 of the reversed
        // heading.
        const int back = 24768 + static_cast<int>((GenRand() >> 1) % 16001u);
        g_CharacterManager.CreateEffect(x + static_cast<float>(radius), y + static_cast<float>(radius) + 2.0f,
                                        21, 12.0f, static_cast<float>(angle + back), 0, 0, 0);
    }
}
