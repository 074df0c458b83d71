#include <string>

#include "engine/draw/ImageGroup.h"
#include "engine/math/Random.h"
#include "engine/resources/ImageGroupLoad.h"
#include "platform/StateReset.h"
#include "stage/DrawLayers.h"
#include "stage/StageMusic.h"
#include "stage/StageStatus.h"

int g_StageBackgroundCode = -1;
Velmora::Resource::AsyncLoadResourceList g_StageBackgroundList;

namespace {

constexpr int kPictureBlend = 1;
constexpr int kEffectBlend = 2;

void ResetStageBackground() {
    g_StageBackgroundCode = -1;
    g_StageBackgroundList.Clear();
}
REGISTER_STATE_RESET(ResetStageBackground);

void Load(const char16_t* file, int group, int blend) {
    LoadImageGroupAsync(g_StageBackgroundList, file, GetImageGroup(group), blend);
}

const char16_t* const kPictures[] = {u"img/bg/BG_01_b.png", u"img/bg/BG_02_b.png", u"img/bg/BG_03_b.png",
                                     u"img/bg/BG_04_b.png", u"img/bg/BG_05_b.png", u"img/bg/BG_06_b.png",
                                     u"img/bg/BG_07_b.png"};

}  // namespace

void SetStageBackground(int code) {
    if (code == g_StageBackgroundCode) return;
    g_StageBackgroundCode = code;
    ReleaseStageBackground();
    // Drawn for every code, so the random sequence does not depend on the background.
    const int overlay = static_cast<int>((GenRand() / 2) % 4);
    switch (code) {
        case 0:
        case 11:
        case 10:
            Load(kPictures[0], kBackgroundImageGroup, kPictureBlend);
            if (code == 10) Load(kPictures[1 + overlay], kBackgroundOverlayImageGroup, kPictureBlend);
            if (code != 11) {
                Load(u"img/bg/bg_effect_01.png", kBackgroundEffectImageGroup, kEffectBlend);
                Load(u"img/bg/bg_effect_05.png", kBackgroundEffectImageGroup, kEffectBlend);
            }
            break;
        case 20:
        case 30:
        case 40:
        case 50:
        case 60:
        case 70:
            Load(kPictures[code / 10 - 1], kBackgroundImageGroup, kPictureBlend);
            break;
        default:
            break;
    }
}

void ReleaseStageBackground() {
    for (int group : {16, 15, 14, 13, 12, 11, 18, 58}) ReleaseImageGroup(GetImageGroup(group));
    // The list holds the pictures' references: a 4096-pixel picture is 64 MB, and each
    // background change (every stage start after the hub) would otherwise keep its old one.
    g_StageBackgroundList.Clear();
}
