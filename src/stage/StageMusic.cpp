/*
 * Owns the single music stream: PlayBgm releases the old stream, opens the file mapped to the
 * requested kind, sets its volume from the global save and loops it; the state reset releases the
 * stream and clears the kind.
 */
#include "stage/StageMusic.h"

#include <algorithm>

#include "engine/core/GlobalSave.h"
#include "engine/sound/ISound.h"
#include "engine/sound/SoundEngine.h"
#include "platform/StateReset.h"

SoundPlayer::ISoundPlayer* g_Bgm = nullptr;
int g_BgmKind = 0;

namespace {

constexpr int kTalkMusic = 10;
constexpr double kTalkLoopSeconds = 132.683;

void ResetStageMusic() {
    if (g_Bgm) g_Bgm->Release();
    g_Bgm = nullptr;
    g_BgmKind = 0;
}
REGISTER_STATE_RESET(ResetStageMusic);

const char16_t* MusicFile(int kind) {
    switch (kind) {
        case 1:
            return u"BGM/world01.ogg";
        case 2:
            return u"BGM/world02.ogg";
        case 3:
            return u"BGM/world03.ogg";
        case 4:
            return u"BGM/world04.ogg";
        case 5:
            return u"BGM/world05.ogg";
        case 6:
            return u"BGM/world06.ogg";
        case 7:
            return u"BGM/w7.at9";
        case 8:
            return u"BGM/stageselect.ogg";
        case 9:
            return u"BGM/title.ogg";
        case 10:
            return u"BGM/talk.ogg";
        case 11:
            return u"BGM/ending.ogg";
        case 12:
            return u"BGM/customize.ogg";
        case 13:
            return u"BGM/shop.ogg";
        case 21:
            return u"BGM/boss01.ogg";
        default:
            return nullptr;
    }
}

}  // namespace

void PlayBgm(int kind) {
    constexpr int kStopped = 0;
    // A repeat request returns early while the stream is playing or paused, or when the kind has
    // no file; a stopped stream of the same kind is released and reopened from the start.
    if (kind == g_BgmKind && (!g_Bgm || g_Bgm->GetPlayState() != kStopped)) return;
    if (g_Bgm) {
        g_Bgm->Stop();
        g_Bgm->Release();
        g_Bgm = nullptr;
    }
    if (const char16_t* file = MusicFile(kind)) {
        g_Bgm = CreateSound(nullptr, file, nullptr, true);
        if (kind == kTalkMusic) g_Bgm->SetLoopRangeSeconds(0.0, kTalkLoopSeconds);
        g_Bgm->SetVolume(VolumeGain(g_GlobalSave.m_BgmVolume));
        g_Bgm->Loop();
    }
    // The kind is kept even when it maps to no file, so the stream stays null until a different
    // kind is asked for.
    g_BgmKind = kind;
}
