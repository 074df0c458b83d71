#pragma once
// What the frame loop and start-up need of stage play: the stage list, the object rings,
// the player's run reset, the stage scene and the current music stream.
//
// Stand-in: the calls exist and keep no state yet; the stage scene draws an empty frame.
namespace SoundPlayer {
class ISoundPlayer;
}

// The current music stream, owned here; null when none plays.
extern SoundPlayer::ISoundPlayer* g_Bgm;

void InitStageList();
void LoadStageList();
void CreateEffectRings();
void CreatePlayerBulletRing();
void CreateEnemyBulletRing();
void CreateJemRing();
void ResetPlayerForRun();
// Deletes the map objects and the tile hit objects.
void DeleteMapObjects();
// Deletes the records of the first effect ring, leaving it empty.
void DeleteEffectRing();
void UpdateStageScene();
// Starts the music of a kind (9 the title), replacing the current stream.
void PlayBgm(int kind);
