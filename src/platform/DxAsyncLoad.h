#pragma once
// Asynchronous loading is never on here: every load has finished when its call returns.
// DxGetAsyncLoadState keeps the library's answer for a handle: 1 still loading,
// 0 finished, -1 the handle is invalid (its load failed).
int DxGetAsyncLoadState(int handle);
