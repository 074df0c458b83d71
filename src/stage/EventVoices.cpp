/*
 * Keeps sixteen global voice handles and, for each of eight modes, a table of which handle takes
 * which file. LoadEventVoices fills only the empty handles of a mode, through CreateSound into the
 * shared load list, and then applies the volume settings. ForgetEventVoices releases the handles
 * reporting invalid, clears the list and nulls all sixteen. Because filled handles are skipped,
 * modes that share a handle keep whichever voice loaded first: loading mode 0 and then mode 7
 * leaves g_EventVoiceA on the 101 file until the next forget. A registered state reset runs the
 * forget too.
 */
#include "stage/EventVoices.h"

#include "engine/sound/SoundEngine.h"
#include "platform/StateReset.h"

Velmora::Resource::AsyncLoadResourceList g_EventVoiceLoadList;
SoundPlayer::ISoundPlayer* g_EventVoiceA = nullptr;
SoundPlayer::ISoundPlayer* g_EventVoiceB = nullptr;
SoundPlayer::ISoundPlayer* g_EventVoiceC = nullptr;
SoundPlayer::ISoundPlayer* g_EventVoiceD = nullptr;
SoundPlayer::ISoundPlayer* g_EventVoiceE = nullptr;
SoundPlayer::ISoundPlayer* g_EventVoiceF = nullptr;
SoundPlayer::ISoundPlayer* g_EventVoiceG = nullptr;
SoundPlayer::ISoundPlayer* g_EventVoiceH = nullptr;
SoundPlayer::ISoundPlayer* g_EventVoiceI = nullptr;
SoundPlayer::ISoundPlayer* g_EventVoiceJ = nullptr;
SoundPlayer::ISoundPlayer* g_EventVoiceK = nullptr;
SoundPlayer::ISoundPlayer* g_EventVoiceL = nullptr;
SoundPlayer::ISoundPlayer* g_EventVoiceM = nullptr;
SoundPlayer::ISoundPlayer* g_EventVoiceN = nullptr;
SoundPlayer::ISoundPlayer* g_EventVoiceO = nullptr;
SoundPlayer::ISoundPlayer* g_EventVoiceP = nullptr;

