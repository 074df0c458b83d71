#include <gtest/gtest.h>

#include "engine/sound/FadeEffect.h"
#include "engine/sound/SoundTestSupport.h"

using namespace soundtest;

namespace {

std::vector<float> Ones(uint32_t frames) {
    return std::vector<float>(frames * 2, 1.0f);
}

void Send(SoundPlayer::CXAudioFadeEffect& e, int mode, float target, float length, float delay, float gain) {
    SoundPlayer::FadeEffectParams p;
    p.mode = mode;
    p.target = target;
    p.length = length;
    p.delay = delay;
    p.gain = gain;
    e.SetParameters(&p, sizeof p);
}

class FadeEffectTest : public SoundTest {};

TEST_F(FadeEffectTest, StageRules) {
    SoundPlayer::CXAudioFadeEffect e;
    e.LockForProcess(2, 100);
    auto buf = Ones(4);
    e.Process(buf.data(), 4, 2, 100);
    EXPECT_EQ(buf, Ones(4));  // gain 1, no fade: untouched

    Send(e, 0, 0.25f, 0.0f, 5.0f, 1.0f);  // length 0: the target at once, delay or not
    EXPECT_FALSE(e.IsFading());
    EXPECT_EQ(e.CurrentGain(), 0.25f);

    Send(e, 7, 0.0f, 1.0f, 0.0f, 0.0f);  // unknown mode
    Send(e, 1, 0.0f, 0.0f, 0.0f, 0.9f);
    EXPECT_EQ(e.CurrentGain(), 0.9f);
    e.SetParameters("short", 5);  // wrong size
    EXPECT_EQ(e.CurrentGain(), 0.9f);

    // Delay 0.03 s = 3 frames at the old gain, then a ramp of 4 frames to 0.1; the ramp
    // begins on the very frame the delay ends, inside the same buffer.
    Send(e, 0, 0.1f, 0.04f, 0.03f, 1.0f);
    buf = Ones(9);
    e.Process(buf.data(), 9, 2, 100);
    const float expected[] = {0.9f, 0.9f, 0.9f, 0.7f, 0.5f, 0.3f, 0.1f, 0.1f, 0.1f};
    for (int f = 0; f < 9; ++f) {
        EXPECT_NEAR(buf[2 * f], expected[f], 1e-6) << f;
        EXPECT_EQ(buf[2 * f], buf[2 * f + 1]);
    }
    EXPECT_FALSE(e.IsFading());
    // Absurd times from data do not overflow.
    Send(e, 0, 1.0f, -3.0f, NAN, 1.0f);
    EXPECT_EQ(e.CurrentGain(), 1.0f);
    Send(e, 0, 0.0f, 1e30f, 0.0f, 1.0f);
    EXPECT_TRUE(e.IsFading());
}

TEST_F(FadeEffectTest, FadeOutOverOneSecondReachesZeroOnItsLastFrame) {
    auto* player = Make(ConstantWav(96000, 16384));
    player->Loop();
    player->FadeOut(1.0f);
    const auto out = Pull(48010, 1000);
    for (int k : {0, 1, 23999, 47998}) {
        const float gain = static_cast<float>(k + 1) / 48000.0f * -1.0f + 1.0f;
        EXPECT_FLOAT_EQ(out[2 * static_cast<size_t>(k)], 0.5f * gain) << k;
    }
    for (size_t k = 47999; k < 48010; ++k) EXPECT_EQ(out[2 * k], 0.0f) << k;
    player->Release();
}

TEST_F(FadeEffectTest, ANewFadeStartsFromTheGainReached) {
    auto* player = Make(ConstantWav(96000, 16384));
    player->Loop();
    player->FadeOut(1.0f);
    Pull(24000, 1000);  // halfway: gain 0.5
    player->Fade(0.0f, 1.0f, 1.0f);
    const auto out = Pull(3);
    EXPECT_FLOAT_EQ(out[0], 0.5f * (1.0f / 48000.0f * 0.5f + 0.5f));
    EXPECT_FLOAT_EQ(out[2], 0.5f * (2.0f / 48000.0f * 0.5f + 0.5f));
    player->Release();
}

TEST_F(FadeEffectTest, FadeGainOnlyChangesWhileStopped) {
    auto* player = dynamic_cast<SoundPlayer::CSoundPlayerBase*>(Make(ConstantWav(4800, 16384)));
    player->Play();
    player->SetFadeGain(0.0f);  // ignored while playing
    EXPECT_EQ(player->GetFadeGainField(), 1.0f);
    EXPECT_EQ(Left16(Pull(1))[0], 16384);
    player->Pause();
    player->SetFadeGain(0.0f);  // and while paused
    EXPECT_EQ(player->GetFadeGainField(), 1.0f);

    // A fade-in leaves the stored gain at 0: a later plain Play starts silent.
    player->FadeInPlay(0.01f);
    EXPECT_EQ(player->GetFadeGainField(), 0.0f);
    const auto in = Left16(Pull(480));
    EXPECT_LT(in[0], 100);
    EXPECT_EQ(in[479], 16384);
    player->Play();
    EXPECT_EQ(Left16(Pull(4)), (std::vector<int>{0, 0, 0, 0}));
    player->Stop();
    player->SetFadeGain(1.0f);
    player->Play();
    EXPECT_EQ(Left16(Pull(1))[0], 16384);
    player->Release();
}

TEST_F(FadeEffectTest, AFadeInRisesFromSilenceToTheVolumeField) {
    // The ramp ends at the converted volume, which the voice applies once more.
    auto* player = dynamic_cast<SoundPlayer::CSoundPlayerBase*>(Make(ConstantWav(96000, 16384)));
    player->SetVolume(0.5f);
    player->FadeInLoop(0.01f);  // 480 frames
    const auto out = Pull(600);
    EXPECT_FLOAT_EQ(out[0], 0.5f * 0.0625f * (1.0f / 480.0f * 0.0625f));
    EXPECT_FLOAT_EQ(out[2 * 479], 0.5f * 0.0625f * 0.0625f);
    EXPECT_FLOAT_EQ(out[2 * 599], 0.5f * 0.0625f * 0.0625f);
    EXPECT_EQ(player->GetFadeGainField(), 0.0f);
    EXPECT_EQ(player->GetPlayState(), 1);
    player->Release();
}

TEST_F(FadeEffectTest, FadesJoinTheOperationSet) {
    auto* a = Make(ConstantWav(96000, 16384));
    auto* b = Make(ConstantWav(96000, 16384));
    a->Loop();
    b->Loop();
    BeginSoundOperationSet();
    a->FadeOut(0.0f);
    Pull(10);
    EXPECT_EQ(Left16(Pull(1))[0], 32768);  // not yet
    b->FadeOut(0.0f);
    CommitSoundOperationSet();
    EXPECT_EQ(Left16(Pull(1))[0], 0);  // both at once
    a->Release();
    b->Release();
}

}  // namespace
