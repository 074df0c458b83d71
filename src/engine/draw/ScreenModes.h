#pragma once
// The one table of screen-mode codes (the saved setting): start-up reads a code into a
// window, and the options screen must store codes through ScreenModeCode so that a choice
// reads back to the same window after a restart.
//
//   code  window
//   1     full screen, 1280 x 720
//   3     window, 1024 x 576
//   4     window, 960 x 540
//   0, 2, anything else: window, 1280 x 720

struct stScreenModeWindow {
    int width;
    int height;
    bool windowed;
};

stScreenModeWindow ScreenModeWindow(int mode);

// The code to store for a window choice (the inverse of ScreenModeWindow; 0 for 1280 x 720).
int ScreenModeCode(int width, int height, bool windowed);

// Start-up's rule: the saved code, forced to 2 by a desktop narrower than 1920 or lower than
// 1080, then to 3 below 1280 x 720, then to 4 below 1024 x 576.
int ScreenModeForDesktop(int savedMode, int desktopWidth, int desktopHeight);
