/*
 * Draws one stage frame in a fixed order: the wrapped background with its pulsing overlay, tiles
 * and map objects, bullets, gems, any active bosses, effects, the HUD, the heroine, then the layer
 * the stage state adds. Several draw steps also advance state held in globals as they draw: the
 * background's frame counter and pulse, the gauge scroll, popup ages, gem flash counts and the
 * talk banner fades. Some steps also spawn effects from the random generator. The registered reset
 * restores the background record and the gauge scroll.
 */
#include "stage/StageDraw.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/SceneDraw.h"
#include "engine/math/Random.h"
#include "engine/resources/FontSprite.h"
#include "platform/StateReset.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/DrawLayers.h"
#include "stage/Player.h"
#include "stage/StageBoards.h"
#include "stage/StageCallouts.h"
#include "stage/StageGauges.h"
#include "stage/StageStates.h"
#include "stage/StageStatus.h"

stStageBackground g_StageBackground;
// Starts at the band length; each frame the gauge is drawn, DrawTensionHud counts it down and
// wraps it.
int g_GaugeScroll = 200;

namespace {
constexpr uint16_t kTalkBannerDepth = 38762;
// The background picture is a 4096-pixel square; the view it fills is 1280×720.
constexpr int kBackgroundSize = 4096;
constexpr int kParticleInterval = 14;
constexpr int kParticleEffect = 98;
constexpr int kSparkleEffect = 59;
constexpr int kGaugeBand = 200;
constexpr int kPopupLifetime = 120;
constexpr int kMaxHpIcons = 10;
constexpr int kTalkBannerRows = 3;
constexpr int kRefusalX = 400;
constexpr int kRefusalY = 300;
constexpr int kRefusalLine = 40;

// Registered with the state reset, so a fresh start restarts the overlay pulse, the particle timer
// and the gauge scroll.
void ResetStageDraw() {
    g_StageBackground = stStageBackground{};
    g_GaugeScroll = kGaugeBand;
}
REGISTER_STATE_RESET(ResetStageDraw);

// Source and destination share one size, so the piece is drawn unscaled, by default at HUD depth
// in opaque white.
void Sprite(int sheet, float sx, float sy, float w, float h, float dx, float dy, uint16_t depth = kHudDepth,
            uint32_t colour = kOpaqueWhite) {
    EnqueueSprite(sheet, stDrawRect{sx, sy, w, h}, stDrawRect{dx, dy, w, h}, depth, colour);
}

std::u16string Ascii(const char* text) {
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// The value is a long long to match the "%lld" its callers pass, so int arguments widen before
// reaching snprintf.
void NumberText(const char* format, long long value, int x, int y) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    auto& fonts = Velmora::g_FontSprites;
    if (fonts.empty() || !fonts[0]) return;
    fonts[0]->DrawStringWidth(Ascii(buffer).c_str(), x, y, kHudDepth, kOpaqueWhite);
}

void CaptionText(int font, const char16_t* text, int x, int y) {
    Velmora::DrawFontText(font, text, x, y, kHudDepth, kOpaqueWhite);
}

// Outside a save slot every gem count shows 0.
int SlotGems(int kind) {
    return IsSaveSlot(g_CurrentSlot) ? g_SaveData.m_Gems[g_CurrentSlot][kind] : 0;
}
int SlotLives() {
    return g_SaveData.m_Lives[CurrentSlotOrFirst()];
}
// Bought tension scales the gauge: kept within what the gauge's maximum allows.
int SlotExtraTension() {
    if (!IsSaveSlot(g_CurrentSlot)) return 0;
    return std::clamp(g_SaveData.m_MaxTensionBought[g_CurrentSlot], 0, kMaxTensionLimit);
}

// Each piece is drawn twice from the same rectangles: the base picture at background depth, then
// the overlay at its own depth with the alpha that DrawStageBackground pulses.
void BackgroundPiece(float sx, float sy, float w, float h, float dx, float dy) {
    const stDrawRect source{sx, sy, w, h};
    const stDrawRect destination{dx, dy, w, h};
    EnqueueSprite(kBackgroundImageGroup, source, destination, kBackgroundDepth, kOpaqueWhite);
    EnqueueSprite(kBackgroundOverlayImageGroup, source, destination, kBackOverlayDepth,
                  WhiteWithAlphaByte(g_StageBackground.overlayAlpha));
}

// Digit sprites sit side by side on the icon sheet, 19 pixels apart from x 27; w and h only resize
// the drawn copy, as the multiplier's small decimal digit does.
void DigitSprite(int digit, float x, float y, float w = 19.0f, float h = 25.0f) {
    EnqueueSprite(kCharacterIconImageGroup, stDrawRect{27.0f + 19.0f * digit, 22.0f, 19.0f, 25.0f},
                  stDrawRect{x, y, w, h}, kHudDepth, kOpaqueWhite);
}

// Why the run ends at once, and that it goes back to the title.
void DrawStageRefusal() {
    char name[64];
    // The path is rebuilt from the selected world and stage, only to show which file was refused.
    std::snprintf(name, sizeof name, "stage/%d_%d.dsm", g_StageSelect.world, g_StageSelect.stage);
    const std::u16string file = Ascii(name);
    // Any nonzero refusal other than kStageFileRefused shows the missing-start message.
    const char16_t* why = g_StageStatus.stageRefused == kStageFileRefused
                              ? u"ステージファイルを読み込めません"
                              : u"ステージに開始地点がありません";
    BoardCaption(why, kRefusalX, kRefusalY);
    BoardCaption(file.c_str(), kRefusalX, kRefusalY + kRefusalLine);
    BoardCaption(u"タイトルに戻ります", kRefusalX, kRefusalY + 2 * kRefusalLine);
}

// Adds the current state's layer over the scene. Stage clear and the move to the hub both draw the
// result board with the talk drawn after it.
void DrawStateLayers() {
    switch (g_StageStatus.state) {
        case StageStateNum::Pause:
            DrawPauseMenu();
            break;
        case StageStateNum::StageClear:
        case StageStateNum::ToStageSelect:
            DrawStageResult();
            g_StageCallouts.advDraw();
            break;
        case StageStateNum::Talk:
            g_StageCallouts.advDraw();
            break;
        case StageStateNum::Result:
            DrawRankTitle();
            break;
        case StageStateNum::OutOfLives:
            DrawGameOver();
            break;
        case StageStateNum::ToTitle:
            if (g_StageStatus.stageRefused) DrawStageRefusal();
            break;
        default:
            break;
    }
}
}  // namespace

