// datagen sounds OUTDIR: the demo sound set, synthesised from fixed recipes so that every
// run writes the same bytes (fixed noise seed, fixed Ogg serial number).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "datagen/Command.h"
#include "datagen/writers/OggWriter.h"
#include "datagen/writers/WavWriter.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

int32_t ToInt(double v, int bits) {
    const double peak = std::ldexp(1.0, bits - 1) - 1.0;
    if (v > 1.0) v = 1.0;
    if (v < -1.0) v = -1.0;
    return static_cast<int32_t>(std::lround(v * peak));
}

// A short tone with a linear decay: sine or square.
std::vector<int32_t> Blip(int rate, int bits, double hz, double seconds, bool square) {
    const int frames = static_cast<int>(rate * seconds);
    std::vector<int32_t> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const double phase = std::sin(2.0 * kPi * hz * i / rate);
        const double wave = square ? (phase >= 0.0 ? 1.0 : -1.0) : phase;
        out[static_cast<size_t>(i)] = ToInt(0.6 * wave * (1.0 - static_cast<double>(i) / frames), bits);
    }
    return out;
}

// White noise from a fixed linear congruential generator, decaying exponentially.
std::vector<int32_t> NoiseBurst(int rate, int bits, double seconds, uint32_t seed) {
    const int frames = static_cast<int>(rate * seconds);
    std::vector<int32_t> out(static_cast<size_t>(frames));
    uint32_t state = seed;
    for (int i = 0; i < frames; ++i) {
        state = state * 1664525u + 1013904223u;
        const double white = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        out[static_cast<size_t>(i)] = ToInt(0.7 * white * std::exp(-8.0 * i / frames), bits);
    }
    return out;
}

// A stereo rising sweep, the right channel a fifth above.
std::vector<int32_t> Chirp(int rate, int bits, double seconds) {
    const int frames = static_cast<int>(rate * seconds);
    std::vector<int32_t> out;
    double phaseL = 0.0, phaseR = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / frames;
        const double hz = 300.0 + 900.0 * t;
        phaseL += 2.0 * kPi * hz / rate;
        phaseR += 2.0 * kPi * hz * 1.5 / rate;
        const double envelope = std::sin(kPi * t);
        out.push_back(ToInt(0.5 * envelope * std::sin(phaseL), bits));
        out.push_back(ToInt(0.5 * envelope * std::sin(phaseR), bits));
    }
    return out;
}

// Two bars of a little tune at 120 beats a minute, whole beats only, so that it loops
// without a seam; a one-beat pickup comes before the loop.
std::vector<float> LoopTune(int rate) {
    static const int kNotes[] = {0, 4, 7, 12, 7, 4, 2, 5, 9, 5, 0, 7, 4, 0, -5, 0, 7};
    const int beat = rate / 2;
    std::vector<float> out;
    for (int n : kNotes) {
        const double hz = 440.0 * std::pow(2.0, n / 12.0);
        for (int i = 0; i < beat; ++i) {
            const double t = static_cast<double>(i) / beat;
            const double envelope = std::min(1.0, t * 40.0) * (1.0 - t);
            const double s = 0.3 * envelope * std::sin(2.0 * kPi * hz * i / rate);
            out.push_back(static_cast<float>(s));
            out.push_back(static_cast<float>(s * 0.8));
        }
    }
    return out;
}

bool WriteWav(const std::string& dir, const char* name, const datagen::stWavSpec& spec,
              const std::vector<int32_t>& samples) {
    return datagen::WriteFileBytes(dir + "/" + name, datagen::MakeWav(spec, samples));
}

int RunSounds(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: datagen sounds OUTDIR\n");
        return 2;
    }
    const std::string& dir = args[0];
    bool ok = true;
    ok &= WriteWav(dir, "SE/blip.wav", {1, 48000, 16}, Blip(48000, 16, 880.0, 0.1, false));
    ok &= WriteWav(dir, "SE/blip_low.wav", {1, 22050, 8}, Blip(22050, 8, 220.0, 0.15, true));
    ok &= WriteWav(dir, "SE/noise_burst.wav", {1, 44100, 16}, NoiseBurst(44100, 16, 0.25, 0x2545F491u));
    ok &= WriteWav(dir, "voice/chirp.wav", {2, 48000, 24}, Chirp(48000, 24, 0.4));
    datagen::Bytes ogg;
    datagen::stOggSpec spec;
    ok &= datagen::MakeOggVorbis(spec, LoopTune(spec.sampleRate), ogg) &&
          datagen::WriteFileBytes(dir + "/BGM/loop_tune.ogg", ogg);
    return ok ? 0 : 1;
}

}  // namespace

DATAGEN_COMMAND(sounds, "sounds", "OUTDIR", RunSounds);
