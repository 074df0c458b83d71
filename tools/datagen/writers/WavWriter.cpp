/*
 * Builds RIFF WAVE byte images. EncodePcm packs samples little-endian, MakeWaveFmtBody and
 * MakeRiffChunk build chunks, and MakeRiffWave wraps any list of chunks in the RIFF header.
 * MakeWav chains these for plain PCM with format tag 1.
 */
#include "datagen/writers/WavWriter.h"

namespace datagen {

Bytes EncodePcm(const stWavSpec& spec, const std::vector<int32_t>& samples) {
    Bytes out;
    const int bytes = spec.bitsPerSample / 8;
    out.reserve(samples.size() * static_cast<size_t>(bytes));
    for (int32_t s : samples) {
        if (bytes == 1) {
            // 8-bit samples are unsigned: -128 is stored as 0 and 127 as 255.
            AppendU8(out, static_cast<uint8_t>(s + 128));
        } else {
            const uint32_t v = static_cast<uint32_t>(s);
            // Wider depths take the low bytes of the two's-complement value, so -1 at 24 bits is
            // stored as FF FF FF.
            for (int i = 0; i < bytes; ++i) AppendU8(out, static_cast<uint8_t>(v >> (8 * i)));
        }
    }
    return out;
}

Bytes MakeWaveFmtBody(uint16_t formatTag, uint16_t channels, uint32_t sampleRate, uint16_t blockAlign,
                      uint16_t bitsPerSample) {
    Bytes body;
    AppendU16(body, formatTag);
    AppendU16(body, channels);
    AppendU32(body, sampleRate);
    // Bytes per second: 48000 Hz mono 16-bit gives 48000 × 2 = 96000.
    AppendU32(body, sampleRate * blockAlign);
    AppendU16(body, blockAlign);
    AppendU16(body, bitsPerSample);
    return body;
}

Bytes MakeRiffChunk(const std::string& id, const Bytes& body, bool pad) {
    Bytes out;
    AppendString(out, id.substr(0, 4));
    // The size counts the body only, never the pad byte.
    AppendU32(out, static_cast<uint32_t>(body.size()));
    AppendBytes(out, body.data(), body.size());
    if (pad && (body.size() & 1)) AppendU8(out, 0);
    return out;
}

Bytes MakeRiffWave(const std::vector<Bytes>& chunks) {
    Bytes rest;
    AppendString(rest, "WAVE");
    for (const auto& c : chunks) AppendBytes(rest, c.data(), c.size());
    Bytes out;
    AppendString(out, "RIFF");
    AppendU32(out, static_cast<uint32_t>(rest.size()));
    AppendBytes(out, rest.data(), rest.size());
    return out;
}

Bytes MakeWav(const stWavSpec& spec, const std::vector<int32_t>& samples) {
    // Stereo 16-bit gives 2 × 16 / 8 = 4 bytes per sample frame.
    const uint16_t blockAlign = static_cast<uint16_t>(spec.channels * spec.bitsPerSample / 8);
    return MakeRiffWave({
        MakeRiffChunk("fmt ", MakeWaveFmtBody(1, static_cast<uint16_t>(spec.channels),
                                              static_cast<uint32_t>(spec.sampleRate), blockAlign,
                                              static_cast<uint16_t>(spec.bitsPerSample))),
        MakeRiffChunk("data", EncodePcm(spec, samples)),
    });
}

}  // namespace datagen
