#pragma once
// Cursor moves of every menu: one direction pressed this frame and no other, so a diagonal
// press moves no cursor.

bool IsMenuUpOnly();
bool IsMenuDownOnly();
bool IsMenuLeftOnly();
bool IsRightOnly();
