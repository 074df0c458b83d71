/*
 * Holds the default button and key maps and picks a pad layout for each detected pad. InitInput
 * sets the dead zones, fills both maps and counts the pads. It calls SetupPadMappings only after
 * that, because SetupPadMappings reads g_PadCount.
 */
#include <algorithm>
#include <iterator>

#include "engine/input/Input.h"
#include "platform/DxInput.h"

namespace {
// Logical buttons 0 to 3 map to physical buttons 16 to 19, which every layout leaves at 0.
// Directions therefore reach players only through the raw direction bits. Logical buttons 16 to 19
// are unbound.
constexpr int32_t kDefaultPadButtons[kLogicalButtons] = {16, 17, 18, 19, 0,  1,  2,   3,   4,   6,
                                                         7,  8,  9,  10, 11, 12, 255, 255, 255, 255};
constexpr int32_t kDefaultKeys[8] = {200, 208, 203, 205, 44, 45, 46, 1};

// Pad layouts: for physical buttons 0 to 19, the library button number that reports it
// (0 = none).
constexpr uint8_t kGenericLayout[kPhysicalPadButtons] = {1,  2,  3,  7,  6,  8,  13, 5, 4, 9,
                                                         10, 11, 12, 14, 15, 16, 0,  0, 0, 0};
constexpr uint8_t kXInputLayout[kPhysicalPadButtons] = {2,  1, 3,  4, 8, 7, 0, 5, 6, 11,
                                                        12, 9, 10, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kDualShock4Layout[kPhysicalPadButtons] = {3, 2,  1,  4,  10, 9,  14, 5, 6, 7,
                                                            8, 11, 12, 13, 15, 16, 0,  0, 0, 0};

constexpr uint16_t kDualShock4Vendor = 0x054C;
constexpr uint16_t kDualShock4Product = 0x05C4;

bool IsDualShock4(int padIndex) {
    stDxGuid instance{};
    stDxGuid product{};
    if (DxGetPadGuids(padIndex, &instance, &product) != 0) return false;
    // Data1 of the product GUID carries the vendor in its low 16 bits and the product in its high
    // 16.
    return (product.Data1 & 0xFFFF) == kDualShock4Vendor && (product.Data1 >> 16) == kDualShock4Product;
}
}  // namespace

void SetDefaultPadKeyTable() {
    for (auto& row : g_PadButtonMap)
        std::copy(std::begin(kDefaultPadButtons), std::end(kDefaultPadButtons), row);
}

void SetDefaultKeyboardTable() {
    for (auto& row : g_KeyboardMap) std::fill(std::begin(row), std::end(row), kUnboundKey);
    // Only player 1 gets keys, in its first eight logical buttons; the rest stay kUnboundKey.
    std::copy(std::begin(kDefaultKeys), std::end(kDefaultKeys), g_KeyboardMap[0]);
}

void SetupPadMappings() {
    const int pads = std::min<int>(g_PadCount, kMaxInputPads);
    for (int i = 0; i < pads; ++i) {
        const uint8_t* layout = kGenericLayout;
        stDxPadXInputState xinput{};
        // A pad that answers the XInput query takes the XInput layout before the DualShock 4 test
        // is tried, and any other pad gets the generic layout. The XInput query takes pad number i
        // + 1, while the GUID query takes index i.
        if (DxGetPadXInputState(i + 1, &xinput) == 0)
            layout = kXInputLayout;
        else if (IsDualShock4(i))
            layout = kDualShock4Layout;
        for (int b = 0; b < kPhysicalPadButtons; ++b)
            g_PadDevices[i][b] = layout[b] ? 0x10u << (layout[b] - 1) : 0;
    }
}

void InitInput() {
    for (int pad = 1; pad <= kMaxInputPads; ++pad) DxSetPadDeadZone(pad, 1.0 / 3.0);
    SetDefaultPadKeyTable();
    SetDefaultKeyboardTable();
    g_PadCount = std::clamp(DxGetPadCount(), 0, kMaxInputPads);
    SetupPadMappings();
}