void DrawStageScene() {
    // Drawing the stage also moves effects, counts the background's frames and draws its
    // particles: all of it runs when the clear fails, so a replay does not drift; only the
    // picture is dropped.
    const bool cleared = BeginSceneDraw(0xFF000000u);
    DrawStageBackground();
    DrawTileHitObjects();
    DrawMapObjects(false);
    DrawEnemyBullets();
    DrawPlayerBullets();
    DrawJems();
    // Each boss draws only while active, so both can appear together.
    if (g_CurrentBoss && g_CurrentBoss->active) g_CurrentBoss->Draw();
    if (g_SecondBoss && g_SecondBoss->active) g_SecondBoss->Draw();
    UpdateAndDrawEffects();
    DrawTensionHud();
    g_Player.Draw();
    DrawStateLayers();
    if (cleared) {
        EndSceneDraw();
    } else {
        DropSceneDraw();
    }
}

void DrawStageBackground() {
    stStageBackground& b = g_StageBackground;
    // The overlay alpha moves by one every second frame and bounces between 50 and 200. From 100
    // and rising, it reaches 200 after 200 frames and then falls.
    if (b.frameCounter % 2 == 0) b.overlayAlpha += b.pulseRising ? 1 : -1;
    if (b.overlayAlpha >= 200) b.pulseRising = 0;
    if (b.overlayAlpha <= 50) b.pulseRising = 1;

    // The scroll is folded into the 4096-pixel picture. Example: x 5000 is neither ≥ 6912 nor ≤ 0,
    // then 5000 ≥ 4096 gives 904; x 7000 first drops to 2904 and stops there; x 0 becomes 4096,
    // then 0.
    int x = static_cast<int>(g_Camera.scrollX);
    int y = static_cast<int>(g_Camera.scrollY);
    if (y >= 7472) y -= kBackgroundSize;
    if (y <= 0) y += kBackgroundSize;
    if (x >= 6912) x -= kBackgroundSize;
    if (x <= 0) x += kBackgroundSize;
    if (y >= kBackgroundSize) y -= kBackgroundSize;
    if (x >= kBackgroundSize) x -= kBackgroundSize;
    b.offsetX = x;
    b.offsetY = y;

    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float size = static_cast<float>(kBackgroundSize);
    // A view starting past 2816 (4096 − 1280) runs off the picture's right edge, so the left strip
    // of width x − 2816 fills the rest at 4096 − x. Example: x 3500 draws 596 pixels from 3500,
    // then 684 from 0 at 596.
    if (x > 2816) BackgroundPiece(0.0f, fy, fx - 2816.0f, 720.0f, size - fx, 0.0f);
    BackgroundPiece(fx, fy, 1280.0f, 720.0f, 0.0f, 0.0f);
    // The same wrap downward: 3376 is 4096 − 720, and the top strip fills below 4096 − y.
    if (y > 3376) BackgroundPiece(fx, 0.0f, 1280.0f, fy - 3376.0f, 0.0f, size - fy);
    // When both edges wrap, the picture's top-left corner fills the view's bottom-right.
    if (x > 2816 && y > 3376) BackgroundPiece(0.0f, 0.0f, fx - 2816.0f, fy - 3376.0f, size - fx, size - fy);
    // Maps larger than two pictures still leave an offset past the picture.
    if (y >= kBackgroundSize) {
        BackgroundPiece(x >= kBackgroundSize ? fx - size : fx, fy - size, 1280.0f, 720.0f, 0.0f, 0.0f);
    } else if (x >= kBackgroundSize) {
        BackgroundPiece(fx - size, fy, 1280.0f, 720.0f, 0.0f, 0.0f);
    }

    // The counter advances after drawing. Every 14th frame a particle spawns in the view, 300 to
    // 720 pixels below the scroll and 0 to 1050 across.
    ++b.frameCounter;
    if (b.frameCounter % kParticleInterval == 0) {
        // The y is drawn before the x; swapping them changes which value each takes from the
        // generator.
        const int py = RandRange(static_cast<int>(g_Camera.scrollY + 300.0f),
                                 static_cast<int>(g_Camera.scrollY + 720.0f));
        const int px =
            RandRange(static_cast<int>(g_Camera.scrollX), static_cast<int>(g_Camera.scrollX + 1050.0f));
        g_CharacterManager.SpawnEffectB(static_cast<float>(px), static_cast<float>(py), kParticleEffect, 1.0f,
                                        49152.0f, 0.0f, 0.0f, 0.0f);
    }
}

