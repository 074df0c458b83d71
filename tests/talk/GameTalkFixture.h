#pragma once
// The game's talk layer over the recorders of the talk tests, with recorded stage hooks.
#include <memory>
#include <string>
#include <vector>

#include "talk/TalkLayerFixture.h"
#include "talk/TalkStageHooks.h"
#include "talk/sopsopADV.h"

namespace talktest {

class RecordingStageHooks : public ITalkStageHooks {
public:
    void UpdateMapObjects() override { calls.push_back("UpdateMapObjects"); }
    void UpdateAndDrawEffects() override { calls.push_back("UpdateAndDrawEffects"); }
    void ResetEffects() override { calls.push_back("ResetEffects"); }
    void PlayBgm(int kind) override { calls.push_back("PlayBgm " + std::to_string(kind)); }
    void CreateEffect(float x, float y, int kind, float, float, float, float, float) override {
        calls.push_back("CreateEffect " + std::to_string(int(x)) + " " + std::to_string(int(y)) + " " +
                        std::to_string(kind));
    }
    std::vector<std::string> calls;
};

class GameTalkTest : public TalkLayerTest {
protected:
    void SetUp() override {
        TalkLayerTest::SetUp();
        hooks = std::make_shared<RecordingStageHooks>();
        SetTalkStageHooks(hooks);
    }
    void TearDown() override {
        game.reset();
        TalkLayerTest::TearDown();
    }
    bool MakeGame() {
        game = std::make_unique<sopsopADV>(images, font, input);
        game->setting = GameSetting();
        return game->Initialize();
    }
    sopsopADVDrawLayer& Dl() { return *game->talkDrawLayer; }
    // A character for scenarios to place, in "chara/a": one image of forty faces.
    void WriteFortyFaceChara() {
        WriteRaw("chara/a/setting.xml",
                 "<talk><image name=\"b\" ext=\"png\" width=\"20\" height=\"40\" center_x=\"10\" "
                 "side_face_num=\"8\" face_num=\"40\" face_x=\"5\" face_y=\"4\" face_width=\"6\" "
                 "face_height=\"7\"/></talk>");
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) game->drawObjects->UpdateAll(false);
    }
    // The image calls of one drawn frame.
    std::vector<stImageCall> Drawn() {
        images->calls.clear();
        game->Draw();
        return images->calls;
    }
    void GameFrame(std::initializer_list<int> keys = {}) {
        for (uint8_t& key : g_KeyboardState) key = 0;
        for (int key : keys) g_KeyboardState[key] = 1;
        game->Update();
    }
    // Starts the scenario at path and runs its first frame, and the frames after it while its first
    // stretch is paused or the layer is held for debt (at most four more): a compile is charged its
    // measured time, which on a busy machine may take the first frame's share.
    void StartScenario(const char* path) {
        game->SetScriptPath(path);
        GameFrame();
        for (int frame = 0;
             frame < 4 && !game->IsFinished() && (game->stretchPaused || ScriptDebt(game->LuaState()) > 0);
             ++frame)
            GameFrame();
    }

    std::shared_ptr<RecordingStageHooks> hooks;
    std::unique_ptr<sopsopADV> game;
};

}  // namespace talktest
