#pragma once
// PCM WAVE files, read by our own RIFF parser.
//
// Layout (little-endian): "RIFF", u32 size (not 0), "WAVE", then chunks of a 4-byte id and
// a u32 size followed by the body and, after an odd size, one pad byte. "fmt " holds u16
// format tag, u16 channels, u32 sample rate, u32 bytes per second (recomputed here as
// block align x rate), u16 block align, u16 bits per sample; "data" holds the samples.
// Both may come in either order; other chunks are skipped; a chunk of size 0 ends the
// parse. Only tag 1 (integer PCM) is read beyond the tag.
#include "engine/sound/Decoder.h"

namespace SoundPlayer {

// Fills format and the data chunk's place; false when the file does not parse (what was
// found until then is kept). A format with no channels, block align or rate is rejected.
bool ParseRiffWave(stWaveFormat& format, Velmora::File::IReadFile& reader, uint64_t& dataSize, uint64_t& dataStart);

class CPCMWaveDecoder : public CDecoder {
public:
    // Never fails: a file that does not parse gives a decoder without data.
    explicit CPCMWaveDecoder(std::shared_ptr<Velmora::File::IReadFile> reader);

    uint32_t Read(void* buffer, uint32_t bytes) override;
    uint64_t Tell() override;
    void Seek(uint64_t position) override;
    uint64_t GetLength() override { return m_dataSize; }
    const stWaveFormat* GetFormat() override { return &m_format; }

private:
    stWaveFormat m_format;
    uint64_t m_dataSize = 0;
    uint64_t m_dataStart = 0;
};

}  // namespace SoundPlayer
