// The options screen through the title's frame: volumes, the window-size row and leaving.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "engine/core/GlobalSave.h"
#include "engine/core/Title.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/draw/Screen.h"
#include "engine/math/Random.h"
#include "engine/sound/SoundHandles.h"
#include "menus/OptionsScreen.h"
#include "menus/TitleFixture.h"
#include "menus/TitleServices.h"
#include "platform/DxHeadless.h"
#include "stage/Player.h"
#include "support/CountingPlayer.h"
#include "support/GoldenFrame.h"

namespace {
using menustest::TitleTest;

class OptionsTest : public TitleTest {
protected:
    // Runs the base setup first, then puts the config sheet in image slot 6, which the label and
    // knob checks below look for, and routes both menu sounds to this fixture's counters before
    // passing the gate.
    void SetUp() override {
        TitleTest::SetUp();
        InstallDemoImage(6, "img/system/config.png");
        Listen(g_SeMenuopen2, preview);
        Listen(g_SeMenucancel, cancel);
        PassGate();
    }
    // The handles point at members of this fixture, so they are cleared before it is destroyed.
    void TearDown() override {
        g_SeMenuopen2 = nullptr;
        g_SeMenucancel = nullptr;
        TitleTest::TearDown();
    }
    static void Listen(SoundPlayer::ISoundPlayer*& handle, CountingPlayer& player) { handle = &player; }

    // Through the ring's entry 1, as the player opens the screen.
    void Open() {
        // DOWN turns the ring to entry 1. DECIDE is pressed only after the ring angle has reached
        // its target.
        Frame(Button::DOWN);
        while (g_Title.ringAngle != g_Title.targetAngle) Frame();
        Frame(Button::DECIDE);
        ASSERT_EQ(g_Title.state, eTitleState::Options);
    }

    // Skips the ring. The state is set before OpenOptions, which derives pendingMode from the
    // stored m_ScreenMode.
    static void OpenAtOnce() {
        g_Title.state = eTitleState::Options;
        OpenOptions();
    }

    // The label drawn on the window-size row: its source y names the strip's entry.
    static float LabelSourceY() {
        // Reads this frame's draw queue. It returns -1 when no slot-6 command lands at (440, 470),
        // a value no case expects.
        for (const auto& c : g_DrawCommands)
            if (c.group == &g_ImageSlots[6] && c.destination.x == 440 && c.destination.y == 470)
                return c.source.y;
        return -1;
    }

