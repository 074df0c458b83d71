#pragma once
// The save-slot screen: the title's SlotSelect state (three slots, copy and delete).

namespace eSaveSlotState {
enum : int {
    Choose = 0,
    DeleteChoose = 1,
    DeleteConfirm = 2,
    Deleted = 3,
    CopySource = 4,
    CopyDest = 5,
    CopyConfirm = 6,
    Copied = 7,
};
}

// Wheel position of a cursor item (0-2 the slots, 3 copy, 4 delete).
int SlotWheelPosition(int cursor);

void UpdateSaveSlotScreen();
// The cursor step over the three slots only (picking a slot to delete or copy).
void MoveSaveSlotCursor();
void DrawSaveSlotScreen();
void DrawSaveSlotPlayTimes();
