/*
 * Maps stored screen-mode codes to window sizes and back, and lowers a saved code to suit a small
 * desktop.
 */
#include "engine/draw/ScreenModes.h"

stScreenModeWindow ScreenModeWindow(int mode) {
    switch (mode) {
        case 1:
            return {1280, 720, false};
        case 3:
            return {1024, 576, true};
        case 4:
            return {960, 540, true};
        default:
            return {1280, 720, true};
    }
}

int ScreenModeCode(int width, int height, bool windowed) {
    if (!windowed) return 1;
    if (width == 1024 && height == 576) return 3;
    if (width == 960 && height == 540) return 4;
    return 0;
}

int ScreenModeForDesktop(int savedMode, int desktopWidth, int desktopHeight) {
    int mode = savedMode;
    // The checks run in order and each later one overrides: 1100 x 700 ends at 3, 800 x 600 at 4,
    // and 1920 x 1080 keeps the saved code.
    if (desktopWidth < 1920 || desktopHeight < 1080) mode = 2;
    if (desktopWidth < 1280 || desktopHeight < 720) mode = 3;
    if (desktopWidth < 1024 || desktopHeight < 576) mode = 4;
    return mode;
}
