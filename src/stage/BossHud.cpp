// The boss HUD on the right-hand panel: the HP gauge growing up from the screen's bottom,
// one icon per stock left, the panel, the stock's seconds left and its score value.
#include <cstdio>

#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Convert.h"
#include "engine/resources/FontSprite.h"
#include "stage/BossBase.h"
#include "stage/DrawLayers.h"

namespace {
constexpr uint32_t kLowHpColour = 0xFFFF501Eu;
constexpr int kGaugeHeight = 720;
constexpr int kTextLength = 32;

void Sprite(const stDrawRect& source, const stDrawRect& destination, uint32_t colour = kOpaqueWhite) {
    EnqueueDrawCommand(GetImageGroup(kHudImageGroup), source, destination, kHudDepth, 0, 0.5f, 0.5f, colour,
                       0);
}

void Number(int value, int x, int y) {
    char narrow[kTextLength];
    std::snprintf(narrow, sizeof narrow, "%d", value);
    char16_t text[kTextLength] = {};
    for (int i = 0; i < kTextLength - 1 && narrow[i]; ++i) text[i] = static_cast<char16_t>(narrow[i]);
    Velmora::DrawFontText(0, text, x, y, kHudDepth, kOpaqueWhite);
}

// The fill's height: a share of 720 for max HP above 0 (nothing otherwise), never negative
// and never above the gauge.
int GaugeFill(float hp, float maxHp) {
    if (!(maxHp > 0.0f)) return 0;
    const int h = FloatToInt(hp / maxHp * static_cast<float>(kGaugeHeight));
    if (h < 0) return 0;
    return h > kGaugeHeight ? kGaugeHeight : h;
}
}  // namespace

void cBossBase::DrawHud() {
    if (!invincible) {
        Sprite({721, 0, 201, 722}, {865, 0, 201, 722});
        const int h = GaugeFill(hp, maxHp);
        const float top = static_cast<float>(kGaugeHeight - h);
        const float height = static_cast<float>(h);
        Sprite({922, top, 74, height}, {989, top, 74, height},
               hp <= maxHp * 0.25f ? kLowHpColour : kOpaqueWhite);
        for (int i = 1; i <= stockCount; ++i)
            Sprite({266, 0, 26, 28}, {static_cast<float>(994 - 30 * i), 655, 26, 28});
    }
    Sprite({267, 672, 176, 57}, {825, 0, 176, 57});
    Number(stockTimer / 60, 945, 30);
    Number(scoreValue, 885, 7);
}
