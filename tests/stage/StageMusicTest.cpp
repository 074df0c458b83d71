/*
 * Checks stage music and background loading against files the fixture generates. Each test writes
 * Ogg streams or PNG pictures into the game's file area, then calls PlayBgm or SetStageBackground
 * and reads back g_Bgm, g_BgmKind, the image groups and the background list. SetUp starts sound
 * after the file fixture is ready. TearDown releases the player and empties the preload and
 * background lists before the file fixture goes, and shuts sound down last. Each background
 * picture is n by n pixels, so the width read back from a group shows which picture it holds.
 */
#include <cmath>
#include <vector>

#include "datagen/writers/OggWriter.h"
#include "datagen/writers/Png.h"
#include "engine/core/GlobalSave.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Random.h"
#include "engine/sound/ISound.h"
#include "engine/sound/SoundEngine.h"
#include "engine/sound/SoundPlayerBase.h"
#include "platform/DxGraphics.h"
#include "stage/StageFileFixture.h"
#include "stage/StageMusic.h"
#include "stage/StageStatus.h"

namespace {

class StageMusicTest : public StageFileTest {
protected:
    void SetUp() override {
        StageFileTest::SetUp();
        ASSERT_TRUE(InitSound());
    }
    void TearDown() override {
        // Released and set to null so the next test starts with no player; both lists are cleared
        // before the file fixture is torn down.
        if (g_Bgm) g_Bgm->Release();
        g_Bgm = nullptr;
        g_StagePreloadList.Clear();
        g_StageBackgroundList.Clear();
        StageFileTest::TearDown();
        ShutdownSound();
    }

    // A quiet Ogg stream of the given length at 8 kHz mono.
    void WriteMusic(const std::string& name, double seconds) {
        datagen::stOggSpec spec;
        spec.channels = 1;
        spec.sampleRate = 8000;
        // One sample per frame at 8 kHz mono: 0.5 s gives 4000 samples and 133.5 s gives
        // 1,068,000.
        std::vector<float> samples(static_cast<size_t>(seconds * spec.sampleRate));
        // An amplitude of 0.1 keeps the tone quiet, and a step of 0.05 rad per sample makes the
        // stream non-silent.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.1f * std::sin(static_cast<float>(i) * 0.05f);
        datagen::Bytes bytes;
        ASSERT_TRUE(datagen::MakeOggVorbis(spec, samples, bytes));
        WriteGameFile(name, bytes);
    }

    // Every background picture, n x n pixels for BG_0n, so a group shows which one it holds.
    void WriteBackgrounds() {
        for (int n = 1; n <= 7; ++n) {
            // Four bytes per pixel, all 255, so every picture is opaque white and only its size
            // tells it apart.
            datagen::stRgbaImage image{n, n, std::vector<uint8_t>(size_t(n) * n * 4, 255)};
            datagen::Bytes png;
            ASSERT_TRUE(datagen::EncodePng(image, png));
            WriteGameFile("img/bg/BG_0" + std::to_string(n) + "_b.png", png);
        }
        // Two by three pixels take 2 * 3 * 4 = 24 bytes; a width of 2 in group 18 marks an effect
        // picture.
        datagen::stRgbaImage effect{2, 3, std::vector<uint8_t>(24, 255)};
        datagen::Bytes png;
        ASSERT_TRUE(datagen::EncodePng(effect, png));
        WriteGameFile("img/bg/bg_effect_01.png", png);
        WriteGameFile("img/bg/bg_effect_05.png", png);
    }

    // Width of the picture a group holds; 0 when empty.
    static int GroupWidth(int slot) {
        const ImageGroup* g = GetImageGroup(slot);
        // Gives 0 for a missing group, a group with no handles, or a negative first handle.
        if (!g || g->handles.empty() || g->handles[0] < 0) return 0;
        int w = 0, h = 0;
        DxGetImageSize(g->handles[0], &w, &h);
        return w;
    }
};

// Repeating the kind keeps the same player while it plays or is paused; only once it has stopped
// does PlayBgm(8) start it again.
TEST_F(StageMusicTest, SameKindPlayingOrPausedIsKept) {
    WriteMusic("BGM/stageselect.ogg", 0.5);
    PlayBgm(8);
    SoundPlayer::ISoundPlayer* first = g_Bgm;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPlayState(), 1);
    PlayBgm(8);
    EXPECT_EQ(g_Bgm, first);
    first->Pause();
    PlayBgm(8);
    EXPECT_EQ(g_Bgm, first);
    first->Stop();
    PlayBgm(8);  // it ended: the same call starts it again
    ASSERT_NE(g_Bgm, nullptr);
    EXPECT_EQ(g_Bgm->GetPlayState(), 1);
    EXPECT_EQ(g_BgmKind, 8);
}

TEST_F(StageMusicTest, KindsWithoutAStreamStopTheMusic) {
    WriteMusic("BGM/stageselect.ogg", 0.5);
    // No stream is written for these kinds, so each one drops the player but is still stored in
    // g_BgmKind; kind 8 is played first so the stop starts from a live player.
    for (int kind : {0, 15, -1}) {
        PlayBgm(8);
        ASSERT_NE(g_Bgm, nullptr);
        PlayBgm(kind);
        EXPECT_EQ(g_Bgm, nullptr) << kind;
        EXPECT_EQ(g_BgmKind, kind);
        PlayBgm(kind);  // repeated with no stream: nothing
        EXPECT_EQ(g_Bgm, nullptr);
    }
}

