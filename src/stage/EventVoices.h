#pragma once
// The event voices that an information object of the stage plays, loaded when the object
// is placed (each handle only while it is empty) and forgotten when the stage ends.
#include "engine/resources/AsyncLoadResourceList.h"

namespace SoundPlayer {
class ISoundPlayer;
}

// Owns the event voices that loaded.
extern Velmora::Resource::AsyncLoadResourceList g_EventVoiceLoadList;

extern SoundPlayer::ISoundPlayer* g_EventVoiceA;
extern SoundPlayer::ISoundPlayer* g_EventVoiceB;
extern SoundPlayer::ISoundPlayer* g_EventVoiceC;
extern SoundPlayer::ISoundPlayer* g_EventVoiceD;
extern SoundPlayer::ISoundPlayer* g_EventVoiceE;
extern SoundPlayer::ISoundPlayer* g_EventVoiceF;
extern SoundPlayer::ISoundPlayer* g_EventVoiceG;
extern SoundPlayer::ISoundPlayer* g_EventVoiceH;
extern SoundPlayer::ISoundPlayer* g_EventVoiceI;
extern SoundPlayer::ISoundPlayer* g_EventVoiceJ;
extern SoundPlayer::ISoundPlayer* g_EventVoiceK;
extern SoundPlayer::ISoundPlayer* g_EventVoiceL;
extern SoundPlayer::ISoundPlayer* g_EventVoiceM;
extern SoundPlayer::ISoundPlayer* g_EventVoiceN;
extern SoundPlayer::ISoundPlayer* g_EventVoiceO;
extern SoundPlayer::ISoundPlayer* g_EventVoiceP;

// Loads the voices of an information object's mode (0..7; other modes load nothing) into
// the handles that are still empty, through the stage's event-voice list.
void LoadEventVoices(int mode);
// Releases the event voices, empties their list and leaves every handle null.
void ForgetEventVoices();
