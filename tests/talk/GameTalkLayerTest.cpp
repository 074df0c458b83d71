// The game's talk layer: voices, music and the stage behind the talk, and its bindings.
#include "datagen/writers/WavWriter.h"
#include "engine/draw/Wipe.h"
#include "engine/sound/SoundEngine.h"
#include "platform/Mixer.h"
#include "talk/GameTalkFixture.h"

namespace talktest {
namespace {

class GameTalkLayerTest : public GameTalkTest {
protected:
    void SetUp() override {
        GameTalkTest::SetUp();
        ASSERT_TRUE(InitSound());
        // g_VoiceGroup is created only after InitSound has succeeded; TearDown releases it and
        // sets it back to null.
        g_VoiceGroup = CreatePlayerGroupe();
    }
    void TearDown() override {
        // The layer is destroyed first, while g_VoiceGroup is still alive; the group is released
        // only after it.
        game.reset();
        if (g_VoiceGroup) g_VoiceGroup->Release();
        g_VoiceGroup = nullptr;
        GameTalkTest::TearDown();
    }
    // A mono voice of the given length holding one value.
    void WriteVoice(const std::string& name, double seconds, int value) {
        // The +0.5 rounds the length to the nearest whole sample frame instead of truncating it.
        const auto frames = size_t(seconds * Mixer::kOutputRate + 0.5);
        // Mono, 16-bit, at the mixer's own output rate, so every sample holds the same value.
        const auto bytes = datagen::MakeWav({1, Mixer::kOutputRate, 16}, std::vector<int32_t>(frames, value));
        WriteRaw("voice/" + name, std::string(bytes.begin(), bytes.end()));
    }
    // The left output after a few blocks.
    static double Output() {
        // There are 4096 interleaved stereo frames, so the buffer holds twice that many floats.
        std::vector<float> out(4096 * 2);
        Mixer::Mix(out.data(), 4096);
        // The index size - 2 is the left channel of the last frame mixed.
        return out[out.size() - 2];
    }
};

TEST_F(GameTalkLayerTest, VoicesAreNamedTimedAndReplaced) {
    WriteVoice("hero_007.wav", 2.01, 1000);
    WriteVoice("hero_1234.wav", 2.0, 3000);
    ASSERT_TRUE(MakeGame());
    const struct {
        int32_t number;
        int32_t frames;
    } cases[] = {{7, 121}, {1234, 120}, {8, -1}, {1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(game->PlayVoice(u"hero", c.number), c.frames) << c.number;
        EXPECT_EQ(game->Voice() != nullptr, c.frames >= 0) << c.number;
    }

    game->PlayVoice(u"hero", 7);
    const double first = Output();
    EXPECT_GT(first, 0.0);
    // The second voice stops the first at once: only its value (3 times the first) is heard.
    game->PlayVoice(u"hero", 1234);
    // The second voice holds 3000 against the first voice's 1000, so the ratio shows that only the
    // second voice is mixed.
    EXPECT_NEAR(Output() / first, 3.0, 0.01);
    game->Reset();
    EXPECT_EQ(game->Voice(), nullptr);
    // Reset drops the voice, and the mix falls silent.
    EXPECT_EQ(Output(), 0.0);
    // A voice still playing when the layer goes is released with it (LSan would see it).
    game->PlayVoice(u"hero", 7);
    game.reset();
    EXPECT_EQ(Output(), 0.0);
}

TEST_F(GameTalkLayerTest, MissingVoiceLeavesTheShortMessageWait) {
    WriteRaw(
        "chara/a/setting.xml",
        "<talk><image name=\"b\" ext=\"png\" width=\"20\" height=\"40\" center_x=\"10\" side_face_num=\"1\""
        " face_num=\"1\" face_x=\"5\" face_y=\"4\" face_width=\"6\" face_height=\"7\"/></talk>");
    WriteVoice("hero_001.wav", 1.0, 100);
    WriteScript("talk/script/scenario/v.lua",
                "local g = g_ADVObject g:regChara('hero', 'chara/a', 'Hero') g:active(hero, 0)\n"
                "g:messageWithVoice(hero, 'a', 1) g:messageWithVoice(hero, 'b', 9)");
    ASSERT_TRUE(MakeGame());
    game->SetScriptPath("talk/script/scenario/v.lua");
    GameFrame();
    // The 1.0 s voice of message 1 is 60 frames; the message waits for those frames and 15 more.
    EXPECT_EQ(Dl().message->minimumFrames, 60 + 15);
    GameFrame();
    // Decide moves on to the second message, whose voice number 9 has no file.
    GameFrame({kDecide});
    // With no voice found, the message keeps its plain wait of 14 frames, and nothing is printed
    // about the missing file.
    EXPECT_EQ(Dl().message->minimumFrames, 14);
    EXPECT_EQ(game->Voice(), nullptr);
    EXPECT_TRUE(Stdout().empty()) << Stdout();
}

TEST_F(GameTalkLayerTest, StageMovesBehindTheTalk) {
    WriteScript("talk/script/scenario/m.lua", "g_ADVObject:changeBGM(10) g_ADVObject:wait(5)");
    ASSERT_TRUE(MakeGame());
    hooks->calls.clear();
    game->SetScriptPath("talk/script/scenario/m.lua");
    GameFrame();
    game->Draw();
    // This is the order within one frame and its draw: map objects update and effects reset before
    // the script's music call, then effects are drawn.
    EXPECT_EQ(hooks->calls, (std::vector<std::string>{"UpdateMapObjects", "ResetEffects", "PlayBgm 10",
                                                      "UpdateAndDrawEffects"}));
    hooks->calls.clear();
    game->Reset();
    // Reset touches only the effects.
    EXPECT_EQ(hooks->calls, std::vector<std::string>{"ResetEffects"});
}

// Music starts at most twice a frame for the scripts: the first change at once, the last of the
// later ones at the frame's end; the next frame starts afresh.
TEST_F(GameTalkLayerTest, MusicStartsAtMostTwiceAFrame) {
    WriteScript("talk/script/scenario/m.lua",
                "local g = g_ADVObject\n"
                "for i = 1, 50 do g:changeBGM(3) g:changeBGM(4) end g:changeBGM(5) g:wait(1)\n"
                "g:changeBGM(6)");
    ASSERT_TRUE(MakeGame());
    game->SetScriptPath("talk/script/scenario/m.lua");
    hooks->calls.clear();
    GameFrame();
    // rfind with position 0 tests for the prefix, so only the music calls are kept, in order.
    const auto played = [this] {
        std::vector<std::string> bgm;
        for (const std::string& call : hooks->calls)
            if (call.rfind("PlayBgm", 0) == 0) bgm.push_back(call);
        return bgm;
    };
    // Of the 101 changes in the first frame, 3 starts at once and only the last one, 5, starts at
    // the frame's end.
    EXPECT_EQ(played(), (std::vector<std::string>{"PlayBgm 3", "PlayBgm 5"}));
    for (int frame = 0; frame < 5 && !game->IsFinished(); ++frame) GameFrame({kDecide});
    // After the wait, the next frame starts afresh, so 6 plays as well.
    EXPECT_EQ(played(), (std::vector<std::string>{"PlayBgm 3", "PlayBgm 5", "PlayBgm 6"}));
}

TEST_F(GameTalkLayerTest, GameBindingsReachTheDrawLayerWipesAndStageEffects) {
    WriteScript("talk/script/scenario/b.lua",
                "local q = g_QuillmoorADVObject\n"
                "q:setMessagePos(100, 200)\n"
                "if WipePaternNum.Blank == 13 and WipePaternNum.LeftBlind_White == 10 then "
                "g_ADVObject:changeBGM(1) end\n"
                "cWipeManagerObj:WipeSet(WipePaternNum.Check)\n"
                "cCharacterManagerObj:CreateEffect(1, 2, 77, 0, 0, 0, 0, 0)\n"
                "g_ADVObject:wait(1)\n"
                "q:resetMessagePos()\n"
                "q:setEndingMode(0)\n");
    ASSERT_TRUE(MakeGame());
    game->SetScriptPath("talk/script/scenario/b.lua");
    GameFrame();
    EXPECT_EQ(Dl().messagePos.x, 100);
    EXPECT_EQ(Dl().messagePos.y, 200);
    EXPECT_EQ(g_WipeManager.mode, cWipeManager::Check);
    EXPECT_NE(std::find(hooks->calls.begin(), hooks->calls.end(), "PlayBgm 1"), hooks->calls.end());
    EXPECT_NE(std::find(hooks->calls.begin(), hooks->calls.end(), "CreateEffect 1 2 77"), hooks->calls.end());
    // wait(1) holds the rest of the script until a later frame.
    GameFrame();
    GameFrame();
    EXPECT_TRUE(game->IsFinished());
    // resetMessagePos returns the message to (224, 486), and setEndingMode(0) leaves the draw
    // layer's mode at 1.
    EXPECT_EQ(Dl().messagePos.x, 224);
    EXPECT_EQ(Dl().messagePos.y, 486);
    EXPECT_EQ(Dl().mode, 1);
    EXPECT_TRUE(Stdout().empty()) << Stdout();
}

TEST_F(GameTalkLayerTest, LibraryScriptsCannotUseTheGameBindingsYet) {
    // lib.lua runs before the game bindings are set, so early becomes true only if both names are
    // still nil there.
    WriteScript("talk/script/lib.lua", "early = g_QuillmoorADVObject == nil and WipePaternNum == nil");
    WriteScript("talk/script/scenario/e.lua", "if early then g_ADVObject:changeBGM(3) end");
    ASSERT_TRUE(MakeGame());
    game->SetScriptPath("talk/script/scenario/e.lua");
    GameFrame();
    // A last call of PlayBgm 3 shows that the library saw neither binding.
    EXPECT_EQ(hooks->calls.back(), "PlayBgm 3");
}

}  // namespace
}  // namespace talktest
