/*
 * Exercises the sound engine's entry points on the running, device-less engine of the SoundTest
 * fixture: failed loads, loads through the file layer and from readers, operation sets that hold
 * plays until a commit, player groups and their volumes, and release order. Each test builds
 * players from generated WAV bytes and drives them with Play, Stop or group calls. It then reads
 * the mixed output through Pull and Left16, or the voice gain through VoiceVolume. The globals
 * g_SeGroup, g_VoiceGroup and g_GlobalSave are set before ApplyVolumeSettings reads them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "datagen/writers/Bytes.h"
#include "engine/resources/AsyncLoadResourceList.h"
#include "engine/sound/InvalidPlayer.h"
#include "engine/sound/PlayerGroupe.h"
#include "engine/sound/SoundTestSupport.h"
#include "engine/core/GlobalSave.h"

using namespace soundtest;

namespace {

// Downcasts to the concrete group so a test can inspect membership through Contains and
// MemberCount; dynamic_cast yields null for any other implementation.
SoundPlayer::CPlayerGroupe* AsGroup(SoundPlayer::IPlayerGroupe* g) {
    return dynamic_cast<SoundPlayer::CPlayerGroupe*>(g);
}

// Reads the gain the mixer holds for the player's voice; only for players derived from
// CSoundPlayerBase.
float VoiceVolume(SoundPlayer::ISoundPlayer* p) {
    float v = -1.0f;
    Mixer::GetVolume(dynamic_cast<SoundPlayer::CSoundPlayerBase*>(p)->GetVoice(), &v);
    return v;
}

class SoundEngineTest : public SoundTest {};

TEST_F(SoundEngineTest, FailedLoadsGiveAnInvalidPlayerThatJoinsAndLeavesItsGroup) {
    const auto wav = NumberedWav(10);
    // Every name gets the same valid WAV bytes, so only the name can make these loads fail: an
    // upper-case extension, another format, no extension, or .wav not last.
    for (const char* name : {"tune.OGG", "v.at9", "noext", "se.wav.bak"})
        ASSERT_TRUE(datagen::WriteFileBytes((TempDir() / name).string(), wav));
    ASSERT_TRUE(datagen::WriteFileBytes((TempDir() / "dir.wav" / "noext").string(), wav));
    auto* group = CreatePlayerGroupe();
    // missing.wav has no file at all; each name is tried both static and streaming.
    for (const char* name : {"missing.wav", "tune.OGG", "v.at9", "noext", "se.wav.bak", "dir.wav/noext"}) {
        const std::u16string path = (TempDir() / name).u16string();
        for (bool streaming : {false, true}) {
            SoundPlayer::ISoundPlayer* player = CreateSound(nullptr, path.c_str(), group, streaming);
            ASSERT_NE(player, nullptr);
            EXPECT_TRUE(player->IsInvalid()) << name;
            EXPECT_NE(dynamic_cast<SoundPlayer::CInvalidPlayer*>(player), nullptr);
            // Load state 1 is what a group reports once every member has loaded (see
            // GroupLoadStateWaitsForEveryMember), so a failed load counts as finished.
            EXPECT_EQ(player->GetLoadState(), 1);
            EXPECT_EQ(player->GetPlayState(), 0);
            EXPECT_EQ(player->GetLength(), 0.0);
            EXPECT_EQ(player->Clone(), nullptr);
            player->Play();
            // Play has nothing to start, yet the invalid player stays a member of the group it was
            // created in.
            EXPECT_TRUE(AsGroup(group)->Contains(player));
            player->Release();
            // Release takes the player out of the group, so the count is back to 0 before the next
            // name.
            EXPECT_EQ(AsGroup(group)->MemberCount(), 0u);
        }
    }
    group->Release();
}

TEST_F(SoundEngineTest, CreateSoundReadsTheFileThroughTheFileLayer) {
    ASSERT_TRUE(datagen::WriteFileBytes((TempDir() / "SE" / "a.wav").string(), NumberedWav(100)));
    const std::u16string path = (TempDir() / "SE" / "a.wav").u16string();
    for (bool streaming : {false, true}) {
        auto* player = CreateSound(nullptr, path.c_str(), nullptr, streaming);
        ASSERT_FALSE(player->IsInvalid());
        player->Play();
        // Only a streaming player is a CStreamPlayer; Pull waits on its worker between blocks,
        // while the static case passes an empty list.
        auto* stream = dynamic_cast<SoundPlayer::CStreamPlayer*>(player);
        std::vector<SoundPlayer::CStreamPlayer*> streams;
        if (stream) streams.push_back(stream);
        EXPECT_EQ(Left16(Pull(3, 1024, streams)), (std::vector<int>{1, 2, 3}));
        player->Release();
    }
}

TEST_F(SoundEngineTest, WithoutAnEngineEverySoundIsInvalid) {
    // Stops the engine the fixture started, so the group and player made after it are invalid, yet
    // the player still joins its group as after a failed load.
    ShutdownSound();
    auto* group = CreatePlayerGroupe();
    EXPECT_TRUE(group->IsInvalid());
    auto* player = CreateSoundFromReader(nullptr, u"se.wav", Reader(NumberedWav(10)), group, false);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsInvalid());
    EXPECT_TRUE(AsGroup(group)->Contains(player));
    player->Release();
    group->Release();
}

TEST_F(SoundEngineTest, ARealSoundKnowsItsLengthAndJoinsALoadList) {
    Velmora::Resource::AsyncLoadResourceList list;
    auto* player = CreateSoundFromReader(&list, u"SE/a.wav", Reader(NumberedWav(24000)), nullptr, false);
    ASSERT_FALSE(player->IsInvalid());
    // 24000 frames at Mixer::kOutputRate read as 0.5 seconds, so this holds only with an output
    // rate of 48000 frames per second.
    EXPECT_DOUBLE_EQ(player->GetLength(), 0.5);
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(list.At(0).Kind(), Velmora::Resource::AsyncLoadResourceList::Item::KindSound);
    // A static sound built from a reader is already loaded when CreateSoundFromReader returns, so
    // the list is loaded at once.
    EXPECT_TRUE(list.IsLoaded());
    // A failed load stays out of the list: it is the caller's alone.
    auto* missing = CreateSound(&list, (TempDir() / "missing.wav").u16string().c_str(), nullptr, false);
    EXPECT_TRUE(missing->IsInvalid());
    EXPECT_EQ(list.Size(), 1u);
    missing->Release();
    // The list's release frees the player.
    EXPECT_TRUE(list.Clear());
}

TEST_F(SoundEngineTest, OperationSetIdsAndNesting) {
    // g_SoundOperationSet holds the last id issued and starts at 1; CurrentSoundOperationSet is 0
    // while no set is open.
    EXPECT_EQ(g_SoundOperationSet, 1);
    EXPECT_EQ(CurrentSoundOperationSet(), 0u);
    BeginSoundOperationSet();
    BeginSoundOperationSet();  // one set only
    EXPECT_EQ(g_SoundOperationSet, 2);
    EXPECT_EQ(CurrentSoundOperationSet(), 2u);
    CommitSoundOperationSet();
    EXPECT_EQ(CurrentSoundOperationSet(), 0u);
    CommitSoundOperationSet();  // nothing open: nothing happens
    EXPECT_EQ(g_SoundOperationSet, 2);
    // From -1 the increment reaches 0, which means no open set, so Begin skips on to 1.
    g_SoundOperationSet = -1;
    BeginSoundOperationSet();
    EXPECT_EQ(g_SoundOperationSet, 1);  // 0 is never an id
    CommitSoundOperationSet();
    ShutdownSound();
    // With the engine shut down, Begin opens no set.
    BeginSoundOperationSet();
    EXPECT_EQ(CurrentSoundOperationSet(), 0u);
}

TEST_F(SoundEngineTest, TwoSoundsStartedInOneOperationSetStartInTheSameBlock) {
    auto* a = Make(NumberedWav(2000));
    auto* b = Make(NumberedWav(2000));
    BeginSoundOperationSet();
    a->Play();
    // Play inside an open set is held back: 300 frames of silence show a has not started.
    EXPECT_EQ(Left16(Pull(300)), std::vector<int>(300, 0));  // deferred until the commit
    b->Play();
    CommitSoundOperationSet();
    const auto out = Left16(Pull(3));
    // Each sound's first left sample is 1, so 2, 4, 6 means a and b add frame for frame from their
    // first frame.
    EXPECT_EQ(out, (std::vector<int>{2, 4, 6}));  // both from their first frame
    a->Release();
    b->Release();
}

TEST_F(SoundEngineTest, ASoundPlayedRightAfterACommittedStopPlays) {
    auto* a = Make(NumberedWav(2000));
    auto* b = Make(NumberedWav(2000));
    a->Play();
    b->Play();
    Pull(10);
    BeginSoundOperationSet();
    a->Stop();
    b->Stop();
    CommitSoundOperationSet();
    // Before the mixer has run again: the later call is the one that holds.
    a->Play();
    // Only a sounds, rewound to its first frame.
    EXPECT_EQ(Left16(Pull(3)), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a->GetPlayState(), 1);
    EXPECT_EQ(b->GetPlayState(), 0);
    a->Release();
    b->Release();
}

TEST_F(SoundEngineTest, GroupVolumeReachesItsCurrentMembersOnly) {
    g_SeGroup = CreatePlayerGroupe();
    auto* before = Make(ConstantWav(64, 16384), u"se.wav", g_SeGroup);
    g_SeGroup->SetVolume(0.5f);
    auto* after = Make(ConstantWav(64, 16384), u"se.wav", g_SeGroup);
    // before was a member when the group took 0.5, which reaches its voice as 0.0625; after joined
    // later and keeps 1.0.
    EXPECT_FLOAT_EQ(VoiceVolume(before), 0.0625f);
    EXPECT_FLOAT_EQ(VoiceVolume(after), 1.0f);
    g_SeGroup->Play();
    // 16384 is half scale: before at 0.0625 gives 1024 and after at 1.0 gives 16384, so the sum
    // shows each played at its own gain.
    EXPECT_EQ(Left16(Pull(1))[0], 1024 + 16384);
    g_SeGroup->Stop();
    EXPECT_EQ(Left16(Pull(1))[0], 0);
    before->Release();
    after->Release();
    g_SeGroup->Release();
}

TEST_F(SoundEngineTest, ApplyVolumeSettingsSetsBothGroups) {
    g_SeGroup = CreatePlayerGroupe();
    g_VoiceGroup = CreatePlayerGroupe();
    auto* se = Make(ConstantWav(8, 100), u"SE/a.wav", g_SeGroup);
    auto* voice = Make(ConstantWav(8, 100), u"voice/a.wav", g_VoiceGroup);
    // With the settings as the fixture leaves them, SE gets the curve of 0.65 and voice the curve
    // of 0.80.
    ApplyVolumeSettings();
    EXPECT_FLOAT_EQ(VoiceVolume(se), SoundPlayer::SoundVolumeCurve(0.65f));
    EXPECT_FLOAT_EQ(VoiceVolume(voice), SoundPlayer::SoundVolumeCurve(0.80f));
    // A setting of 100 maps to full gain and 0 to silence.
    g_GlobalSave.m_SeVolume = 100;
    g_GlobalSave.m_VoiceVolume = 0;
    ApplyVolumeSettings();
    EXPECT_FLOAT_EQ(VoiceVolume(se), 1.0f);
    EXPECT_FLOAT_EQ(VoiceVolume(voice), 0.0f);
    se->Release();
    voice->Release();
    g_SeGroup->Release();
    g_VoiceGroup->Release();
}

// Volumes come from the settings file: a damaged one must not drive the output past full scale,
// not even with two loud sounds at once.
TEST_F(SoundEngineTest, VolumesFromTheSettingsFileMixWithinFullScale) {
    // 1000 and the int maximum lie above the range and -5 below it; each must end as a gain within
    // 0 to 1.
    for (const int volume : {1000, 2147483647, -5}) {
        SCOPED_TRACE(volume);
        g_SeGroup = CreatePlayerGroupe();
        g_VoiceGroup = CreatePlayerGroupe();
        auto* se = Make(ConstantWav(64, 30000), u"SE/a.wav", g_SeGroup);
        auto* voice = Make(ConstantWav(64, 30000), u"voice/a.wav", g_VoiceGroup);
        g_GlobalSave.m_SeVolume = volume;
        g_GlobalSave.m_VoiceVolume = volume;
        ApplyVolumeSettings();
        EXPECT_LE(VoiceVolume(se), 1.0f);
        EXPECT_GE(VoiceVolume(se), 0.0f);
        se->Play();
        voice->Play();
        const std::vector<float> out = Pull(32);
        float peak = 0.0f;
        for (float sample : out) peak = std::max(peak, std::abs(sample));
        EXPECT_LE(peak, 1.0f);
        // Each sound is 30000/32768, about 0.92, so two at full gain would sum to about 1.83; a
        // peak capped at 1.0 yet above 0.9 shows a positive out-of-range setting became full gain,
        // not silence. A negative one may give silence, so it skips this.
        if (volume > 0) {
            EXPECT_GT(peak, 0.9f);
        }
        se->Release();
        voice->Release();
        g_SeGroup->Release();
        g_VoiceGroup->Release();
    }
}

// Checks nothing itself: only AddressSanitizer fails it, should a member's release reach back
// into the group freed before it.
TEST_F(SoundEngineTest, AGroupReleasedBeforeItsMembersIsNotTouchedAgain) {
    auto* group = CreatePlayerGroupe();
    auto* a = Make(NumberedWav(8), u"se.wav", group);
    // b is an invalid player from a failed load, so both kinds of member are released after their
    // group.
    auto* b = CreateSound(nullptr, u"missing.wav", group, false);
    group->Release();
    a->Release();
    b->Release();
}

TEST_F(SoundEngineTest, GroupLoadStateWaitsForEveryMember) {
    // Reuses the invalid player but reports whatever load state the test sets, -1 meaning still
    // loading.
    class cLoading : public SoundPlayer::CInvalidPlayer {
    public:
        using CInvalidPlayer::CInvalidPlayer;
        int GetLoadState() override { return state; }
        int state = -1;
    };
    auto* group = CreatePlayerGroupe();
    // An empty group counts as loaded.
    EXPECT_EQ(group->GetLoadState(), 1);
    // Constructing with the group adds the player to it, as the next check shows.
    auto* loading = new cLoading(group);
    // One member still at -1 holds the whole group at -1.
    EXPECT_EQ(group->GetLoadState(), -1);
    loading->state = 1;
    EXPECT_EQ(group->GetLoadState(), 1);
    loading->Release();
    group->Release();
}

}  // namespace
