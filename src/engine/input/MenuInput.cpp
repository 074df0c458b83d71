/*
 * Tells whether player 1 pressed exactly one direction this frame. The pressed direction bits must
 * equal the one asked for, and other buttons are ignored.
 */
#include "engine/input/MenuInput.h"

#include "engine/input/Input.h"

namespace {
constexpr ButtonMask kDirections = Button::UP | Button::DOWN | Button::LEFT | Button::RIGHT;

bool OnlyDirection(ButtonMask bit) {
    return (g_InputState[0].pressed & kDirections) == bit;
}
}  // namespace

bool IsMenuUpOnly() {
    return OnlyDirection(Button::UP);
}
bool IsMenuDownOnly() {
    return OnlyDirection(Button::DOWN);
}
bool IsMenuLeftOnly() {
    return OnlyDirection(Button::LEFT);
}
bool IsRightOnly() {
    return OnlyDirection(Button::RIGHT);
}
