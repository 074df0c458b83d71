#pragma once
// The start-up the talk benchmarks share: every module back to its start, the headless back end
// drawing nothing, loads made at once, the draw queue and the sound engine with the voice group.
#include "engine/draw/DrawQueue.h"
#include "engine/sound/SoundEngine.h"
#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "platform/Log.h"
#include "platform/StateReset.h"

inline void StartHeadlessTalk() {
    ResetAllState();
    SetLogLevel(eLogLevel::Error);
    DxSetScreenMode(1280, 720, 32, 60);
    DxInitLibrary();
    DxHeadlessSetRasterize(false);
    DxSetAsyncLoading(0);
    InitDrawQueue();
    InitSound();
    g_VoiceGroup = CreatePlayerGroupe();
}
