#include "engine/sound/SoundEngine.h"

#include <stdexcept>
#include <string>

#include "engine/resources/AsyncLoadResourceList.h"
#include "engine/sound/InvalidPlayer.h"
#include "engine/sound/OggDecoder.h"
#include "engine/sound/PCMWaveDecoder.h"
#include "engine/sound/PlayerGroupe.h"
#include "engine/sound/SoundVolumeSettings.h"
#include "engine/sound/StaticPlayer.h"
#include "engine/sound/StreamPlayer.h"
#include "engine/text/CharCode.h"
#include "platform/DxAudio.h"
#include "platform/Log.h"
#include "platform/Mixer.h"
#include "platform/StateReset.h"

int g_SoundOperationSet = 1;
SoundPlayer::IPlayerGroupe* g_SeGroup = nullptr;
SoundPlayer::IPlayerGroupe* g_VoiceGroup = nullptr;
SoundPlayer::stSoundVolumeSettings g_SoundVolumeSettings;

namespace {

bool g_engineReady = false;
bool g_operationSetOpen = false;

// The extension from the last "." after the last separator, compared exactly.
std::u16string Extension(const char16_t* name) {
    const std::u16string s = name ? name : u"";
    const size_t slash = s.find_last_of(u"\\/");
    const size_t dot = s.find_last_of(u'.');
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return u"";
    return s.substr(dot);
}

SoundPlayer::ISoundPlayer* Register(Velmora::Resource::AsyncLoadResourceList* list,
                                    SoundPlayer::ISoundPlayer* player) {
    if (list) list->Add(Velmora::Resource::AsyncLoadResourceList::Item::InitSound(player, nullptr, nullptr));
    return player;
}

// Stays empty until the file layer's SyncReadFile is wired in.
std::shared_ptr<Velmora::File::IReadFile> OpenSoundFile(const char16_t*) { return nullptr; }

void ResetSoundEngine() {
    ShutdownSound();
    g_SoundOperationSet = 1;
    g_SeGroup = nullptr;
    g_VoiceGroup = nullptr;
    g_SoundVolumeSettings = SoundPlayer::stSoundVolumeSettings();
}
REGISTER_STATE_RESET(ResetSoundEngine);

}  // namespace

bool InitSound() {
    if (g_engineReady) return true;
    if (Mixer::CreateEngine() != 0) {
        LogError("Failed: XAudio::XAudio2Create DirectXのバージョンが古い可能性があります。November "
                 "2008以降のバージョンのDirectXをインストールして下さい。");
        return false;
    }
    // Without an output device the engine still runs: sounds play to nobody.
    DxAudioOpen();
    g_engineReady = true;
    return true;
}

void ShutdownSound() {
    if (!g_engineReady) return;
    DxAudioClose();
    Mixer::DestroyEngine();
    g_engineReady = false;
    g_operationSetOpen = false;
}

bool IsSoundEngineUp() { return g_engineReady; }

SoundPlayer::ISoundPlayer* CreateSoundFromReader(Velmora::Resource::AsyncLoadResourceList* list,
                                                 const char16_t* fileName,
                                                 std::shared_ptr<Velmora::File::IReadFile> reader,
                                                 SoundPlayer::IPlayerGroupe* group, bool streaming) {
    using namespace SoundPlayer;
    if (!g_engineReady || !reader || !reader->IsOpen()) return Register(list, new CInvalidPlayer(group));
    try {
        const std::u16string extension = Extension(fileName);
        std::unique_ptr<CDecoder> decoder;
        if (extension == u".ogg")
            decoder = std::make_unique<COggDecoder>(reader);
        else if (extension == u".wav")
            decoder = std::make_unique<CPCMWaveDecoder>(reader);
        else
            return Register(list, new CInvalidPlayer(group));
        ISoundPlayer* player = streaming ? static_cast<ISoundPlayer*>(new CStreamPlayer(group, std::move(decoder)))
                                         : static_cast<ISoundPlayer*>(new CStaticPlayer(group, std::move(decoder)));
        return Register(list, player);
    } catch (const std::exception& e) {
        LogWarning("sound \"%s\": %s", Utf16ToUtf8(fileName ? fileName : u"").c_str(), e.what());
        return Register(list, new CInvalidPlayer(group));
    }
}

SoundPlayer::ISoundPlayer* CreateSound(Velmora::Resource::AsyncLoadResourceList* list, const char16_t* fileName,
                                       SoundPlayer::IPlayerGroupe* group, bool streaming) {
    if (!g_engineReady) return Register(list, new SoundPlayer::CInvalidPlayer(group));
    return CreateSoundFromReader(list, fileName, OpenSoundFile(fileName), group, streaming);
}

SoundPlayer::IPlayerGroupe* CreatePlayerGroupe() { return new SoundPlayer::CPlayerGroupe(!g_engineReady); }

void BeginSoundOperationSet() {
    if (!g_engineReady || g_operationSetOpen) return;
    uint32_t next = static_cast<uint32_t>(g_SoundOperationSet) + 1;
    if (next == 0) next = 1;
    g_SoundOperationSet = static_cast<int>(next);
    g_operationSetOpen = true;
}

void CommitSoundOperationSet() {
    if (!g_engineReady || !g_operationSetOpen) return;
    g_operationSetOpen = false;
    Mixer::CommitChanges(static_cast<uint32_t>(g_SoundOperationSet));
}

uint32_t CurrentSoundOperationSet() {
    return g_operationSetOpen ? static_cast<uint32_t>(g_SoundOperationSet) : 0;
}

void ApplyVolumeSettings(int seVolume, int voiceVolume) {
    if (g_SeGroup) g_SeGroup->SetVolume(static_cast<float>(seVolume) / 100.0f);
    if (g_VoiceGroup) g_VoiceGroup->SetVolume(static_cast<float>(voiceVolume) / 100.0f);
}

void ApplyVolumeSettings() {
    ApplyVolumeSettings(g_SoundVolumeSettings.m_SeVolume, g_SoundVolumeSettings.m_VoiceVolume);
}
