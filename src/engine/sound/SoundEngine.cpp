/*
 * Owns the process-wide engine state: whether the mixer and audio output are up, and whether an
 * operation set is open. InitSound and ShutdownSound start and stop both together. Every Create
 * function checks the ready flag and falls back to the silent invalid player, so callers never get
 * null. Begin and Commit bracket an operation set whose id voice operations are issued with, and
 * Commit hands that id to the mixer. A registered state reset shuts the engine down and returns
 * the globals to their starting values.
 */
#include "engine/sound/SoundEngine.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/files/OpenFile.h"
#include "engine/files/SyncReadFile.h"
#include "engine/resources/AsyncLoadResourceList.h"
#include "engine/sound/InvalidPlayer.h"
#include "engine/sound/OggDecoder.h"
#include "engine/sound/PCMWaveDecoder.h"
#include "engine/sound/PlayerGroupe.h"
#include "engine/core/GlobalSave.h"
#include "engine/sound/StaticPlayer.h"
#include "engine/sound/StreamPlayer.h"
#include "engine/text/CharCode.h"
#include "platform/DxAudio.h"
#include "platform/Log.h"
#include "platform/Mixer.h"
#include "platform/StateReset.h"

// Starts at 1; 0 is kept for immediate operations.
int g_SoundOperationSet = 1;
SoundPlayer::IPlayerGroupe* g_SeGroup = nullptr;
SoundPlayer::IPlayerGroupe* g_VoiceGroup = nullptr;

namespace {

bool g_engineReady = false;
bool g_operationSetOpen = false;

// Only a sound that loaded joins the list; a failed load is the caller's alone.
SoundPlayer::ISoundPlayer* Register(Velmora::Resource::AsyncLoadResourceList* list,
                                    SoundPlayer::ISoundPlayer* player) {
    // With no list, the player is returned without being registered.
    if (list) list->Add(Velmora::Resource::AsyncLoadResourceList::Item::InitSound(player, nullptr, nullptr));
    return player;
}

void ResetSoundEngine() {
    ShutdownSound();
    g_SoundOperationSet = 1;
    g_SeGroup = nullptr;
    g_VoiceGroup = nullptr;
}
REGISTER_STATE_RESET(ResetSoundEngine);

}  // namespace

bool InitSound() {
    // A second call while running does nothing.
    if (g_engineReady) return true;
    if (Mixer::CreateEngine() != 0) {
        LogError("sound: the mixer could not be created; the game runs without sound");
        return false;
    }
    // An output that was asked for and cannot be opened is a sound engine that did not start:
    // the caller tells the player once and every sound becomes the silent player.
    if (DxAudioOpen() != 0) {
        LogError("sound: the audio device could not be opened (%s); the game runs without sound",
                 DxAudioLastError().c_str());
        // The mixer is torn down again, so a failed start leaves no half-made engine.
        Mixer::DestroyEngine();
        return false;
    }
    g_engineReady = true;
    return true;
}

void ShutdownSound() {
    if (!g_engineReady) return;
    // The output is closed before the mixer is destroyed, and an open operation set is dropped
    // uncommitted.
    DxAudioClose();
    Mixer::DestroyEngine();
    g_engineReady = false;
    g_operationSetOpen = false;
}

bool IsSoundEngineUp() {
    return g_engineReady;
}

SoundPlayer::ISoundPlayer* CreateSoundFromReader(Velmora::Resource::AsyncLoadResourceList* list,
                                                 const char16_t* fileName,
                                                 std::shared_ptr<Velmora::File::IReadFile> reader,
                                                 SoundPlayer::IPlayerGroupe* group, bool streaming) {
    using namespace SoundPlayer;
    // A file that failed to open arrives here as a reader that is not open.
    if (!g_engineReady || !reader || !reader->IsOpen()) return new CInvalidPlayer(group);
    try {
        // Compared exactly: ".OGG" is not a sound the game knows.
        const char16_t* dot = GetFileExtension(fileName);
        // No extension becomes an empty string, which matches neither decoder.
        const std::u16string extension = dot ? dot : u"";
        std::unique_ptr<CDecoder> decoder;
        if (extension == u".ogg")
            decoder = std::make_unique<COggDecoder>(reader);
        else if (extension == u".wav")
            decoder = std::make_unique<CPCMWaveDecoder>(reader);
        else
            return new CInvalidPlayer(group);
        ISoundPlayer* player = streaming
                                   ? static_cast<ISoundPlayer*>(new CStreamPlayer(group, std::move(decoder)))
                                   : static_cast<ISoundPlayer*>(new CStaticPlayer(group, std::move(decoder)));
        return Register(list, player);
    } catch (const std::exception& e) {
        LogWarning("sound \"%s\": %s", Utf16ToUtf8(fileName ? fileName : u"").c_str(), e.what());
        return new CInvalidPlayer(group);
    }
}

SoundPlayer::ISoundPlayer* CreateSound(Velmora::Resource::AsyncLoadResourceList* list,
                                       const char16_t* fileName, SoundPlayer::IPlayerGroupe* group,
                                       bool streaming) {
    if (!g_engineReady) return new SoundPlayer::CInvalidPlayer(group);
    // A null name is passed on as the empty path.
    auto reader = std::make_shared<Velmora::File::SyncReadFile>(fileName ? fileName : u"");
    return CreateSoundFromReader(list, fileName, std::move(reader), group, streaming);
}

SoundPlayer::IPlayerGroupe* CreatePlayerGroupe() {
    // The invalid flag is fixed at creation: a group made before InitSound stays invalid.
    return new SoundPlayer::CPlayerGroupe(!g_engineReady);
}

void BeginSoundOperationSet() {
    // A set already open is not reopened, so nested Begins share one id.
    if (!g_engineReady || g_operationSetOpen) return;
    uint32_t next = static_cast<uint32_t>(g_SoundOperationSet) + 1;
    // The id wraps through unsigned arithmetic and skips 0, the immediate id.
    if (next == 0) next = 1;
    g_SoundOperationSet = static_cast<int>(next);
    g_operationSetOpen = true;
}

void CommitSoundOperationSet() {
    if (!g_engineReady || !g_operationSetOpen) return;
    g_operationSetOpen = false;
    // The set is closed before the mixer is told, so CurrentSoundOperationSet already answers 0
    // during the commit.
    Mixer::CommitChanges(static_cast<uint32_t>(g_SoundOperationSet));
}

uint32_t CurrentSoundOperationSet() {
    return g_operationSetOpen ? static_cast<uint32_t>(g_SoundOperationSet) : 0;
}

float VolumeGain(int volume) {
    // Examples: 150 gives 1.0, -5 gives 0.0, and 50 gives 0.5.
    return static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
}

void ApplyVolumeSettings(int seVolume, int voiceVolume) {
    // A group not yet created is skipped.
    if (g_SeGroup) g_SeGroup->SetVolume(VolumeGain(seVolume));
    if (g_VoiceGroup) g_VoiceGroup->SetVolume(VolumeGain(voiceVolume));
}

void ApplyVolumeSettings() {
    ApplyVolumeSettings(g_GlobalSave.m_SeVolume, g_GlobalSave.m_VoiceVolume);
}
