#pragma once
// What the frame loop and start-up need of stage play: the stage list, the object rings
// (CharacterManager.h), the player's run reset, the stage scene and the current music stream.
//
// Stand-in: the stage list and the stage scene keep no state yet; the scene draws an empty frame.
#include "stage/CharacterManager.h"

namespace SoundPlayer {
class ISoundPlayer;
}

// The current music stream, owned here; null when none plays.
extern SoundPlayer::ISoundPlayer* g_Bgm;

void InitStageList();
void LoadStageList();
void ResetPlayerForRun();
void UpdateStageScene();
// Starts the music of a kind (9 the title), replacing the current stream.
void PlayBgm(int kind);
