// The whole program on the headless back end: the options change the window size and the
// volumes, the game quits, and the next start opens that window with those volumes.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/core/GameState.h"
#include "engine/core/GlobalSave.h"
#include "engine/core/Title.h"
#include "engine/draw/Screen.h"
#include "engine/input/Input.h"
#include "engine/sound/SoundHandles.h"
#include "engine/sound/SoundPlayerBase.h"
#include "engine/text/CharCode.h"
#include "menus/OptionsScreen.h"
#include "menus/TitleFixture.h"
#include "platform/DxHeadless.h"
#include "platform/DxLocalTime.h"
#include "platform/DxSystem.h"
#include "platform/StateReset.h"
#include "save/GlobalSaveFile.h"
#include "shell/AppMain.h"
#include "shell/GameMain.h"
#include "support/HeadlessTest.h"

namespace fs = std::filesystem;

namespace {

// The presses the options get, one per pass, after the title opened them.
std::vector<ButtonMask> g_optionPresses;
size_t g_nextPress = 0;
int g_passes = 0;
bool g_optionsDone = false;

struct stSeen {
    int width = 0, height = 0, windowed = -1;
    int mode = -1;
    float effectVolume = -1.0f;
};
stSeen g_seen;

bool RingReady() {
    const auto& t = g_Title;
    return t.state == eTitleState::RingMenu && t.loadedFrames >= 51 && t.stateFrames >= 2 &&
           t.ringAngle == t.targetAngle;
}

// Ring entry 1, the presses, then back on the ring up to entry 4 and quit.
void ChangeOptionsAndQuit(int sceneId) {
    DxHeadlessSetRasterize(false);
    auto& input = g_InputState[0];
    input.pressed = 0;
    input.held = 0;
    if (++g_passes > 3000) g_QuitRequested = 1;
    if (sceneId == eSceneId::Title) {
        const auto& t = g_Title;
        if (t.state == eTitleState::Options) {
            if (g_nextPress < g_optionPresses.size()) input.pressed = g_optionPresses[g_nextPress++];
            g_optionsDone = g_nextPress == g_optionPresses.size();
        } else if (RingReady()) {
            const int wanted = g_optionsDone ? 4 : 1;
            if (t.ringEntry != wanted)
                input.pressed = g_optionsDone ? Button::UP : Button::DOWN;
            else
                input.pressed = Button::DECIDE;
        }
    }
    DispatchScene(sceneId);
}

// The next start: what the window and the effect sounds got, then quit.
void LookAndQuit(int sceneId) {
    if (sceneId == eSceneId::Title && g_seen.mode < 0) {
        g_seen.width = g_ScreenConfig.windowWidth;
        g_seen.height = g_ScreenConfig.windowHeight;
        g_seen.windowed = g_ScreenConfig.windowed;
        g_seen.mode = g_GlobalSave.m_ScreenMode;
        if (auto* player = dynamic_cast<SoundPlayer::CSoundPlayerBase*>(g_SeMenuopen2))
            g_seen.effectVolume = player->GetVolumeField();
        g_QuitRequested = 1;
    }
    DispatchScene(sceneId);
}

class OptionsRunTest : public HeadlessTest {
protected:
    // A new process each time, on a desktop large enough for every window.
    void Run(const fs::path& folder, SceneDispatchFn dispatch) {
        ResetAllState();
        DxOverrideModulePath(Utf8ToUtf16((folder / "game").string()));
        DxOverrideLocalDate(2026, 3, 15);
        DxOverrideDesktopSize(1920, 1080);
        SetGameMainDispatch(dispatch);
        ASSERT_EQ(RunApplication({}, eDxBackend::Headless), 0);
    }
};

TEST_F(OptionsRunTest, WindowSizeAndVolumesLastAcrossARestart) {
    struct stCase {
        int rights;  // presses on the window-size row from the first choice
        int code;
        int width, height, windowed;
    } const kCases[] = {{2, 3, 1024, 576, 1}, {3, 4, 960, 540, 1}, {1, 1, 1280, 720, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.code);
        const fs::path folder = menustest::MakeGameFolder(TempDir());
        // Music down, effects up, voice down, then the window size; CANCEL applies and leaves.
        g_optionPresses = {Button::LEFT, Button::DOWN, Button::RIGHT,
                           Button::DOWN, Button::LEFT, Button::DOWN};
        for (int i = 0; i < c.rights; ++i) g_optionPresses.push_back(Button::RIGHT);
        g_optionPresses.push_back(Button::CANCEL);
        g_nextPress = 0;
        g_passes = 0;
        g_optionsDone = false;
        Run(folder, ChangeOptionsAndQuit);
        ASSERT_TRUE(g_optionsDone);
        ASSERT_LT(g_passes, 3000) << "the script never quit";

        ResetAllState();
        g_SaveFolder = Utf8ToUtf16((folder / "save").string() + "/");
        ASSERT_TRUE(LoadGlobalSave());
        EXPECT_EQ(g_GlobalSave.m_ScreenMode, c.code);
        EXPECT_EQ(g_GlobalSave.m_BgmVolume, 60);
        EXPECT_EQ(g_GlobalSave.m_SeVolume, 70);
        EXPECT_EQ(g_GlobalSave.m_VoiceVolume, 75);

        g_seen = {};
        Run(folder, LookAndQuit);
        EXPECT_EQ(g_seen.mode, c.code);
        EXPECT_EQ(g_seen.width, c.width);
        EXPECT_EQ(g_seen.height, c.height);
        EXPECT_EQ(g_seen.windowed, c.windowed);
        EXPECT_FLOAT_EQ(g_seen.effectVolume, SoundPlayer::SoundVolumeCurve(0.70f));
        fs::remove_all(folder);
    }
}

}  // namespace