namespace {
struct stEventVoiceLoad {
    SoundPlayer::ISoundPlayer** handle;
    const char16_t* file;
};

struct stEventVoiceMode {
    // Ten slots, the most any mode uses (mode 2); count says how many of them are filled.
    stEventVoiceLoad loads[10];
    int count;
};

const stEventVoiceMode kModes[8] = {
    {{{&g_EventVoiceA, u"voice/pm_event_101.wav"},
      {&g_EventVoiceB, u"voice/pm_event_103.wav"},
      {&g_EventVoiceD, u"voice/ma_event_102.wav"},
      {&g_EventVoiceE, u"voice/ma_event_104.wav"}},
     4},
    {{{&g_EventVoiceA, u"voice/pm_event_201.wav"},
      {&g_EventVoiceB, u"voice/pm_event_203.wav"},
      {&g_EventVoiceC, u"voice/pm_event_205.wav"},
      {&g_EventVoiceD, u"voice/ma_event_202.wav"},
      {&g_EventVoiceE, u"voice/ma_event_204.wav"}},
     5},
    {{{&g_EventVoiceG, u"voice/pm_event_301.wav"},
      {&g_EventVoiceH, u"voice/pm_event_303.wav"},
      {&g_EventVoiceI, u"voice/pm_event_305.wav"},
      {&g_EventVoiceJ, u"voice/pm_event_307.wav"},
      {&g_EventVoiceK, u"voice/pm_event_309.wav"},
      {&g_EventVoiceL, u"voice/ma_event_302.wav"},
      {&g_EventVoiceM, u"voice/ma_event_304.wav"},
      {&g_EventVoiceN, u"voice/ma_event_306.wav"},
      {&g_EventVoiceO, u"voice/ma_event_308.wav"},
      {&g_EventVoiceP, u"voice/ma_event_310.wav"}},
     10},
    {{{&g_EventVoiceG, u"voice/pm_event_401.wav"},
      {&g_EventVoiceH, u"voice/pm_event_403.wav"},
      {&g_EventVoiceI, u"voice/pm_event_405.wav"},
      {&g_EventVoiceL, u"voice/ma_event_402.wav"},
      {&g_EventVoiceM, u"voice/ma_event_404.wav"},
      {&g_EventVoiceN, u"voice/ma_event_406.wav"}},
     6},
    {{{&g_EventVoiceA, u"voice/pm_event_501.wav"},
      {&g_EventVoiceB, u"voice/pm_event_503.wav"},
      {&g_EventVoiceC, u"voice/pm_event_505.wav"},
      {&g_EventVoiceD, u"voice/ma_event_502.wav"},
      {&g_EventVoiceE, u"voice/ma_event_504.wav"},
      {&g_EventVoiceF, u"voice/ma_event_506.wav"}},
     6},
    {{{&g_EventVoiceG, u"voice/pm_event_602.wav"},
      {&g_EventVoiceH, u"voice/pm_event_604.wav"},
      {&g_EventVoiceL, u"voice/ma_event_601.wav"},
      {&g_EventVoiceM, u"voice/ma_event_603.wav"}},
     4},
    {{{&g_EventVoiceG, u"voice/pm_event_701.wav"},
      {&g_EventVoiceH, u"voice/pm_event_703.wav"},
      {&g_EventVoiceL, u"voice/ma_event_702.wav"}},
     3},
    {{{&g_EventVoiceA, u"voice/pm_event_801.wav"},
      {&g_EventVoiceB, u"voice/pm_event_803.wav"},
      {&g_EventVoiceD, u"voice/ma_event_802.wav"},
      {&g_EventVoiceE, u"voice/ma_event_804.wav"}},
     4},
};

// All sixteen handles, for the forget pass; each mode table covers only the handles that mode
// uses.
SoundPlayer::ISoundPlayer** const kHandles[] = {
    &g_EventVoiceA, &g_EventVoiceB, &g_EventVoiceC, &g_EventVoiceD, &g_EventVoiceE, &g_EventVoiceF,
    &g_EventVoiceG, &g_EventVoiceH, &g_EventVoiceI, &g_EventVoiceJ, &g_EventVoiceK, &g_EventVoiceL,
    &g_EventVoiceM, &g_EventVoiceN, &g_EventVoiceO, &g_EventVoiceP,
};

void ResetEventVoices() {
    ForgetEventVoices();
}
REGISTER_STATE_RESET(ResetEventVoices);
}  // namespace

void LoadEventVoices(int mode) {
    // A mode outside 0..7 returns before the volume settings are applied.
    if (mode < 0 || mode >= 8) return;
    const stEventVoiceMode& m = kModes[mode];
    for (int i = 0; i < m.count; ++i) {
        // A handle that is already set, by this mode or by another, keeps its voice.
        if (*m.loads[i].handle) continue;
        *m.loads[i].handle = CreateSound(&g_EventVoiceLoadList, m.loads[i].file, g_VoiceGroup, false);
    }
    // Runs once after the loop, even when every handle was already filled.
    ApplyVolumeSettings();
}

void ForgetEventVoices() {
    // Only the voices that loaded joined the list; a failed one is ours to release.
    for (auto* handle : kHandles) {
        // Each handle that reports IsInvalid is released and nulled before the list is cleared.
        if (*handle && (*handle)->IsInvalid()) {
            (*handle)->Release();
            *handle = nullptr;
        }
    }
    g_EventVoiceLoadList.Clear();
    // Every handle is nulled after the clear, so the next LoadEventVoices creates each one again
    // instead of skipping it.
    for (auto* handle : kHandles) *handle = nullptr;
}
