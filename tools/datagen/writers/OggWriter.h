#pragma once
// Ogg Vorbis files through libvorbisenc. The output depends only on the input and the
// stream serial number (fixed by default), so the demo data is the same on every run.
#include <vector>

#include "datagen/writers/Bytes.h"

namespace datagen {

struct stOggSpec {
    int channels = 2;
    int sampleRate = 44100;
    float quality = 0.4f;  // libvorbisenc's VBR quality, -0.1 to 1
    int serial = 0x51A7E;
};

// Interleaved float samples in -1..1. False (out untouched) when the encoder refuses the
// settings.
bool MakeOggVorbis(const stOggSpec& spec, const std::vector<float>& samples, Bytes& out);

}  // namespace datagen
