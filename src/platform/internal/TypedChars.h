#pragma once
// Inside the platform layer only: the text entry registers what DxFlushTypedChars does.
void SetTypedCharsFlushHook(void (*hook)());
