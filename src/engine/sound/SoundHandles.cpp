/*
 * Defines one global player pointer per entry of the sound-effect and voice lists, by including
 * each list once to declare the globals and again to build a table pairing each global's address
 * with its file. ReleaseSoundHandles walks both tables, releasing and clearing every handle, and a
 * registered state reset runs it.
 */
#include "engine/sound/SoundHandles.h"

#include "platform/StateReset.h"

#define SE_HANDLE(name, file) SoundPlayer::ISoundPlayer* g_Se##name = nullptr;
#include "engine/sound/SeHandleList.inc"
#undef SE_HANDLE

#define VOICE_HANDLE(name, file) SoundPlayer::ISoundPlayer* g_Voice##name = nullptr;
#include "engine/sound/VoiceHandleList.inc"
#undef VOICE_HANDLE

const stSoundHandleEntry g_SeHandleTable[kSeHandleCount] = {
#define SE_HANDLE(name, file) {&g_Se##name, file},
#include "engine/sound/SeHandleList.inc"
#undef SE_HANDLE
};

const stSoundHandleEntry g_VoiceHandleTable[kVoiceHandleCount] = {
#define VOICE_HANDLE(name, file) {&g_Voice##name, file},
#include "engine/sound/VoiceHandleList.inc"
#undef VOICE_HANDLE
};

namespace {
// A player released after the engine's own reset stays harmless, so the order of the
// two resets does not matter.
void ReleaseHandles(const stSoundHandleEntry* table, int count) {
    for (int i = 0; i < count; ++i) {
        // Clearing after release makes a second release pass a no-op.
        if (*table[i].handle) (*table[i].handle)->Release();
        *table[i].handle = nullptr;
    }
}
}  // namespace

void PlaySe(SoundPlayer::ISoundPlayer* handle) {
    // A null handle plays nothing, so a handle not yet loaded can be passed.
    if (handle) handle->Play();
}

void ReleaseSoundHandles() {
    ReleaseHandles(g_SeHandleTable, kSeHandleCount);
    ReleaseHandles(g_VoiceHandleTable, kVoiceHandleCount);
}

namespace {
void ResetSoundHandles() {
    ReleaseSoundHandles();
}
REGISTER_STATE_RESET(ResetSoundHandles);
}  // namespace
