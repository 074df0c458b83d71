#pragma once
// A silent player that counts how often it was started, for tests that check which sound a
// step plays. The test owns it (Release does nothing).
#include "engine/sound/InvalidPlayer.h"

class CountingSound final : public SoundPlayer::CInvalidPlayer {
public:
    CountingSound() : CInvalidPlayer(nullptr) {}

    int plays = 0;

    void Release() override {}
    bool IsInvalid() override { return false; }
    void Play() override { ++plays; }
};
