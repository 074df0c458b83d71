// The talk actions: edges, repeat timing and the bindings from player 1's tables.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "support/HeadlessTest.h"
#include "talk/InputFunctionLayer.h"

namespace {

// The test presses kDecideKey and kCtrl, which the other tests expect to be DECIDE and SKIP under
// the default tables.
constexpr int kDecideKey = 44;
constexpr int kUpKey = 200;
constexpr int kCtrl = 0x1D;

class TalkInputTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The bindings come from player 1's keyboard and pad tables, so both tables are filled
        // before ApplyTalkKeyBindings reads them.
        SetDefaultKeyboardTable();
        SetDefaultPadKeyTable();
        ApplyTalkKeyBindings(input);
    }
    // One frame: keys down, and the logical buttons of player 1 newly pressed.
    void Frame(std::initializer_list<int> keys, ButtonMask pressed = 0) {
        // Every key is cleared first, so a key left out of this frame's list reads as up and
        // release edges appear.
        for (uint8_t& key : g_KeyboardState) key = 0;
        for (int key : keys) g_KeyboardState[key] = 1;
        // pressed holds only this frame's new logical presses; it defaults to 0, so a pad press
        // lasts a single Frame call.
        g_InputState[0].pressed = pressed;
        input.Update();
    }
    // The frames (from 1) of n held frames in which the action reports a repeat.
    std::vector<int> RepeatFrames(int action, int key, int frames) {
        std::vector<int> out;
        for (int frame = 1; frame <= frames; ++frame) {
            Frame({key});
            // The press frame itself counts as a repeat. With the default DECIDE timing, held
            // frames 1, 40, 50 and 60 report one, which is 39 frames of delay and then every 10.
            if (input.Test(action, TalkInput::kRepeat)) out.push_back(frame);
        }
        return out;
    }
    InputFunctionLayer input;
};

TEST_F(TalkInputTest, HeldDecideRepeatsAtOneFortyFiftySixty) {
    Frame({kDecideKey});
    EXPECT_EQ(input.GetFlags(TalkAction::DECIDE), TalkInput::PRESSED | TalkInput::DOWN | TalkInput::REPEAT);
    Frame({kDecideKey});
    EXPECT_EQ(input.GetFlags(TalkAction::DECIDE), TalkInput::HELD | TalkInput::DOWN);
    Frame({});
    EXPECT_EQ(input.GetFlags(TalkAction::DECIDE), TalkInput::RELEASED | TalkInput::UP);
    Frame({});
    EXPECT_EQ(input.GetFlags(TalkAction::DECIDE), TalkInput::FREE | TalkInput::UP);
    // The two free frames before this leave DECIDE up, so frame 1 of RepeatFrames is a fresh
    // press.
    EXPECT_EQ(RepeatFrames(TalkAction::DECIDE, kDecideKey, 60), (std::vector<int>{1, 40, 50, 60}));
}

TEST_F(TalkInputTest, SkipRepeatsAtFiveAndFive) {
    // SKIP repeats sooner than DECIDE: press at 1, first repeat at 10, then every 5.
    EXPECT_EQ(RepeatFrames(TalkAction::SKIP, kCtrl, 20), (std::vector<int>{1, 10, 15, 20}));
}

TEST_F(TalkInputTest, RepeatIntervalZeroRepeatsOnlyOnThePress) {
    // With an interval of 0, only the press reports a repeat, even over 250 held frames.
    input.SetRepeat(TalkAction::DECIDE, 3, 0);
    EXPECT_EQ(RepeatFrames(TalkAction::DECIDE, kDecideKey, 250), std::vector<int>{1});
}

