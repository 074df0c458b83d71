#pragma once
// The talk engine's thirteen actions over player 1's keyboard and pad, with edge, hold
// and key-repeat state, independent of the game's logical buttons.
#include <cstdint>
#include <vector>

namespace TalkAction {
enum : int {
    UP = 0,
    DOWN = 1,
    RIGHT = 2,
    LEFT = 3,
    DECIDE = 4,
    CANCEL = 5,
    BLOCK = 6,  // from the 31st frame on, a press makes the normal step ignore skip, menu, auto, backlog
    SKIP = 7,
    SKIP_ALL = 8,
    AUTO = 10,
    BACKLOG = 11
};
}  // namespace TalkAction

// Bits of an action's flags.
namespace TalkInput {
constexpr uint8_t FREE = 0x01;
constexpr uint8_t PRESSED = 0x02;
constexpr uint8_t HELD = 0x04;
constexpr uint8_t RELEASED = 0x08;
constexpr uint8_t DOWN = 0x10;
constexpr uint8_t UP = 0x20;
constexpr uint8_t REPEAT = 0x40;
enum Bit : int { kFree = 0, kPressed = 1, kHeld = 2, kReleased = 3, kDown = 4, kUp = 5, kRepeat = 6 };
}  // namespace TalkInput

constexpr int kTalkActions = 13;

class InputFunctionLayer {
public:
    virtual ~InputFunctionLayer() = default;
    virtual void AddPadButton(int action, int button);
    virtual void AddKey(int action, int key);
    virtual void AddDirection(int action, int direction);
    virtual void ClearPadButtons();
    virtual void ClearKeys();
    virtual void ClearDirections();
    virtual void Update();
    virtual uint8_t GetFlags(int action) const;
    virtual bool Test(int action, int bit) const;
    // An interval of 0 repeats only in the first frame of a press.
    virtual void SetRepeat(int action, uint8_t delay, uint8_t interval);

    struct stAction {
        uint8_t flags = 0;
        uint8_t down = 0;
        uint8_t wasDown = 0;
        uint8_t heldFrames = 0;
        uint8_t repeatDelay = 30;
        uint8_t repeatInterval = 10;
        std::vector<int32_t> padButtons;
        std::vector<int32_t> keys;
        std::vector<int32_t> directions;
    };
    const stAction& Action(int action) const { return m_actions[action]; }

private:
    bool IsPadDown(int32_t button) const;
    bool IsKeyDown(int32_t key) const;
    bool IsAnyBindingDown(const stAction& action) const;
    bool IsDirectionDown(int direction) const;
    void Advance(stAction& action, bool down);
    static bool IsAction(int action) { return action >= 0 && action < kTalkActions; }

    stAction m_actions[kTalkActions];
};

// Replaces every binding with the talk bindings derived from player 1's key and pad maps;
// the skip action repeats at 5 and 5.
void ApplyTalkKeyBindings(InputFunctionLayer& input);
