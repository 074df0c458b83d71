#pragma once
// Ogg Vorbis through libvorbisfile, reading through the file layer. Output is 16-bit
// signed little-endian PCM with the stream's channels and rate.
#include <vorbis/vorbisfile.h>

#include "engine/sound/Decoder.h"

namespace SoundPlayer {

class COggDecoder : public CDecoder {
public:
    // Raises std::runtime_error("ogg: ファイルオープンに失敗") when the stream cannot be opened.
    explicit COggDecoder(std::shared_ptr<Velmora::File::IReadFile> reader);
    ~COggDecoder() override;

    uint32_t Read(void* buffer, uint32_t bytes) override;
    uint64_t Tell() override;
    // Sample-exact, so that loop points join without a seam.
    void Seek(uint64_t position) override;
    uint64_t GetLength() override { return m_length; }
    const stWaveFormat* GetFormat() override { return &m_format; }

private:
    OggVorbis_File m_vorbis{};
    stWaveFormat m_format;
    uint64_t m_length = 0;
    // A later chained link with another channel count cannot be played in this format.
    bool m_ended = false;
};

}  // namespace SoundPlayer
