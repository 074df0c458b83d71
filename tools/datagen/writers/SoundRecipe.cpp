/*
 * Turns one-line sound recipes into audio bytes. ParseSoundRecipes checks each line's kind,
 * argument count, file extension and length; RenderSoundRecipe indexes the numbers without checks,
 * so it expects a recipe that passed the parser, then synthesises the samples and hands them to
 * the WAV or Ogg writer. Blip, noise and sweep make 16-bit integer samples; tune makes interleaved
 * stereo floats.
 */
#include "datagen/writers/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "datagen/writers/OggWriter.h"
#include "datagen/writers/RecipeText.h"
#include "datagen/writers/WavWriter.h"

namespace datagen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kBits = 16;

int32_t ToInt(double v) {
    const double peak = std::ldexp(1.0, kBits - 1) - 1.0;
    v = std::max(-1.0, std::min(1.0, v));
    return static_cast<int32_t>(std::lround(v * peak));
}

// The frame count truncates rate times seconds (48000 × 0.25 = 12000); the level starts at half
// scale and falls linearly toward zero, and square keeps only the sign of the sine.
std::vector<int32_t> Blip(int rate, double hz, double seconds, bool square) {
    const int frames = static_cast<int>(rate * seconds);
    std::vector<int32_t> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const double phase = std::sin(2.0 * kPi * hz * i / rate);
        const double wave = square ? (phase >= 0.0 ? 1.0 : -1.0) : phase;
        out[static_cast<size_t>(i)] = ToInt(0.5 * wave * (1.0 - static_cast<double>(i) / frames));
    }
    return out;
}

// A fixed linear congruential generator: the bytes never depend on the C library.
std::vector<int32_t> Noise(int rate, double seconds, uint32_t seed) {
    const int frames = static_cast<int>(rate * seconds);
    std::vector<int32_t> out(static_cast<size_t>(frames));
    uint32_t state = seed;
    for (int i = 0; i < frames; ++i) {
        state = state * 1664525u + 1013904223u;
        // state >> 8 keeps the top 24 bits, 0 to 16777215; dividing by 2^23 and subtracting 1 maps
        // them onto -1 up to just below 1. The exp(-6i/frames) fade ends near e^-6, about 0.25
        // percent of the start.
        const double white = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        out[static_cast<size_t>(i)] = ToInt(0.6 * white * std::exp(-6.0 * i / frames));
    }
    return out;
}

std::vector<int32_t> Sweep(int rate, double fromHz, double toHz, double seconds) {
    const int frames = static_cast<int>(rate * seconds);
    std::vector<int32_t> out;
    out.reserve(static_cast<size_t>(frames) * 2);
    // Phases are accumulated frame by frame, so the gliding frequency never makes the wave jump;
    // the right channel runs at 1.5 times the left, sin(πt) fades both in and back to zero, and
    // samples are pushed left then right.
    double phaseL = 0.0, phaseR = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / frames;
        const double hz = fromHz + (toHz - fromHz) * t;
        phaseL += 2.0 * kPi * hz / rate;
        phaseR += 2.0 * kPi * hz * 1.5 / rate;
        const double envelope = std::sin(kPi * t);
        out.push_back(ToInt(0.4 * envelope * std::sin(phaseL)));
        out.push_back(ToInt(0.4 * envelope * std::sin(phaseR)));
    }
    return out;
}

std::vector<float> Tune(int rate, double rootHz, double bpm, const std::vector<double>& notes) {
    // One beat is rate × 60 / bpm frames, truncated: 44100 at 120 bpm gives 22050. Each note is
    // rootHz × 2^(n/12), so 12 doubles the root; the envelope rises over the first 1/40 of the
    // beat, then falls linearly, and the right channel is 0.8 of the left.
    const int beat = static_cast<int>(rate * 60.0 / bpm);
    std::vector<float> out;
    out.reserve(notes.size() * static_cast<size_t>(beat) * 2);
    for (double n : notes) {
        const double hz = rootHz * std::pow(2.0, n / 12.0);
        for (int i = 0; i < beat; ++i) {
            const double t = static_cast<double>(i) / beat;
            const double envelope = std::min(1.0, t * 40.0) * (1.0 - t);
            const double s = 0.3 * envelope * (std::sin(2.0 * kPi * hz * i / rate) +
                                               0.3 * std::sin(4.0 * kPi * hz * i / rate));
            out.push_back(static_cast<float>(s));
            out.push_back(static_cast<float>(s * 0.8));
        }
    }
    return out;
}

