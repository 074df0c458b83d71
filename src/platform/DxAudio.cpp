/*
 * Opens and closes the SDL audio device that pulls the mixer. The chosen output is kept in
 * g_output and applies only at the next DxAudioOpen. An open device holds one reference on SDL's
 * audio subsystem, which DxAudioClose releases.
 */
#include "platform/DxAudio.h"

#include <SDL.h>

#include "platform/DxCore.h"
#include "platform/Log.h"
#include "platform/Mixer.h"
#include "platform/StateReset.h"

namespace {

eDxAudioOutput g_output = eDxAudioOutput::Auto;
SDL_AudioDeviceID g_device = 0;
std::string g_lastError;

void SDLCALL PullMixer(void* /*userdata*/, Uint8* stream, int len) {
    // Bytes per interleaved float frame: with two channels that is 8, so an 8192-byte buffer asks
    // Mix for 1024 frames.
    const int frameBytes = static_cast<int>(sizeof(float)) * Mixer::kOutputChannels;
    // Nothing may unwind through SDL's thread: a failed block is heard as silence.
    try {
        Mixer::Mix(reinterpret_cast<float*>(stream), static_cast<uint32_t>(len / frameBytes));
    } catch (...) {
        SDL_memset(stream, 0, static_cast<size_t>(len));
    }
}

// Closes the device first, so the next open starts from no device.
void ResetDxAudio() {
    DxAudioClose();
    g_output = eDxAudioOutput::Auto;
    g_lastError.clear();
}
REGISTER_STATE_RESET(ResetDxAudio);

}  // namespace

int DxAudioSelectOutput(eDxAudioOutput output) {
    g_output = output;
    return 0;
}

eDxAudioOutput DxAudioGetOutput() {
    return g_output;
}

int DxAudioOpen() {
    const bool wanted = g_output == eDxAudioOutput::Device ||
                        (g_output == eDxAudioOutput::Auto && DxGetBackend() == eDxBackend::Sdl);
    // Already open, or not wanted, counts as success, so repeated calls do nothing.
    if (g_device != 0 || !wanted) return 0;
    g_lastError.clear();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // The caller reports it once, with this reason (DxAudioLastError).
        g_lastError = SDL_GetError();
        return -1;
    }
    SDL_AudioSpec want{};
    want.freq = Mixer::kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kOutputChannels;
    want.samples = 1024;
    want.callback = PullMixer;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts our float stereo to whatever the device takes.
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (g_device == 0) {
        g_lastError = SDL_GetError();
        // Releases the subsystem taken above, so a failed open leaves SDL's audio as it found it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return -1;
    }
    LogInfo("audio: device opened through the %s driver", SDL_GetCurrentAudioDriver());
    // SDL opens devices paused; unpausing starts the callback.
    SDL_PauseAudioDevice(g_device, 0);
    return 0;
}

int DxAudioClose() {
    if (g_device == 0) return 0;
    SDL_CloseAudioDevice(g_device);
    g_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
}

std::string DxAudioLastError() {
    return g_lastError;
}

bool DxAudioIsDeviceOpen() {
    return g_device != 0;
}
