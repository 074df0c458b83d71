#include "stage/StageServices.h"

#include "engine/draw/SceneDraw.h"
#include "engine/sound/ISound.h"
#include "engine/sound/SoundEngine.h"
#include "engine/core/GlobalSave.h"
#include "platform/StateReset.h"

SoundPlayer::ISoundPlayer* g_Bgm = nullptr;

namespace {
void ResetStageServices() {
    if (g_Bgm) g_Bgm->Release();
    g_Bgm = nullptr;
}
REGISTER_STATE_RESET(ResetStageServices);
}  // namespace

void InitStageList() {}
void LoadStageList() {}
void ResetPlayerForRun() {}

void UpdateStageScene() { DrawSceneFrame(0xFF000000u, [] {}); }

namespace {
const char16_t* MusicFile(int kind) {
    switch (kind) {
        case 1: return u"BGM/world01.ogg";
        case 2: return u"BGM/world02.ogg";
        case 3: return u"BGM/world03.ogg";
        case 4: return u"BGM/world04.ogg";
        case 5: return u"BGM/world05.ogg";
        case 6: return u"BGM/world06.ogg";
        case 7: return u"BGM/w7.at9";
        case 8: return u"BGM/stageselect.ogg";
        case 9: return u"BGM/title.ogg";
        case 10: return u"BGM/talk.ogg";
        case 11: return u"BGM/ending.ogg";
        case 12: return u"BGM/customize.ogg";
        case 13: return u"BGM/shop.ogg";
        case 21: return u"BGM/boss01.ogg";
        default: return nullptr;
    }
}
}  // namespace

void PlayBgm(int kind) {
    const char16_t* file = MusicFile(kind);
    if (!file) return;
    if (g_Bgm) g_Bgm->Release();
    g_Bgm = CreateSound(nullptr, file, nullptr, true);
    g_Bgm->SetVolume(static_cast<float>(g_GlobalSave.m_BgmVolume) / 100.0f);
    g_Bgm->Loop();
}