bool EndsWith(const std::string& s, const char* suffix) {
    const std::string x(suffix);
    return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

}  // namespace

bool ParseSoundRecipes(const std::string& text, std::vector<stSoundRecipe>& out, std::string* error) {
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    for (const auto& line : SplitRecipeLines(text)) {
        number = line.number;
        const std::vector<std::string>& tokens = line.words;
        if (tokens.size() < 2) return fail("NAME RECIPE ARGS...");
        stSoundRecipe r;
        r.name = tokens[0];
        r.kind = tokens[1];
        // 'square' may appear anywhere among the arguments and with any kind; every other token
        // must parse completely as a finite number, so '1e3' passes while '12x', 'inf' and 'nan'
        // fail.
        for (size_t i = 2; i < tokens.size(); ++i) {
            if (tokens[i] == "square") {
                r.square = true;
                continue;
            }
            char* end = nullptr;
            const double v = std::strtod(tokens[i].c_str(), &end);
            if (*end != '\0' || !std::isfinite(v)) return fail("bad number '" + tokens[i] + "'");
            r.numbers.push_back(v);
        }
        size_t need = 0;
        bool ogg = false;
        if (r.kind == "blip" || r.kind == "noise") need = 2;
        else if (r.kind == "sweep") need = 3;
        else if (r.kind == "tune") ogg = true;
        else return fail("unknown recipe '" + r.kind + "'");
        // Blip and noise need exactly 2 numbers and sweep 3; a tune needs its root, its bpm and at
        // least one note.
        if (ogg ? r.numbers.size() < 3 : r.numbers.size() != need) return fail("wrong argument count");
        if (!EndsWith(r.name, ogg ? ".ogg" : ".wav")) return fail(ogg ? "a tune needs an .ogg name" : "needs a .wav name");
        // A tune lasts one beat per note with bpm raised to at least 1: 8 notes at 120 bpm give 4
        // seconds. Every kind must last more than 0 and at most 120 seconds.
        double seconds = 0.0;
        if (r.kind == "blip") seconds = r.numbers[1];
        else if (r.kind == "noise") seconds = r.numbers[0];
        else if (r.kind == "sweep") seconds = r.numbers[2];
        else seconds = (r.numbers.size() - 2) * 60.0 / std::max(1.0, r.numbers[1]);
        if (seconds <= 0.0 || seconds > 120.0) return fail("length out of range");
        // Recipes are appended as they pass, so after a failure out still holds those from earlier
        // lines.
        out.push_back(std::move(r));
    }
    return true;
}

bool RenderSoundRecipe(const stSoundRecipe& r, Bytes& out, std::string* error) {
    const auto& n = r.numbers;
    if (r.kind == "blip") {
        out = MakeWav({1, 48000, kBits}, Blip(48000, n[0], n[1], r.square));
    } else if (r.kind == "noise") {
        // The seed arrives as a double and is converted to uint32 here.
        out = MakeWav({1, 44100, kBits}, Noise(44100, n[0], static_cast<uint32_t>(n[1])));
    } else if (r.kind == "sweep") {
        out = MakeWav({2, 48000, kBits}, Sweep(48000, n[0], n[1], n[2]));
    } else if (r.kind == "tune") {
        stOggSpec spec;
        const std::vector<double> notes(n.begin() + 2, n.end());
        // Tune renders at the default spec's sample rate, and its two values per frame match the
        // default two channels.
        if (!MakeOggVorbis(spec, Tune(spec.sampleRate, n[0], n[1], notes), out)) {
            if (error) *error = "the Ogg encoder refused the settings";
            return false;
        }
    } else {
        if (error) *error = "unknown recipe";
        return false;
    }
    return true;
}

}  // namespace datagen