void DrawTensionHud() {
    DrawHudPanel(false);
    DrawTalkBanner();
    const float tension = g_StageStatus.tension;
    // The negated test also returns for NaN, so only a positive tension shows the readout and
    // gauge.
    if (!(tension > 0.0f)) return;

    // At or above the slot's maximum the readout says MAX!!; below it, tension shows with one
    // decimal.
    if (tension >= static_cast<float>(SlotMaxTension())) {
        CaptionText(1, u"MAX!!", 706, 17);
    } else {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(tension));
        auto& fonts = Velmora::g_FontSprites;
        if (!fonts.empty() && fonts[0])
            fonts[0]->DrawStringWidth(Ascii(buffer).c_str(), 706, 17, kHudDepth, kOpaqueWhite);
    }
    Sprite(kHudImageGroup, 267, 555, 94, 56, 600, 2);

    // Decremented before use: from the reset value 200 it runs 199 down to 1, then returns to 200.
    if (--g_GaugeScroll <= 0) g_GaugeScroll = kGaugeBand;
    const int s = g_GaugeScroll;
    const int extra = SlotExtraTension();
    // The full 200-pixel bar stands for extra + 30 tension. Example: extra 10 and tension 20 give
    // w = 20 / 40 × 200 = 100; the sheet row switches at 20 (scale / 2) and again at 35 (extra +
    // 25).
    const int scale = extra + 30;
    const int w = static_cast<int>(tension / static_cast<float>(scale) * static_cast<float>(kGaugeBand));
    int row = 612;
    if (tension >= static_cast<float>(scale / 2)) row = 622;
    if (tension >= static_cast<float>(extra + 25)) row = 632;
    const float fs = static_cast<float>(s);
    const float fw = static_cast<float>(w);
    const float fr = static_cast<float>(row);
    // The source starts s pixels into the band, so the bar's texture shifts one pixel each frame
    // while its length stays w.
    EnqueueSprite(kHudImageGroup, stDrawRect{267.0f + fs, fr, fw, 9.0f}, stDrawRect{600.0f, 47.0f, fw, 9.0f},
                  kHudDepth, kOpaqueWhite);
    // The band on the sheet is 200 pixels long; the rest of a scrolled bar starts it again.
    if (s + w > kGaugeBand) {
        const float rest = static_cast<float>(s + w - kGaugeBand);
        // The remainder is drawn at 800 − s, which is 600 + (200 − s), where the first piece
        // reaches the band's end.
        EnqueueSprite(kHudImageGroup, stDrawRect{267.0f, fr, rest, 9.0f},
                      stDrawRect{800.0f - fs, 47.0f, rest, 9.0f}, kHudDepth, kOpaqueWhite);
    }
}

