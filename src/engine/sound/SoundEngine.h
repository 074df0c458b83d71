#pragma once
// The process-wide sound engine: our mixer with its output, player groups, operation sets
// that make several changes start in the same mix block, and CreateSound, which turns a
// file name into a player that is never null.
#include <cstdint>
#include <memory>

#include "engine/files/IReadFile.h"
#include "engine/sound/ISound.h"

namespace Velmora {
namespace Resource {
class AsyncLoadResourceList;
}
}  // namespace Velmora

// Starts the mixer and opens the selected audio output (DxAudio.h); a machine without a
// sound device keeps a working, silent engine. False when the engine cannot be made.
bool InitSound();
// Every player must have been released before; one released later stays harmless.
void ShutdownSound();
bool IsSoundEngineUp();

// Never null: a missing or unreadable file, an unknown extension (exactly ".ogg" and
// ".wav" are known) or a missing engine give the silent invalid player, in the group.
SoundPlayer::ISoundPlayer* CreateSound(Velmora::Resource::AsyncLoadResourceList* list,
                                       const char16_t* fileName, SoundPlayer::IPlayerGroupe* group,
                                       bool streaming);
// The same over a reader that is already open; fileName only chooses the decoder.
SoundPlayer::ISoundPlayer* CreateSoundFromReader(Velmora::Resource::AsyncLoadResourceList* list,
                                                 const char16_t* fileName,
                                                 std::shared_ptr<Velmora::File::IReadFile> reader,
                                                 SoundPlayer::IPlayerGroupe* group, bool streaming);
SoundPlayer::IPlayerGroupe* CreatePlayerGroupe();

void BeginSoundOperationSet();
void CommitSoundOperationSet();
// The id every voice operation is issued with now: the open set's, or 0 (immediate).
uint32_t CurrentSoundOperationSet();

// A volume setting (percent) as a gain; settings come from a file, so anything outside
// 0..100 is taken as the nearer end and no gain exceeds full scale.
float VolumeGain(int volume);
// Sets g_SeGroup and g_VoiceGroup to the volumes (percent) / 100.
void ApplyVolumeSettings(int seVolume, int voiceVolume);
// The same from the stored settings (g_GlobalSave).
void ApplyVolumeSettings();

// Id of the current or last operation set.
extern int g_SoundOperationSet;
extern SoundPlayer::IPlayerGroupe* g_SeGroup;
extern SoundPlayer::IPlayerGroupe* g_VoiceGroup;
