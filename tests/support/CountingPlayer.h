#pragma once
// A silent sound player that counts its plays: the double tests put in a sound handle.
#include "engine/sound/InvalidPlayer.h"

class CountingPlayer : public SoundPlayer::CInvalidPlayer {
public:
    CountingPlayer() : CInvalidPlayer(nullptr) {}
    void Release() override {}
    void Play() override { ++plays; }
    int plays = 0;
};
