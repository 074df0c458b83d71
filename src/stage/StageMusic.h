#pragma once
// The one music stream and the stage background's image groups.
#include "engine/resources/AsyncLoadResourceList.h"

namespace SoundPlayer {
class ISoundPlayer;
}

// The current music stream, owned here; null when none plays.
extern SoundPlayer::ISoundPlayer* g_Bgm;
// The kind PlayBgm was last asked for (0 at start: none).
extern int g_BgmKind;
// The background code whose images are loaded; -1 at start. The hub sets 1 (no such
// background) so that the next stage loads its pictures again.
extern int g_StageBackgroundCode;
// What SetStageBackground loads; emptied when the background is released.
extern Velmora::Resource::AsyncLoadResourceList g_StageBackgroundList;

// Switches the music by kind (1 … 6 worlds, 8 hub, 9 title, 10 talk, 11 ending, 12
// customise, 13 shop, 21 boss; others none). Asking for the kind that is playing or paused
// changes nothing, and so does asking again for a kind without a stream.
void PlayBgm(int kind);
// Loads the pictures of a background code into groups 11 and 13 (18 for the effects) through
// the background's own load list, which the stage scene waits for with its preload list; the
// code already loaded keeps its images.
void SetStageBackground(int code);
// Gives back image groups 16, 15, 14, 13, 12, 11, 18 and 58 and the background's load list.
void ReleaseStageBackground();