// The panel, a low-health overlay at hp 1 or less, and the portrait are drawn first. Then come the
// face and hp icons chosen by the clamped hp, the captions, the scores and the slot's gems and
// lives.
void DrawHudPanel(bool inHub) {
    const stStageStatus& st = g_StageStatus;
    Sprite(kHudImageGroup, 0, 0, 265, 720, 1015, 0);
    const int rawHp = g_Player.hp;
    if (rawHp <= 1) Sprite(kHudImageGroup, 0, 946, 1280, 720, 0, 0);
    Sprite(kPortraitImageGroup, 808, 240, 216, 272, 1082, 449);

    // hp is clamped to 0…10. The face x is 200 from 5 up, otherwise 870 − 134 × hp (hp 2 → 602),
    // and 736 at 0, the same as at hp 1.
    const int hp = rawHp < 0 ? 0 : (rawHp > kMaxHpIcons ? kMaxHpIcons : rawHp);
    float faceX = 736.0f;
    if (hp >= 5) {
        faceX = 200.0f;
    } else if (hp >= 1) {
        faceX = 870.0f - 134.0f * hp;
    }
    Sprite(kPortraitImageGroup, faceX, 0, 134, 236, 1144, 428);
    if (hp == 1) {
        Sprite(kPortraitImageGroup, 200, 236, 46, 53, 1086, 616);
    } else if (hp >= 2) {
        for (int i = 0; i < hp; ++i) {
            // The bottom icon is always kind 0; the others take the player's per-icon kind, with
            // anything outside 0…4 shown as kind 0. The icons stack upward 23 pixels apart.
            int k = i == 0 ? 0 : g_Player.hpIconKind[i];
            if (k < 0 || k > 4) k = 0;
            Sprite(kPortraitImageGroup, 246.0f + 46.0f * k, 236, 46, 53, 1086, 616.0f - 23.0f * i);
        }
    }

    // Worlds above 9 show no caption here.
    if (g_StageSelect.world <= 9) {
        if (!inHub) {
            NumberText("%lld", st.level, 1087, 38);
            // Rank appears only above 1.
            if (st.rank > 1) {
                CaptionText(1, u"Rank", 1157, 38);
                NumberText("%lld", st.rank, 1237, 38);
            }
        } else if (g_StageSelect.touchedStagePanel) {
            NumberText("%lld", g_StageSelect.stage, 1107, 38);
        } else if (g_StageSelect.touchedWorldPanel) {
            CaptionText(1, u"ワールドセレクト", 1107, 38);
        } else if (g_StageSelect.touchedShopPanel) {
            CaptionText(1, u"おみせ", 1107, 38);
        } else if (g_StageSelect.touchedCustomPanel) {
            CaptionText(1, u"カスタム", 1107, 38);
        }
    }

    // Popups and gem sparkles run only outside the hub, since both advance their counters as they
    // draw.
    if (!inHub) {
        NumberText("%lld", g_Score.displayed, 1090, 170);
        NumberText("%lld", st.bestScore, 1090, 105);
        DrawHudPopups();
        SpawnGemSparkles();
    } else {
        NumberText("%lld", st.bestScore, 1090, 105);
    }

    NumberText("%lld", SlotGems(0), 1085, 246);
    NumberText("%lld", SlotGems(1), 1150, 288);
    NumberText("%lld", SlotGems(2), 1220, 334);
    NumberText("%lld", SlotLives(), 1210, 410);
}