TEST_F(StageMusicTest, TalkMusicLoopsOverItsRange) {
    WriteMusic("BGM/talk.ogg", 133.5);
    WriteMusic("BGM/world01.ogg", 133.5);
    PlayBgm(10);
    auto* talk = dynamic_cast<SoundPlayer::CSoundPlayerBase*>(g_Bgm);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->GetLoopStart(), 0u);
    // The talk loop covers 132.683 s at 8000 Hz, which is 1,061,464 frames; the 133.5 s stream is
    // long enough to hold it, while the world theme loops over all its frames.
    EXPECT_EQ(talk->GetLoopLength(), static_cast<unsigned>(132.683 * 8000));
    PlayBgm(1);
    auto* world = dynamic_cast<SoundPlayer::CSoundPlayerBase*>(g_Bgm);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetLoopLength(), world->GetTotalFrames());
}

TEST_F(StageMusicTest, VolumeComesFromTheSettingsClamped) {
    WriteMusic("BGM/title.ogg", 0.5);
    WriteMusic("BGM/shop.ogg", 0.5);
    struct stCase {
        int setting;
        float volume;
    } cases[] = {{65, 0.65f}, {0, 0.0f}, {100, 1.0f}, {250, 1.0f}, {-40, 0.0f}};
    int kind = 9;
    for (const auto& c : cases) {
        g_GlobalSave.m_BgmVolume = c.setting;
        // Switching between kinds 9 and 13 makes each case start a fresh player, because repeating
        // a kind keeps the old player and its volume.
        kind = kind == 9 ? 13 : 9;
        PlayBgm(kind);
        auto* player = dynamic_cast<SoundPlayer::CSoundPlayerBase*>(g_Bgm);
        ASSERT_NE(player, nullptr);
        EXPECT_FLOAT_EQ(player->GetVolumeField(), SoundPlayer::SoundVolumeCurve(c.volume)) << c.setting;
    }
}

TEST_F(StageMusicTest, BackgroundCodesLoadTheirPictures) {
    WriteBackgrounds();
    struct stCase {
        int code;
        int background;
        bool overlay;
        bool effects;
    } cases[] = {{0, 1, false, true},   {11, 1, false, false}, {10, 1, true, true},   {20, 2, false, false},
                 {50, 5, false, false}, {70, 7, false, false}, {80, 0, false, false}, {-3, 0, false, false}};
    for (const auto& c : cases) {
        InitGenRand(5);
        // Predicts the overlay picture: after seeding with 5, the first draw halved, mod 4, plus
        // 2, gives a width from 2 to 5; the seed is reset so SetStageBackground makes that same
        // draw.
        const int overlay = 2 + static_cast<int>((GenRand() / 2) % 4);
        InitGenRand(5);
        SetStageBackground(c.code);
        EXPECT_EQ(GroupWidth(11), c.background) << c.code;
        EXPECT_EQ(GroupWidth(13), c.overlay ? overlay : 0) << c.code;
        EXPECT_EQ(GroupWidth(18), c.effects ? 2 : 0) << c.code;
        // The overlay's draw is made for every code.
        InitGenRand(5);
        GenRand();
        const uint32_t after = GenRand();
        InitGenRand(5);
        // Code 1 is the hub, so the call below loads again, and the next GenRand must be the
        // second draw: exactly one draw is made, even for 80 and -3.
        g_StageBackgroundCode = 1;
        SetStageBackground(c.code);
        EXPECT_EQ(GenRand(), after) << c.code;
    }
}

TEST_F(StageMusicTest, SameBackgroundCodeLoadsOnceUntilTheHub) {
    WriteBackgrounds();
    SetStageBackground(20);
    const size_t loads = g_StageBackgroundList.Size();
    EXPECT_GE(loads, 1u);
    SetStageBackground(20);
    EXPECT_EQ(g_StageBackgroundList.Size(), loads);
    EXPECT_EQ(GroupWidth(11), 2);
    // After the hub the pictures load again and the old ones are given back: however many
    // stages start, one background's images stay loaded.
    const int images = DxGetImageCount();
    for (int run = 0; run < 3; ++run) {
        g_StageBackgroundCode = 1;  // the hub
        // The runs use codes 30, 20, 30, so every run changes the code and the last one leaves the
        // 3-pixel picture.
        SetStageBackground(run == 1 ? 20 : 30);
        EXPECT_EQ(g_StageBackgroundList.Size(), loads) << run;
        EXPECT_EQ(DxGetImageCount(), images) << run;
    }
    EXPECT_EQ(GroupWidth(11), 3);
}

TEST_F(StageMusicTest, ReleaseStageBackgroundEmptiesItsGroups) {
    WriteBackgrounds();
    // Code 10 also loads the overlay, so all three groups hold a picture before they are released.
    SetStageBackground(10);
    ASSERT_NE(GroupWidth(13), 0);
    ReleaseStageBackground();
    for (int slot : {11, 13, 18}) EXPECT_EQ(GroupWidth(slot), 0) << slot;
}

}  // namespace
