/*
 * Turns raw pad, keyboard and direction state into per-action talk flags. Each action keeps lists
 * of pad buttons, keys and direction indices, and Update samples them once a frame. Advance then
 * derives the edge, level and repeat flags from the previous and current down state. Slots 0 to 3
 * are the directions themselves; any other action may borrow one of them, and reading it combines
 * that slot's bindings with the pad's logical direction. ApplyTalkKeyBindings rebuilds every
 * binding from the player's maps, and GetFlags and Test read what the last Update left.
 */
#include "talk/InputFunctionLayer.h"

#include "engine/input/Input.h"

namespace {

constexpr int kPlayer = 0;
constexpr int32_t kKeyI = 0x17;
constexpr int32_t kKeyLeftCtrl = 0x1D;
constexpr int32_t kKeyRightCtrl = 0x9D;
constexpr int32_t kKeyEscape = 0x01;
constexpr int32_t kKeySpace = 0x39;

// The logical direction button behind direction d (0 up, 1 down, 2 right, 3 left).
ButtonMask DirectionMask(int direction) {
    switch (direction) {
        case 0:
            return Button::UP;
        case 1:
            return Button::DOWN;
        case 2:
            return Button::RIGHT;
        case 3:
            return Button::LEFT;
        default:
            return 0;
    }
}

}  // namespace

void InputFunctionLayer::AddPadButton(int action, int button) {
    // Out-of-range actions are ignored here and in the other setters.
    if (IsAction(action)) m_actions[action].padButtons.push_back(button);
}

void InputFunctionLayer::AddKey(int action, int key) {
    if (IsAction(action)) m_actions[action].keys.push_back(key);
}

void InputFunctionLayer::AddDirection(int action, int direction) {
    if (IsAction(action)) m_actions[action].directions.push_back(direction);
}

void InputFunctionLayer::ClearPadButtons() {
    for (auto& action : m_actions) action.padButtons.clear();
}

void InputFunctionLayer::ClearKeys() {
    for (auto& action : m_actions) action.keys.clear();
}

void InputFunctionLayer::ClearDirections() {
    for (auto& action : m_actions) action.directions.clear();
}

bool InputFunctionLayer::IsPadDown(int32_t button) const {
    if (button < 0 || button >= kPhysicalPadButtons) return false;
    return IsPadButtonDown(kPlayer, button);
}

bool InputFunctionLayer::IsKeyDown(int32_t key) const {
    // Key 0 and codes above 255 always read as up, which keeps the index inside the keyboard state
    // array.
    if (key <= 0 || key > 255) return false;
    return g_KeyboardState[key] != 0;
}

bool InputFunctionLayer::IsAnyBindingDown(const stAction& action) const {
    for (int32_t button : action.padButtons)
        if (IsPadDown(button)) return true;
    for (int32_t key : action.keys)
        if (IsKeyDown(key)) return true;
    return false;
}

// Reads live input, not the direction slot's flags, so the order in which Update advances slots
// cannot change the result.
bool InputFunctionLayer::IsDirectionDown(int direction) const {
    if (direction < 0 || direction > 3) return false;
    const stAction& own = m_actions[direction];
    for (int32_t button : own.padButtons)
        if (IsPadDown(button)) return true;
    if (g_InputState[kPlayer].pressed & DirectionMask(direction)) return true;
    for (int32_t key : own.keys)
        if (IsKeyDown(key)) return true;
    return false;
}

// Exactly one of FREE, PRESSED, HELD and RELEASED is set each call, plus one of DOWN and UP.
void InputFunctionLayer::Advance(stAction& action, bool down) {
    action.wasDown = action.down;
    action.down = down ? 1 : 0;
    uint8_t flags = 0;
    if (!action.down && !action.wasDown) flags |= TalkInput::FREE;
    if (action.down && !action.wasDown) flags |= TalkInput::PRESSED;
    if (action.down && action.wasDown) flags |= TalkInput::HELD;
    if (!action.down && action.wasDown) flags |= TalkInput::RELEASED;
    flags |= action.down ? TalkInput::DOWN : TalkInput::UP;
    action.heldFrames = action.down ? uint8_t(action.heldFrames + 1) : 0;
    // Example with delay 5 and interval 5: REPEAT comes on held frames 1 and 10. At frame 10 the
    // count drops back to 5, so later repeats come every 5 frames, and the uint8 count stays
    // bounded while a key is held.
    if (action.heldFrames == 1) {
        flags |= TalkInput::REPEAT;
    } else if (action.repeatInterval != 0 && action.heldFrames > action.repeatDelay &&
               (action.heldFrames - action.repeatDelay) % action.repeatInterval == 0) {
        flags |= TalkInput::REPEAT;
        action.heldFrames = action.repeatDelay;
    }
    action.flags = flags;
}

