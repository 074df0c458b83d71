#pragma once
// The sounds every scene plays by name: one handle per sound-effect and voice file,
// g_Se<Stem> and g_Voice<Stem> with the stem's first letter in upper case. The menus
// create them once per run (in g_SeGroup and g_VoiceGroup) and release them at shutdown;
// until then they are null, so players check before playing (PlaySe does).
#include "engine/sound/ISound.h"

#define SE_HANDLE(name, file) extern SoundPlayer::ISoundPlayer* g_Se##name;
#include "engine/sound/SeHandleList.inc"
#undef SE_HANDLE

#define VOICE_HANDLE(name, file) extern SoundPlayer::ISoundPlayer* g_Voice##name;
#include "engine/sound/VoiceHandleList.inc"
#undef VOICE_HANDLE

struct stSoundHandleEntry {
    SoundPlayer::ISoundPlayer** handle;
    const char16_t* file;
};

// Every handle with its file, sound effects first, each family in load order.
constexpr int kSeHandleCount = 57;
constexpr int kVoiceHandleCount = 92;
extern const stSoundHandleEntry g_SeHandleTable[kSeHandleCount];
extern const stSoundHandleEntry g_VoiceHandleTable[kVoiceHandleCount];

// Plays a handle when it exists (restarting it from the start).
void PlaySe(SoundPlayer::ISoundPlayer* handle);
// Releases every handle and leaves them null (shutdown).
void ReleaseSoundHandles();
