// The heroine's voice lines: one random line of a situation.
#include <cstdint>

#include "engine/math/Random.h"
#include "engine/sound/SoundHandles.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"

namespace {
using Handle = SoundPlayer::ISoundPlayer*;
constexpr int kSituationCount = 11;
// Frames the talking face stays up after a line starts.
constexpr int kTalkingFaceFrames = 5;

struct stSituation {
    int count;
    // Points at the handle variables and dereferences them at play time, so the handle's value at
    // that moment is used.
    Handle* const* lines;
    uint32_t lowBitMask;  // 0: the index is a remainder; else the draw's low bits
};

Handle* const kDamage[] = {&g_VoicePm_act_damage,   &g_VoicePm_act_damage2, &g_VoicePm_act_damage3,
                           &g_VoicePm_act_damage4,  &g_VoicePm_act_damage5, &g_VoicePm_act_damage6,
                           &g_VoicePm_act_damage7,  &g_VoicePm_act_damage8, &g_VoicePm_act_damage9,
                           &g_VoicePm_act_damage10, &g_VoiceMa_act_damage,  &g_VoiceMa_act_damage2};
Handle* const kChange[] = {&g_VoicePm_act_change,  &g_VoicePm_act_change2, &g_VoicePm_act_change3,
                           &g_VoicePm_act_change4, &g_VoicePm_act_change5, &g_VoicePm_act_change6,
                           &g_VoicePm_act_change7};
Handle* const kMiss[] = {&g_VoicePm_act_miss,  &g_VoicePm_act_miss2, &g_VoicePm_act_miss3,
                         &g_VoicePm_act_miss4, &g_VoicePm_act_miss5, &g_VoicePm_act_miss6,
                         &g_VoicePm_act_miss7, &g_VoicePm_act_miss8, &g_VoicePm_act_miss9,
                         &g_VoiceMa_act_miss,  &g_VoiceMa_act_miss2, &g_VoicePm_act_miss10};
Handle* const kBomb[] = {&g_VoicePm_act_bomb,  &g_VoicePm_act_bomb2, &g_VoicePm_act_bomb3,
                         &g_VoicePm_act_bomb4, &g_VoiceMa_act_bomb,  &g_VoiceMa_act_bomb2};
Handle* const kBossDefeat[] = {
    &g_VoicePm_act_bossdefeat,  &g_VoicePm_act_bossdefeat2, &g_VoicePm_act_bossdefeat3,
    &g_VoicePm_act_bossdefeat4, &g_VoicePm_act_bossdefeat5, &g_VoiceMa_act_bossdefeat,
    &g_VoiceMa_act_bossdefeat2, &g_VoiceMa_act_bossdefeat3, &g_VoicePm_act_bossdefeat6};
Handle* const kTension[] = {&g_VoicePm_act_tension,  &g_VoicePm_act_tension2, &g_VoicePm_act_tension3,
                            &g_VoicePm_act_tension4, &g_VoicePm_act_tension5, &g_VoiceMa_act_tension,
                            &g_VoiceMa_act_tension2, &g_VoiceMa_act_tension3};
Handle* const kTreasure[] = {&g_VoicePm_act_tresure,  &g_VoicePm_act_tresure2, &g_VoicePm_act_tresure3,
                             &g_VoicePm_act_tresure4, &g_VoiceMa_act_tresure,  &g_VoicePm_act_tresure5};
Handle* const kStageClear[] = {&g_VoicePm_act_stageclear,  &g_VoicePm_act_stageclear2,
                               &g_VoicePm_act_stageclear3, &g_VoicePm_act_stageclear4,
                               &g_VoiceMa_act_stageclear,  &g_VoiceMa_act_stageclear2,
                               &g_VoiceMa_act_stageclear3, &g_VoiceMa_act_stageclear4};
Handle* const kRecover[] = {&g_VoicePm_act_kaihuku,  &g_VoicePm_act_kaihuku2, &g_VoicePm_act_kaihuku3,
                            &g_VoicePm_act_kaihuku4, &g_VoicePm_act_kaihuku5, &g_VoicePm_act_kaihuku6,
                            &g_VoicePm_act_kaihuku7, &g_VoicePm_act_kaihuku8, &g_VoicePm_act_kaihuku9,
                            &g_VoiceMa_act_kaihuku,  &g_VoiceMa_act_kaihuku2};
Handle* const kCustomize[] = {&g_VoicePm_act_customize, &g_VoicePm_act_customize2, &g_VoicePm_act_customize3,
                              &g_VoiceMa_act_customize, &g_VoiceMa_act_customize2};
Handle* const kCustomizeEnd[] = {&g_VoicePm_act_customize_end, &g_VoicePm_act_customize_end2,
                                 &g_VoicePm_act_customize_end3, &g_VoiceMa_act_customize_end};

// N is deduced from the array, so count always matches the list it points to.
template <int N>
constexpr stSituation Lines(Handle* const (&lines)[N], uint32_t mask = 0) {
    return {N, lines, mask};
}

// Indexed by situation: 0 damage, 1 change, 2 miss, 3 bomb, 4 boss defeat, 5 tension, 6 treasure,
// 7 stage clear, 8 recover, 9 customize, 10 customize end. Each mask (7, 7, 3) equals its list
// size minus one (8, 8, 4), which keeps the masked index in range; shrinking one of those lists
// would break that.
const stSituation kSituations[kSituationCount] = {
    Lines(kDamage),          Lines(kChange),   Lines(kMiss),          Lines(kBomb),    Lines(kBossDefeat),
    Lines(kTension, 7),      Lines(kTreasure), Lines(kStageClear, 7), Lines(kRecover), Lines(kCustomize),
    Lines(kCustomizeEnd, 3),
};
}  // namespace

void cPlayer::PlayVoice(int situation) {
    // Out-of-range situations are ignored, and so is every call while the event voice flag is set.
    if (situation < 0 || situation >= kSituationCount) return;
    if (g_StageStatus.eventVoiceFlag) return;
    const stSituation& s = kSituations[situation];
    // The top bit is dropped, so the value stays non-negative as an int. With the 12 damage lines,
    // a draw of 25 picks index 1. With mask 7, a draw of 13 picks index 5.
    const uint32_t draw = GenRand() >> 1;
    const int index = s.lowBitMask ? static_cast<int>(draw & s.lowBitMask)
                                   : static_cast<int>(draw % static_cast<uint32_t>(s.count));
    PlaySe(*s.lines[index]);
    talkingFaceTimer = kTalkingFaceFrames;
}