void InputFunctionLayer::Update() {
    // Non-direction actions go first; a borrowed direction only counts when no own binding is
    // already down.
    for (int index = 4; index < kTalkActions; ++index) {
        stAction& action = m_actions[index];
        bool down = IsAnyBindingDown(action);
        for (int32_t direction : action.directions)
            if (!down && IsDirectionDown(direction)) down = true;
        Advance(action, down);
    }
    for (int direction = 0; direction < 4; ++direction)
        Advance(m_actions[direction], IsDirectionDown(direction));
}

uint8_t InputFunctionLayer::GetFlags(int action) const {
    return IsAction(action) ? m_actions[action].flags : 0;
}

bool InputFunctionLayer::Test(int action, int bit) const {
    // Bits outside 0 to 7, or an invalid action, read as false.
    if (bit < 0 || bit > 7) return false;
    return (GetFlags(action) >> bit) & 1;
}

void InputFunctionLayer::SetRepeat(int action, uint8_t delay, uint8_t interval) {
    if (!IsAction(action)) return;
    m_actions[action].repeatDelay = delay;
    m_actions[action].repeatInterval = interval;
}

// All three binding lists are cleared first, so calling this again replaces bindings rather than
// adding to them. The cancel key and pad button drive both CANCEL and SKIP, so one press sets
// flags on both actions. BACKLOG shares the up key and direction 0 with UP. Only SKIP gets key
// repeat.
void ApplyTalkKeyBindings(InputFunctionLayer& input) {
    input.ClearPadButtons();
    input.ClearKeys();
    input.ClearDirections();
    const int32_t* keys = g_KeyboardMap[kPlayer];
    const int32_t* pads = g_PadButtonMap[kPlayer];
    input.AddKey(TalkAction::UP, keys[ButtonIndex::UP]);
    input.AddKey(TalkAction::DOWN, keys[ButtonIndex::DOWN]);
    input.AddKey(TalkAction::RIGHT, keys[ButtonIndex::RIGHT]);
    input.AddKey(TalkAction::LEFT, keys[ButtonIndex::LEFT]);
    input.AddKey(TalkAction::DECIDE, keys[ButtonIndex::DECIDE]);
    input.AddPadButton(TalkAction::DECIDE, pads[ButtonIndex::DECIDE]);
    input.AddKey(TalkAction::CANCEL, keys[ButtonIndex::CANCEL]);
    input.AddPadButton(TalkAction::CANCEL, pads[ButtonIndex::CANCEL]);
    input.AddKey(TalkAction::BLOCK, kKeyI);
    input.AddKey(TalkAction::SKIP, keys[ButtonIndex::CANCEL]);
    input.AddKey(TalkAction::SKIP, kKeyLeftCtrl);
    input.AddKey(TalkAction::SKIP, kKeyRightCtrl);
    input.AddPadButton(TalkAction::SKIP, pads[ButtonIndex::CANCEL]);
    input.AddKey(TalkAction::SKIP_ALL, keys[ButtonIndex::MENU]);
    input.AddKey(TalkAction::SKIP_ALL, kKeyEscape);
    input.AddPadButton(TalkAction::SKIP_ALL, pads[ButtonIndex::MENU]);
    input.AddKey(TalkAction::AUTO, kKeySpace);
    input.AddKey(TalkAction::BACKLOG, keys[ButtonIndex::UP]);
    input.AddDirection(TalkAction::BACKLOG, 0);
    input.SetRepeat(TalkAction::SKIP, 5, 5);
}
