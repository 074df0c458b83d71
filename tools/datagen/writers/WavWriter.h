#pragma once
// RIFF WAVE files for the demo data and the tests: a plain writer for integer PCM, and
// the chunk pieces to lay out unusual files (chunks out of order, doubled, odd-sized).
#include <cstdint>
#include <string>
#include <vector>

#include "datagen/writers/Bytes.h"

namespace datagen {

struct stWavSpec {
    int channels = 1;
    int sampleRate = 48000;
    int bitsPerSample = 16;  // 8 (unsigned), 16, 24 or 32
};

// Interleaved samples, each in the signed range of the bit depth (8-bit too: it is
// stored offset by 128 as the format wants).
Bytes MakeWav(const stWavSpec& spec, const std::vector<int32_t>& samples);

// The body of a "fmt " chunk: tag, channels, rate, bytes per second, block align, bits.
Bytes MakeWaveFmtBody(uint16_t formatTag, uint16_t channels, uint32_t sampleRate, uint16_t blockAlign,
                      uint16_t bitsPerSample);
// id, size, body, and the pad byte after an odd size unless told otherwise.
Bytes MakeRiffChunk(const std::string& id, const Bytes& body, bool pad = true);
// "RIFF", the size of what follows, "WAVE", then the chunks as given.
Bytes MakeRiffWave(const std::vector<Bytes>& chunks);
// The sample bytes of MakeWav without the header.
Bytes EncodePcm(const stWavSpec& spec, const std::vector<int32_t>& samples);

}  // namespace datagen