// A slot is live while its value or multiplier is nonzero. Each frame it ages by one and rises a
// pixel every second frame; at 120 frames it is cleared and returns to the start height.
void DrawHudPopups() {
    stStageStatus& s = g_StageStatus;
    for (int i = 0; i < kHudPopupCount; ++i) {
        if (s.popupValue[i] == 0 && s.popupMultiplier[i] == 0.0f) continue;
        const float y = static_cast<float>(s.popupHeight[i]);
        // Every digit of a large value is drawn; the tens and units always are.
        const long long value = s.popupValue[i] < 0 ? 0 : s.popupValue[i];
        // Example: value 7 keeps power 10 and draws 0 then 7; 12345 climbs to power 10000 and
        // draws all five digits. Negative values show as 0.
        long long power = 10;
        while (power * 10 <= value) power *= 10;
        float x = 1100.0f;
        for (long long p = power; p >= 1; p /= 10) {
            DigitSprite(static_cast<int>((value / p) % 10), x, y);
            x += 16.0f;
        }
        if (s.popupMultiplier[i] > 0.0f) {
            EnqueueSprite(kCharacterIconImageGroup, stDrawRect{0, 22, 27, 25},
                          stDrawRect{x + 32.0f, y, 27, 25}, kHudDepth, kOpaqueWhite);
            x += 55.0f;
            // The multiplier keeps one decimal by scaling by ten and truncating. Example: 2.5 → 25
            // draws 2, the point sprite, then a small 5; 12.3 → 123 also puts the hundreds digit 1
            // first.
            const int m = static_cast<int>(s.popupMultiplier[i] * 10.0f);
            if (m >= 1000) {
                DigitSprite((m / 1000) % 10, x, y);
                x += 16.0f;
            }
            if (m >= 100) {
                DigitSprite((m / 100) % 10, x, y);
                x += 16.0f;
            }
            DigitSprite((m / 10) % 10, x, y);
            EnqueueSprite(kCharacterIconImageGroup, stDrawRect{217, 22, 19, 25},
                          stDrawRect{x + 16.0f, y, 19, 25}, kHudDepth, kOpaqueWhite);
            DigitSprite(m % 10, x + 29.0f, y + 8.0f, 13.0f, 17.0f);
        }
        ++s.popupAge[i];
        if (s.popupAge[i] % 2 == 0) --s.popupHeight[i];
        if (s.popupAge[i] >= kPopupLifetime) {
            s.popupValue[i] = 0;
            s.popupMultiplier[i] = 0.0f;
            s.popupAge[i] = 0;
            s.popupHeight[i] = s.popupStartHeight;
        }
    }
}

// For each gem kind with a flash count, the count ticks down once per frame. On even counts,
// including the last 0, the kind spawns 1, 2 or 4 sparkles at its counter, each at a random angle.
void SpawnGemSparkles() {
    struct stSparkle {
        float x, y;
        int count;
    };
    static constexpr stSparkle kSparkles[3] = {
        {1100.0f, 250.0f, 1}, {1160.0f, 287.0f, 2}, {1220.0f, 324.0f, 4}};
    stStageStatus& s = g_StageStatus;
    for (int k = 0; k < 3; ++k) {
        if (s.gemFlash[k] <= 0) continue;
        --s.gemFlash[k];
        if (s.gemFlash[k] % 2 != 0) continue;
        for (int n = 0; n < kSparkles[k].count; ++n) {
            const float angle = static_cast<float>(RandRange(0, 65535));
            g_CharacterManager.CreateEffect(kSparkles[k].x, kSparkles[k].y, kSparkleEffect, 2.0f, angle, 0.0f,
                                            0.0f, 0.0f);
        }
    }
}

void DrawTalkBanner() {
    stStageStatus& s = g_StageStatus;
    // Both alphas move 10 a frame toward 255 while the banner is shown and toward 0 otherwise, so
    // a full fade takes 26 frames.
    const int step = s.talkBannerShown ? 10 : -10;
    auto move = [step](int& v) {
        v += step;
        if (v > 255) v = 255;
        if (v < 0) v = 0;
    };
    move(s.talkBannerAlpha);
    move(s.talkBannerTextAlpha);
    const int row = s.talkBannerSpeakerRow;
    // A speaker row outside 0…2 draws nothing, though both fades have already stepped.
    if (row < 0 || row >= kTalkBannerRows) return;
    Sprite(kHudImageGroup, 0, 751.0f + 40.0f * row, 1200, 40, 0, 675, kTalkBannerDepth,
           WhiteWithAlphaByte(s.talkBannerAlpha));
}
