#pragma once
// The one screen fade and wipe record. Scenes and talk scripts start a pattern; every
// scene draw then advances it by one frame and queues its sprites in front of everything,
// all cut from the wipe sheet in image slot 21.
#include <cstdint>

class cWipeManager {
public:
    // Script names in the comments; 8, 9, 11 and 12 have none (native code uses 12).
    enum WipePaternNum : int32_t {
        None = 0,             // "None": fade in from black
        NoneWhite = 1,        // "NoneWhite": fade in from white
        Normal = 2,           // "Normal": fade out to black
        LeftSide = 3,         // "LeftSide"
        Check = 4,            // "Check"
        LeftFeed = 5,         // "LeftFeed"
        LeftBlind = 6,        // "LeftBlind"
        LeftFeed_white = 7,   // "LeftFeed_white"
        Mode8 = 8,
        Mode9 = 9,
        LeftBlind_White = 10, // "LeftBlind_White"
        Mode11 = 11,
        Mode12 = 12,       // white cells closing in from both sides (stage)
        Blank = 13,           // "Blank": idle, nothing drawn (so is every larger value)
    };

    int32_t counter = 0;  // frames since the pattern started; -1 delays a start by a frame
    int32_t mode = 0;     // a WipePaternNum
    float x = 0.0f;       // per-pattern position or progress
    float y = 0.0f;
    int32_t alpha = 0;    // per-pattern opacity 0..255
    int32_t step = 0;     // growth time of one blind column

    // Starts a pattern from its first frame.
    void WipeSet(int32_t pattern);
    // Back to the first frame of the running pattern.
    void Reset();
};

extern cWipeManager g_WipeManager;

constexpr int kWipeImageSlot = 21;
constexpr uint16_t kWipeDepth = 32737;
constexpr uint16_t kWipeDepthCloseIn = 32736;

// Once per drawn frame, after the scene's sprites and before the queue is flushed:
// advances g_WipeManager one frame and queues its sprites.
void DrawScreenTransition();
