// The key configuration from scripted keys and a headless pad, through the frame's input
// reading, checked in "KeyMap.ini" and the input tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Title.h"
#include "engine/input/Input.h"
#include "menus/KeyConfigScreen.h"
#include "menus/KeyNames.h"
#include "menus/TitleServices.h"
#include "platform/DxInput.h"
#include "platform/DxInputKeys.h"
#include "platform/DxInputPads.h"
#include "platform/headless/InputHeadless.h"
#include "save/KeyMap.h"
#include "support/SaveFixture.h"
#include "shell/StageCalloutsInstall.h"
#include "talk/ADVManager.h"
#include "talk/InputFunctionLayer.h"

namespace {

class KeyConfigTest : public SaveFileTest {
protected:
    void SetUp() override {
        SaveFileTest::SetUp();
        DxSetInputBackend(eDxInputBackend::Headless);
    }

    // Input starts after the pads are plugged in, as at start-up.
    void Start() {
        InitInput();
        InstallStageCallouts();
        ADVManager::Create();
        ReadKeyMap();
        g_Title.state = eTitleState::KeyConfig;
        OpenKeyConfig();
    }

    // One frame as the title runs it: input first, then the screen.
    bool Frame(ButtonMask extraPressed = 0) {
        UpdateInput();
        g_InputState[0].pressed |= extraPressed;
        return UpdateKeyConfig();
    }
    // A key down for one frame, then up for one.
    void Tap(int key) {
        HeadlessInputPressKey(key);
        Frame();
        HeadlessInputReleaseKey(key);
        Frame();
    }
    void TapPad(std::initializer_list<int> buttons) {
        for (int b : buttons) HeadlessInputSetPadButton(0, b, true);
        Frame();
        for (int b : buttons) HeadlessInputSetPadButton(0, b, false);
        Frame();
    }
    void StartCapture() {
        Frame(Button::DECIDE);
        ASSERT_TRUE(g_KeyConfig.capturing);
        Frame();
    }
    std::string Line(const std::string& text, const std::string& key) {
        const size_t at = text.find("\r\n" + key + "=");
        if (at == std::string::npos) return "";
        const size_t start = at + key.size() + 3;
        return text.substr(start, text.find("\r\n", start) - start);
    }
};

TEST_F(KeyConfigTest, KeyboardCaptureBindsTheTenActionsAndWritesTheFile) {
    Start();
    StartCapture();
    const int keys[] = {DxKey::W, DxKey::S, DxKey::A, DxKey::D, DxKey::J,
                        DxKey::K, DxKey::J, DxKey::L, DxKey::U, DxKey::M};
    for (int i = 0; i < 10; ++i) {
        Tap(keys[i]);
        if (i < 9) {
            ASSERT_EQ(g_KeyConfig.step, i + 1) << i;
        }
    }
    EXPECT_FALSE(g_KeyConfig.capturing);
    EXPECT_EQ(g_KeyConfig.menuRow, 2);
    // The talk engine took the new decide key.
    ASSERT_TRUE(ADVManager::Exists());
    ASSERT_NE(g_ADVManager->inputLayer, nullptr);
    const auto& talkDecide = g_ADVManager->inputLayer->Action(TalkAction::DECIDE).keys;
    EXPECT_NE(std::find(talkDecide.begin(), talkDecide.end(), DxKey::J), talkDecide.end());
    const std::string file = ReadSaved("KeyMap.ini");
    struct {
        const char* key;
        const char* value;
    } const kLines[] = {{"KEY_UP", "17"},     {"KEY_DOWN", "31"},   {"KEY_LEFT", "30"},
                        {"KEY_RIGHT", "32"},  {"KEY_DECIDE", "36"}, {"KEY_CANCEL", "37"},
                        {"KEY_TURN_R", "36"}, {"KEY_TURN_L", "38"}, {"KEY_CHANGE", "22"},
                        {"KEY_MENU", "50"},   {"KEYBOARD", "1"}};
    for (const auto& l : kLines) EXPECT_EQ(Line(file, l.key), l.value) << l.key;
    // The new bindings steer the menus at once.
    Tap(DxKey::W);
    EXPECT_EQ(g_KeyConfig.menuRow, 1);
}

TEST_F(KeyConfigTest, KeysAlreadyBoundOrTooSoonAreSwallowed) {
    Start();
    StartCapture();
    Tap(DxKey::W);
    ASSERT_EQ(g_KeyConfig.step, 1);
    // W is the up key: refused for down, the prompt stays.
    Tap(DxKey::W);
    EXPECT_EQ(g_KeyConfig.step, 1);
    // A key in the frame right after an accepted one is swallowed.
    HeadlessInputPressKey(DxKey::S);
    Frame();
    EXPECT_EQ(g_KeyConfig.step, 2);
    HeadlessInputPressKey(DxKey::A);
    Frame();
    EXPECT_EQ(g_KeyConfig.step, 2);
    EXPECT_EQ(g_KeyboardMap[0][ButtonIndex::LEFT], 0);
    HeadlessInputReleaseKey(DxKey::S);
    HeadlessInputReleaseKey(DxKey::A);
    Frame();
    Tap(DxKey::A);
    EXPECT_EQ(g_KeyConfig.step, 3);
    // Two new keys in one frame: only the first is looked at.
    HeadlessInputPressKey(DxKey::D);
    HeadlessInputPressKey(DxKey::F);
    Frame();
    EXPECT_EQ(g_KeyboardMap[0][ButtonIndex::RIGHT], DxKey::D);
}

TEST_F(KeyConfigTest, EscapeRestoresTheFileOrTheDefaults) {
    // No file: the defaults come back.
    Start();
    StartCapture();
    Tap(DxKey::W);
    Tap(DxKey::S);
    Tap(DxKey::Escape);
    EXPECT_FALSE(g_KeyConfig.capturing);
    EXPECT_EQ(g_KeyConfig.step, 0);
    EXPECT_EQ(g_KeyboardMap[0][ButtonIndex::UP], 200);
    EXPECT_EQ(g_KeyboardMap[0][ButtonIndex::DOWN], 208);
    EXPECT_FALSE(SavedExists("KeyMap.ini"));

    // With a file: its bindings.
    PutSaved("KeyMap.ini", "[PLAYER1]\r\nKEY_UP=17\r\nKEY_DECIDE=36\r\n");
    StartCapture();
    Tap(DxKey::I);
    EXPECT_EQ(g_KeyboardMap[0][ButtonIndex::UP], DxKey::I);
    Tap(DxKey::Escape);
    EXPECT_EQ(g_KeyboardMap[0][ButtonIndex::UP], 17);
    EXPECT_EQ(g_KeyboardMap[0][ButtonIndex::DECIDE], 36);
    EXPECT_EQ(g_KeyboardMap[0][ButtonIndex::CANCEL], 45);
}

TEST_F(KeyConfigTest, PadCaptureBindsSixButtonsSkippingTheExclusiveOnes) {
    ASSERT_EQ(HeadlessInputAddController(0x045E, 0x028E), 0);
    Start();
    StartCapture();
    // The press that picks the pad binds nothing: straight to the decide prompt.
    TapPad({DX_PAD_A});
    EXPECT_EQ(g_KeyConfig.step, 4);
    EXPECT_EQ(g_PlayerPad[0], 0);
    EXPECT_FALSE(g_KeyboardEnabled[0]);
    for (int slot = 0; slot < kLogicalButtons; ++slot) EXPECT_EQ(g_PadButtonMap[0][slot], 255) << slot;
    for (int row = 0; row < 4; ++row) EXPECT_EQ(KeyConfigRowText(row), u"PAD 0") << row;

    // Physical buttons of a controller: 0 B, 1 A, 2 X, 3 Y, 4 Start, 7 left shoulder.
    TapPad({DX_PAD_B});
    TapPad({DX_PAD_A});  // cancel may share nothing with decide here, but nothing forbids it
    TapPad({DX_PAD_X});
    EXPECT_EQ(g_KeyConfig.step, 7);
    // X is turn right's: the next pressed button is taken.
    TapPad({DX_PAD_X, DX_PAD_Y});
    EXPECT_EQ(g_KeyConfig.step, 8);
    // Only an exclusive button, or only the stick: nothing stored, the step stays.
    TapPad({DX_PAD_Y});
    HeadlessInputSetPadStick(0, 1000, 0);
    Frame();
    HeadlessInputSetPadStick(0, 0, 0);
    Frame();
    EXPECT_EQ(g_KeyConfig.step, 8);
    TapPad({DX_PAD_LEFT_SHOULDER});
    TapPad({DX_PAD_START});
    EXPECT_FALSE(g_KeyConfig.capturing);
    EXPECT_EQ(g_KeyConfig.menuRow, 2);
    const std::string file = ReadSaved("KeyMap.ini");
    struct {
        const char* key;
        const char* value;
    } const kLines[] = {{"PADNO", "0"},  {"KEYBOARD", "0"}, {"DECIDE", "0"}, {"CANCEL", "1"},
                        {"TURN_R", "2"}, {"TURN_L", "3"},   {"CHANGE", "7"}, {"MENU", "4"}};
    for (const auto& l : kLines) EXPECT_EQ(Line(file, l.key), l.value) << l.key;
    EXPECT_EQ(KeyConfigRowText(4), u"0");
    EXPECT_EQ(KeyConfigRowText(8), u"7");
}

TEST_F(KeyConfigTest, HeldEscapeCancelsAPadCapture) {
    ASSERT_EQ(HeadlessInputAddController(0x045E, 0x028E), 0);
    Start();
    StartCapture();
    TapPad({DX_PAD_A});
    TapPad({DX_PAD_B});
    ASSERT_EQ(g_KeyConfig.step, 5);
    HeadlessInputPressKey(DxKey::Escape);
    Frame();
    EXPECT_FALSE(g_KeyConfig.capturing);
    EXPECT_TRUE(g_KeyboardEnabled[0]);
    EXPECT_EQ(g_PadButtonMap[0][ButtonIndex::DECIDE], 0);
    EXPECT_EQ(g_PadButtonMap[0][ButtonIndex::TURN_R], 8);
}

TEST_F(KeyConfigTest, RestoringTheDefaultsAsksFirst) {
    const std::string before = "[PLAYER1]\r\nKEY_UP=17\r\n";
    PutSaved("KeyMap.ini", before);
    Start();
    Frame(Button::DOWN);
    ASSERT_EQ(g_KeyConfig.menuRow, 1);
    // "no": nothing changes.
    Frame(Button::DECIDE);
    ASSERT_EQ(g_KeyConfig.mode, eKeyConfigMode::ConfirmDefaults);
    Frame(Button::RIGHT);
    EXPECT_EQ(g_KeyConfig.step, 1);
    Frame(Button::DECIDE);
    EXPECT_EQ(g_KeyConfig.mode, eKeyConfigMode::Menu);
    EXPECT_EQ(g_KeyConfig.step, 0);
    EXPECT_EQ(g_KeyboardMap[0][ButtonIndex::UP], 17);
    EXPECT_EQ(ReadSaved("KeyMap.ini"), before);

    // "yes": defaults in the tables and in the file; then any new key goes back to the menu.
    Frame(Button::DECIDE);
    Frame(Button::DECIDE);
    EXPECT_EQ(g_KeyConfig.mode, eKeyConfigMode::DefaultsRestored);
    EXPECT_EQ(g_KeyboardMap[0][ButtonIndex::UP], 200);
    EXPECT_EQ(Line(ReadSaved("KeyMap.ini"), "KEY_UP"), "200");
    Frame();
    EXPECT_EQ(g_KeyConfig.mode, eKeyConfigMode::DefaultsRestored);
    Tap(DxKey::Q);
    EXPECT_EQ(g_KeyConfig.mode, eKeyConfigMode::Menu);
    EXPECT_EQ(g_KeyConfig.menuRow, 1);
}

TEST_F(KeyConfigTest, MenuRowsWrapAndLeavingResetsTheScreen) {
    Start();
    Frame(Button::UP);
    EXPECT_EQ(g_KeyConfig.menuRow, 2);
    Frame(Button::DOWN);
    EXPECT_EQ(g_KeyConfig.menuRow, 0);
    // Right on the first row starts the capture too.
    Frame(Button::RIGHT);
    EXPECT_TRUE(g_KeyConfig.capturing);
    Tap(DxKey::Escape);
    ASSERT_FALSE(g_KeyConfig.capturing);
    g_KeyConfig.menuRow = 2;
    EXPECT_TRUE(Frame(Button::DECIDE));
    EXPECT_EQ(g_Title.state, eTitleState::RingMenu);
    EXPECT_EQ(g_KeyConfig.menuRow, 0);
    EXPECT_TRUE(g_KeyConfig.keyLatch);
    for (uint8_t active : g_KeyConfig.padWasActive) EXPECT_EQ(active, 1);
    g_Title.state = eTitleState::KeyConfig;
    OpenKeyConfig();
    EXPECT_EQ(g_KeyConfig.dialogPulse, 30);
    EXPECT_TRUE(Frame(Button::CANCEL));
    EXPECT_EQ(g_Title.state, eTitleState::RingMenu);
}

TEST(KeyNamesTest, NamesOfCodesInAndOutsideTheTable) {
    struct {
        int code;
        const char* name;
    } const kCases[] = {{0, "unknown"}, {1, "ESCAPE"},    {0x0B, "0"},      {0x54, "unknown"}, {0xC8, "UP"},
                        {0xDD, "APPS"}, {222, "unknown"}, {255, "unknown"}, {-1, "unknown"}};
    for (const auto& c : kCases) EXPECT_STREQ(KeyNameOf(c.code), c.name) << c.code;
}

TEST(KeyConfigActionsTest, ActionsWriteTheirButtonSlots) {
    const int kSlots[] = {0, 1, 2, 3, 4, 5, 7, 10, 9, 8};
    for (int a = 0; a < 10; ++a) EXPECT_EQ(ActionToButtonSlot(a), kSlots[a]) << a;
    EXPECT_EQ(ActionToButtonSlot(10), 20);
    EXPECT_EQ(ActionToButtonSlot(-1), 20);
}

}  // namespace