    CountingPlayer preview, cancel;
};

// Volumes move by 5. A step that would leave 0..100 is refused, not clamped: 3 - 5 would be -2, so
// 3 stays; 97 + 5 would be 102, so 97 stays. 65 - 5 gives 60 and 3 + 5 gives 8.
TEST_F(OptionsTest, VolumesMoveInStepsAndKeepALoadedRemainder) {
    struct stCase {
        int row;
        int start;
        ButtonMask press;
        int expected;
    } const kCases[] = {
        {0, 65, Button::LEFT, 60},    {0, 100, Button::RIGHT, 100}, {0, 0, Button::LEFT, 0},
        {1, 100, Button::RIGHT, 100}, {1, 3, Button::LEFT, 3},      {1, 3, Button::RIGHT, 8},
        {1, 97, Button::RIGHT, 97},   {2, 80, Button::RIGHT, 85},   {2, 5, Button::LEFT, 0},
    };
    Open();
    for (const auto& c : kCases) {
        // Indexed by row, so rows 0, 1 and 2 are music, effects and voice.
        int* volumes[] = {&g_GlobalSave.m_BgmVolume, &g_GlobalSave.m_SeVolume, &g_GlobalSave.m_VoiceVolume};
        g_OptionsScreen.row = c.row;
        *volumes[c.row] = c.start;
        // Reset for each case, so each expectation counts only this press.
        preview.plays = 0;
        Frame(c.press);
        EXPECT_EQ(*volumes[c.row], c.expected) << "row " << c.row << " from " << c.start;
        // Only the effects row previews with the menu sound, and also when nothing changed.
        EXPECT_EQ(preview.plays, c.row == 1 ? 1 : 0) << "row " << c.row << " from " << c.start;
    }
    EXPECT_EQ(g_Title.state, eTitleState::Options);
}

// UP on row 0 wraps to row 4 and plays the menu sound once. DOWN on row 4 wraps back to 0. The
// byte compare shows that neither move touched the save.
TEST_F(OptionsTest, RowMovesWrapAndUpFromTheTopSkipsTheRowActions) {
    Open();
    g_OptionsScreen.row = 0;
    const stGlobalSave before = g_GlobalSave;
    Frame(Button::UP);
    EXPECT_EQ(g_OptionsScreen.row, 4);
    EXPECT_EQ(preview.plays, 1);
    Frame(Button::DOWN);
    EXPECT_EQ(g_OptionsScreen.row, 0);
    EXPECT_EQ(std::memcmp(&before, &g_GlobalSave, sizeof before), 0);
    EXPECT_EQ(g_Title.state, eTitleState::Options);
}

// A choice is only pending while on the row. Leaving it with DOWN stores the code and resizes the
// window. Choice 1 is the one non-windowed case.
TEST_F(OptionsTest, WindowSizeChoicesStoreTheCodesStartUpReadsBack) {
    // Choice on the row -> code stored, window applied.
    struct stCase {
        int choice;
        int code;
        int width, height, windowed;
    } const kCases[] = {
        {1, 1, 1280, 720, 0}, {2, 3, 1024, 576, 1}, {3, 4, 960, 540, 1}, {0, 0, 1280, 720, 1}};
    g_GlobalSave.m_ScreenMode = 0;
    Open();
    EXPECT_EQ(g_OptionsScreen.pendingMode, 0);
    for (const auto& c : kCases) {
        g_OptionsScreen.row = 3;
        while (g_OptionsScreen.pendingMode != c.choice) Frame(Button::RIGHT);
        Frame(Button::DOWN);
        EXPECT_EQ(g_GlobalSave.m_ScreenMode, c.code) << c.choice;
        EXPECT_EQ(g_ScreenConfig.windowWidth, c.width) << c.choice;
        EXPECT_EQ(g_ScreenConfig.windowHeight, c.height) << c.choice;
        EXPECT_EQ(g_ScreenConfig.windowed, c.windowed) << c.choice;
    }
}

// Four choices make four RIGHTs a full cycle. Because the stored 2 opens on choice 0, leaving
// finds no change: the 2 is kept and the window keeps its size.
TEST_F(OptionsTest, FourRightsComeBackAndLeavingUnchangedAppliesNothing) {
    // A stored 2 (start-up's forced window) is the first choice's window: it stays 2.
    g_GlobalSave.m_ScreenMode = 2;
    Open();
    g_OptionsScreen.row = 3;
    for (int i = 0; i < 4; ++i) Frame(Button::RIGHT);
    EXPECT_EQ(g_OptionsScreen.pendingMode, 0);
    const stScreenConfig screen = g_ScreenConfig;
    Frame(Button::DOWN);
    EXPECT_EQ(g_OptionsScreen.row, 4);
    EXPECT_EQ(g_GlobalSave.m_ScreenMode, 2);
    EXPECT_EQ(g_ScreenConfig.windowWidth, screen.windowWidth);
    EXPECT_EQ(g_ScreenConfig.windowHeight, screen.windowHeight);
}

// LEFT from choice 0 wraps to choice 3. It stays pending until CANCEL stores code 4 (960 wide),
// goes back to the ring and plays the cancel sound.
TEST_F(OptionsTest, CancelOnTheSizeRowAppliesTheChangeThenLeaves) {
    g_GlobalSave.m_ScreenMode = 0;
    Open();
    g_OptionsScreen.row = 3;
    Frame(Button::LEFT);
    EXPECT_EQ(g_OptionsScreen.pendingMode, 3);
    EXPECT_EQ(g_GlobalSave.m_ScreenMode, 0);
    Frame(Button::CANCEL);
    EXPECT_EQ(g_GlobalSave.m_ScreenMode, 4);
    EXPECT_EQ(g_ScreenConfig.windowWidth, 960);
    EXPECT_EQ(g_Title.state, eTitleState::RingMenu);
    EXPECT_EQ(cancel.plays, 1);
    // The row is kept for the next visit.
    EXPECT_EQ(g_OptionsScreen.row, 3);
}

// On any row but 4, DECIDE keeps the screen open.
TEST_F(OptionsTest, DecideLeavesOnlyFromBack) {
    Open();
    g_OptionsScreen.row = 2;
    Frame(Button::DECIDE);
    EXPECT_EQ(g_Title.state, eTitleState::Options);
    g_OptionsScreen.row = 4;
    Frame(Button::DECIDE);
    EXPECT_EQ(g_Title.state, eTitleState::RingMenu);
    EXPECT_EQ(cancel.plays, 1);
}

// Stored codes map to choices: 0→0, 1→1, 2→0, 3→2, 4→3. An unknown code such as 77 falls back to
// choice 0 and its label.
TEST_F(OptionsTest, StoredCodesOpenOnTheirWindowAndShowTheirLabel) {
    struct stCase {
        int stored;
        int choice;
        float labelY;
    } const kCases[] = {{0, 0, 455}, {1, 1, 493}, {2, 0, 455}, {3, 2, 569}, {4, 3, 607}, {77, 0, 455}};
    for (const auto& c : kCases) {
        g_GlobalSave.m_ScreenMode = c.stored;
        OpenAtOnce();
        EXPECT_EQ(g_OptionsScreen.pendingMode, c.choice) << c.stored;
        Frame();
        EXPECT_EQ(LabelSourceY(), c.labelY) << c.stored;
    }
    // A stored 4 turns right into the first choice.
    g_GlobalSave.m_ScreenMode = 4;
    OpenAtOnce();
    g_OptionsScreen.row = 3;
    Frame(Button::RIGHT);
    EXPECT_EQ(g_OptionsScreen.pendingMode, 0);
    Frame();
    EXPECT_EQ(LabelSourceY(), 455);
}

// Every voice handle points at one local counter, so any line of any situation counts as a play.
TEST_F(OptionsTest, VoicePreviewDrawsTheSituationThenTheLine) {
    // Every line of every situation counts as the same preview.
    CountingPlayer line;
    for (const auto& e : g_VoiceHandleTable) *e.handle = &line;
    OpenAtOnce();
    g_OptionsScreen.row = 2;
    InitGenRand(20161202);
    for (int press = 0; press < 4; ++press) {
        // Snapshot the generator before the press. The check below replays the snapshot with two
        // GenRand calls and compares the whole state, which proves the press drew exactly twice.
        const stMtState before = g_MtState;
        // Cleared before each press, so the 5 afterwards shows that this press set it.
        g_Player.talkingFaceTimer = 0;
        Frame(press % 2 ? Button::LEFT : Button::RIGHT);
        const stMtState after = g_MtState;
        // Exactly two draws: the situation here, the line inside the player's voice.
        g_MtState = before;
        GenRand();
        GenRand();
        EXPECT_EQ(std::memcmp(&after, &g_MtState, sizeof after), 0) << press;
        EXPECT_EQ(line.plays, press + 1);
        EXPECT_EQ(g_Player.talkingFaceTimer, 5);
    }
    // The counter is local, so the handles must not keep pointing at it.
    for (const auto& e : g_VoiceHandleTable) *e.handle = nullptr;
}

// Out-of-range values stay on the slider. INT_MAX music draws its knob at 809, the same x as voice
// at 100. INT_MIN effects draws at 409. RIGHT leaves INT_MAX unchanged, while LEFT still subtracts
// 5 without overflow.
TEST_F(OptionsTest, DamagedVolumesStayOnTheSliderAndKeepTheirValue) {
    g_GlobalSave.m_BgmVolume = INT_MAX;
    g_GlobalSave.m_SeVolume = INT_MIN;
    g_GlobalSave.m_VoiceVolume = 100;
    OpenAtOnce();
    g_OptionsScreen.row = 0;
    Frame(Button::RIGHT);
    Frame();
    EXPECT_EQ(g_GlobalSave.m_BgmVolume, INT_MAX);
    // Knobs: source x 0, 32 x 32, destination y 175 / 273 / 371.
    float knobX[3] = {-1, -1, -1};
    for (const auto& c : g_DrawCommands) {
        // Only the 32-wide source cells are knobs. Their destination y names the row.
        if (c.group != &g_ImageSlots[6] || c.source.w != 32) continue;
        const int row = c.destination.y == 175   ? 0
                        : c.destination.y == 273 ? 1
                        : c.destination.y == 371 ? 2
                                                 : -1;
        if (row >= 0) knobX[row] = c.destination.x;
    }
    EXPECT_EQ(knobX[0], 809);
    EXPECT_EQ(knobX[1], 409);
    EXPECT_EQ(knobX[2], 809);
    Frame(Button::LEFT);
    EXPECT_EQ(g_GlobalSave.m_BgmVolume, INT_MAX - 5);
}

TEST_F(OptionsTest, OptionsScreenMatchesTheGoldenFrame) {
    // Rasterizing is switched on for this test only. The fixed volumes, screen mode 3 and row 1
    // make the frame repeatable, and 60 frames let the screen settle before the back buffer is
    // compared with the golden image.
    DxHeadlessSetRasterize(true);
    g_GlobalSave.m_BgmVolume = 65;
    g_GlobalSave.m_SeVolume = 30;
    g_GlobalSave.m_VoiceVolume = 100;
    g_GlobalSave.m_ScreenMode = 3;
    OpenAtOnce();
    g_OptionsScreen.row = 1;
    for (int i = 0; i < 60; ++i) Frame();
    datagen::stRgbaImage frame;
    ASSERT_TRUE(ReadBackBuffer(frame));
    CheckAgainstGolden(frame, std::string(GAME_SOURCE_DIR) + "/tests/menus/golden/options.png");
}

}  // namespace
