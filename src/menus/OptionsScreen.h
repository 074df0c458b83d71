#pragma once
// The title's options: music, sound-effect and voice volumes, the window size, and back.
// Volumes take effect at once; a new window size when the cursor leaves its row.

struct stOptionsScreen {
    int row = 0;  // 0 music, 1 effects, 2 voice, 3 window size, 4 back; kept between visits
    int fadeAlpha = 0;
    // The window-size row's choice: 0 a 1280 x 720 window, 1 full screen, 2 a 1024 x 576
    // window, 3 a 960 x 540 window.
    int pendingMode = 0;
    int arrowSize = 30;
    bool arrowGrowing = false;
};

extern stOptionsScreen g_OptionsScreen;

// The title opens the screen: the panel fades in and the size row shows the stored mode's
// window.
void OpenOptions();
void UpdateOptions();
void DrawOptions();
