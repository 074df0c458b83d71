#pragma once
// The kind table: what the factory knows of each object kind apart from its class (which
// comes from RegisterObjectKind). A stage file only places kinds with a position, a
// variant and parameters; this table says what placing one costs and where it goes.

namespace eKindShift {
enum : int {
    None = 0,
    HalfSize = 1,  // the chip's corner becomes the centre: x + halfWidth, y + halfHeight
    Down30 = 2,    // y + 30
};
}

namespace eBossSlot {
enum : int { None = 0, First = 1, Second = 2 };
}

struct stObjectKindInfo {
    bool listed = false;     // the kind names a class; unlisted kinds make nothing
    int cost = 0;            // taken from the wave's spawn budget
    bool startAged = false;  // made at age 59, so it acts from the next frame
    int shift = eKindShift::None;
    int bossSlot = eBossSlot::None;
};

// The tutorial sign: scenery that the level end leaves out of its count.
constexpr int kTutorialSignKind = 206;

// The entry of a kind; kinds outside 0 .. 507 give an unlisted entry.
const stObjectKindInfo& ObjectKindInfo(int kind);
