#pragma once
// Stand-in for the volume fields of the settings record until the settings subsystem
// owns them: percentages as the options screen stores them.
namespace SoundPlayer {

struct stSoundVolumeSettings {
    int m_SeVolume = 65;
    int m_BgmVolume = 65;
    int m_VoiceVolume = 80;
};

}  // namespace SoundPlayer

extern SoundPlayer::stSoundVolumeSettings g_SoundVolumeSettings;