TEST_F(TalkInputTest, PadDirectionPressesOnceWhileTheUpKeyRepeats) {
    // A pad's up reaches the talk layer only as the logical button's press.
    std::vector<int> fromPad;
    for (int frame = 1; frame <= 60; ++frame) {
        // Button::UP is set only on frame 1 and never held, so the pad gives one press and one
        // repeat and nothing after.
        Frame({}, frame == 1 ? Button::UP : 0);
        if (input.Test(TalkAction::UP, TalkInput::kPressed)) fromPad.push_back(frame);
        EXPECT_EQ(input.Test(TalkAction::UP, TalkInput::kRepeat), frame == 1);
    }
    EXPECT_EQ(fromPad, std::vector<int>{1});
    EXPECT_EQ(RepeatFrames(TalkAction::UP, kUpKey, 50), (std::vector<int>{1, 40, 50}));
}

TEST_F(TalkInputTest, UpAndBacklogAlwaysAgree) {
    const struct {
        std::initializer_list<int> keys;
        ButtonMask pressed;
    } frames[] = {{{kUpKey}, 0}, {{kUpKey}, Button::UP}, {{}, Button::UP},
                  {{}, 0},       {{kUpKey}, 0},          {{}, Button::DOWN}};
    for (const auto& f : frames) {
        Frame(f.keys, f.pressed);
        // UP and BACKLOG must report the same down state for every mix of key, pad press and an
        // unrelated DOWN press.
        EXPECT_EQ(input.Test(TalkAction::UP, TalkInput::kDown),
                  input.Test(TalkAction::BACKLOG, TalkInput::kDown));
    }
}

TEST_F(TalkInputTest, ClearedBindingsLeaveOnlyTheDirectionPresses) {
    input.ClearPadButtons();
    input.ClearKeys();
    input.ClearDirections();
    // After all three clears, only the pad mask's direction bits still press UP and LEFT; RIGHT
    // and DOWN are not in the mask and stay up.
    Frame({kDecideKey, kCtrl, 0x01, 0x39, kUpKey}, Button::UP | Button::LEFT | Button::DECIDE);
    for (int action = 4; action < kTalkActions; ++action)
        EXPECT_FALSE(input.Test(action, TalkInput::kDown)) << action;
    EXPECT_TRUE(input.Test(TalkAction::UP, TalkInput::kPressed));
    EXPECT_TRUE(input.Test(TalkAction::LEFT, TalkInput::kPressed));
    EXPECT_FALSE(input.Test(TalkAction::RIGHT, TalkInput::kDown));
    EXPECT_FALSE(input.Test(TalkAction::DOWN, TalkInput::kDown));
}

TEST_F(TalkInputTest, UnboundPadAndKeyNeverCountAsDown) {
    g_PlayerPad[0] = 0;
    g_PadCount = 1;
    // Every pad bit is set, so any unbound button 255 or key 0 that counted as down would show up
    // here.
    for (uint32_t& bit : g_PadDevices[0]) bit = 0xFFFFFFFFu;
    g_PadRawBits[0] = 0xFFFFFFFFu;
    input.ClearPadButtons();
    input.ClearKeys();
    input.AddPadButton(TalkAction::DECIDE, 255);
    input.AddKey(TalkAction::DECIDE, 0);
    g_KeyboardState[0] = 1;
    input.Update();
    EXPECT_FALSE(input.Test(TalkAction::DECIDE, TalkInput::kDown));
    // DECIDE was up in the last update, so binding a real button turns the next update into a
    // press.
    input.AddPadButton(TalkAction::DECIDE, 3);
    input.Update();
    EXPECT_TRUE(input.Test(TalkAction::DECIDE, TalkInput::kPressed));
}

TEST_F(TalkInputTest, RightAndLeftFollowTheirOwnMaskBits) {
    Frame({}, Button::RIGHT);
    EXPECT_TRUE(input.Test(TalkAction::RIGHT, TalkInput::kDown));
    EXPECT_FALSE(input.Test(TalkAction::LEFT, TalkInput::kDown));
    Frame({}, Button::LEFT);
    EXPECT_TRUE(input.Test(TalkAction::LEFT, TalkInput::kDown));
    EXPECT_FALSE(input.Test(TalkAction::RIGHT, TalkInput::kDown));
}

}  // namespace
