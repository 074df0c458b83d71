#pragma once
// The audio output: an SDL audio device whose callback pulls the mixer (Mixer.h), or no
// device at all. Without a device nothing pulls Mix but its caller (the tests), and the
// game runs silently when the machine has no sound device.
#include <string>

enum class eDxAudioOutput {
    Auto,    // Device with the SDL back end (the game), None with the headless one (tests)
    None,    // nothing is opened; Mix is pulled by hand
    Device,  // the default SDL audio device pulls Mix from its own thread
};

// Chooses what the next DxAudioOpen opens; Auto after start-up and after a state reset.
int DxAudioSelectOutput(eDxAudioOutput output);
eDxAudioOutput DxAudioGetOutput();
// Opens the selected output. 0 on success (always with None), -1 when the device could
// not be opened; the mixer then keeps working without one.
int DxAudioOpen();
int DxAudioClose();
bool DxAudioIsDeviceOpen();
// Why the last DxAudioOpen failed, in the audio system's words (UTF-8); empty after a success.
std::string DxAudioLastError();
