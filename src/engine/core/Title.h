#pragma once
// The title-screen record. Its save-slot cursor is read beyond the title: the save files
// stamp and count the slot it names, and stage objects decide by it whether they show.
#include <cstdint>

namespace eTitleState {
enum : int { RingMenu = -1, StartGame = 0, Options = 1, KeyConfig = 2, Ranking = 3, SlotSelect = 4 };
}

struct stTitle {
    int state = 0;
    int slotState = 0;
    int blinkAlpha = 0;
    uint8_t blinkRising = 0;
    int ringAngle = 0;
    int ringEntry = 0;
    int stateFrames = 0;
    int loadedFrames = 0;
    int targetAngle = 0;
    int menuAlpha = 0;
    int labelAlpha = 0;
    int discAngle = 0;
    int slotFade = 0;
    int panelOffset[3] = {};
    // 0..2 the slots, 3 copy, 4 delete; only 0..2 names a slot.
    int slotCursor = 0;
    int confirmChoice = 0;
    int copySource = 0;
    int copyDest = 0;
};

extern stTitle g_Title;
