#include "engine/draw/Wipe.h"

#include <algorithm>

#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/draw/SceneDraw.h"
#include "platform/StateReset.h"

cWipeManager g_WipeManager;

namespace {

// The scene draw runs the wipe through its hook, which start-up installs. A reset leaves the
// hook to the scene draw's own reset (none): installing it here as well made the result hang
// on which of the two resets happened to run last.
void ResetWipeManager() {
    g_WipeManager = cWipeManager{};
}
REGISTER_STATE_RESET(ResetWipeManager);

// Areas of the wipe sheet.
constexpr stDrawRect kPlain{0, 0, 50, 50};
constexpr stDrawRect kWhite{401, 301, 19, 19};
constexpr stDrawRect kSide{0, 0, 400, 300};
constexpr stDrawRect kSideStrip{0, 0, 100, 300};
constexpr stDrawRect kFeed{0, 300, 400, 300};
constexpr stDrawRect kWhiteFeed{0, 600, 400, 300};
constexpr stDrawRect kBlind{0, 0, 20, 20};
// Larger than the 1280 x 720 logical screen on purpose: the cover never leaves a seam.
constexpr stDrawRect kFullCover{0, 0, 1920, 1080};

void Queue(const stDrawRect& source, const stDrawRect& destination, uint32_t colour) {
    EnqueueSprite(kWipeImageSlot, source, destination, kWipeDepth, colour);
}

void FadeIn(cWipeManager& w, const stDrawRect& area) {
    w.counter += 1;
    w.alpha = std::max(0, 255 - 10 * w.counter);
    Queue(area, kFullCover, WhiteWithAlphaByte(w.alpha));
    if (w.alpha <= 0) w.mode = cWipeManager::Blank;
}

void Feed(cWipeManager& w, const stDrawRect& area, int rate, const stDrawRect& cover, int coverDelay) {
    if (w.counter == 0) w.x = w.y = 0.0f;
    w.counter += 1;
    const int n = w.counter;
    w.alpha = std::min(rate * n, 255);
    Queue(area, {w.x, w.y, 1920, 1080}, WhiteWithAlphaByte(w.alpha));
    Queue(cover, kFullCover, WhiteWithAlpha(rate * n - coverDelay));
}

// 42 columns from the left, one frame apart; each grows for `step` frames, then stays
// as a closed 48-pixel column.
void Blind(cWipeManager& w, const stDrawRect& area, int growth) {
    w.counter += 1;
    w.step = 10;
    const int n = w.counter;
    ImageGroup* sheet = GetImageGroup(kWipeImageSlot);
    for (int i = -1; i <= 40; ++i) {
        if (n < i) continue;
        const stDrawRect column = n < i + w.step
                                      ? stDrawRect{float(49 * i + 10 - n), 0, float(growth * (n - i)), 1080}
                                      : stDrawRect{float(48 * i), 0, 48, 1080};
        EnqueueDrawCommand(sheet, area, column, kWipeDepth, 0, 0.5f, 0.5f, kOpaqueWhite, 0);
    }
}

void CloseInFromBothSides(cWipeManager& w) {
    w.counter += 1;
    const int n = w.counter;
    ImageGroup* sheet = GetImageGroup(kWipeImageSlot);
    for (int i = 0; i < 30; ++i) {
        const int a = n - i;
        if (a <= 0) continue;
        for (int j = 0; j < 34; ++j) {
            if (a < 10) {
                const float side = 3.2f * float(a);
                const float shift = 1.6f * float(a);
                const float top = float(16 + 32 * j) - shift;
                const uint32_t angle = uint32_t(1638 * a);
                EnqueueDrawCommand(sheet, kWhite, {float(16 + 32 * i) - shift, top, side, side},
                                   kWipeDepthCloseIn, angle, 0.0f, 0.0f, kOpaqueWhite, 0);
                EnqueueDrawCommand(sheet, kWhite, {float(1920 - 16 - 32 * i) - shift, top, side, side},
                                   kWipeDepthCloseIn, angle, 0.0f, 0.0f, kOpaqueWhite, 0);
            } else {
                EnqueueSprite(kWipeImageSlot, kWhite, {float(32 * i), float(32 * j), 32, 32},
                              kWipeDepthCloseIn, kOpaqueWhite);
                EnqueueSprite(kWipeImageSlot, kWhite, {float(1920 - 32 - 32 * i), float(32 * j), 32, 32},
                              kWipeDepthCloseIn, kOpaqueWhite);
            }
        }
    }
}

}  // namespace

void cWipeManager::WipeSet(int32_t pattern) {
    counter = 0;
    x = 0.0f;
    y = 0.0f;
    alpha = 255;
    mode = pattern;
}

void cWipeManager::Reset() {
    counter = 0;
    x = 0.0f;
    y = 0.0f;
    alpha = 255;
}

void DrawScreenTransition() {
    cWipeManager& w = g_WipeManager;
    switch (w.mode) {
        case cWipeManager::None:
            FadeIn(w, kPlain);
            break;
        case cWipeManager::NoneWhite:
            FadeIn(w, kWhite);
            break;
        case cWipeManager::Normal:
            if (w.counter == 0) {
                w.x = w.y = 0.0f;
                w.alpha = 0;
            }
            w.counter += 1;
            Queue(kPlain, kFullCover, WhiteWithAlpha(7 * w.counter));
            break;
        case cWipeManager::LeftSide:
            if (w.counter == 0) {
                w.x = -1280.0f;
                w.y = 0.0f;
                w.alpha = 255;
            }
            w.counter += 1;
            // The reset puts x back to 0, so the next frame starts over from the left:
            // the side never reaches its stop and the pattern repeats every 51 frames.
            if (w.counter > 50) w.Reset();
            w.x = std::min(w.x + 20.0f, 200.0f);
            Queue(kSide, {w.x, w.y, 1920, 1080}, kOpaqueWhite);
            Queue(kSideStrip, {w.x - 1280.0f, w.y, 1920, 1080}, kOpaqueWhite);
            break;
        case cWipeManager::Check:
            // The counter only marks the start; x is the progress.
            if (w.counter == 0) {
                w.x = w.y = 0.0f;
                w.alpha = 255;
                w.counter = 1;
            }
            w.x += 1.0f;
            Queue({400, 0, 8 * w.x, 6 * w.x}, {0, 0, 16 * w.x, 12 * w.x}, kOpaqueWhite);
            if (w.x >= 40.0f) Queue(kPlain, {0, 0, (w.x - 40.0f) * 36.0f, 720}, kOpaqueWhite);
            break;
        case cWipeManager::LeftFeed:
            Feed(w, kFeed, 10, kPlain, 250);
            break;
        case cWipeManager::LeftBlind:
            Blind(w, kBlind, 5);
            break;
        case cWipeManager::LeftFeed_white:
            Feed(w, kWhiteFeed, 5, kWhite, 125);
            break;
        case cWipeManager::Mode8:
        case cWipeManager::Mode9:
            if (w.counter == 0) {
                w.x = w.y = 0.0f;
                w.alpha = 0;
            }
            w.counter += 1;
            break;
        case cWipeManager::LeftBlind_White:
            Blind(w, kWhite, 3);
            break;
        case cWipeManager::Mode11:
            w.counter += 1;
            break;
        case cWipeManager::Mode12:
            CloseInFromBothSides(w);
            break;
        default:
            break;
    }
}
