#pragma once
// A decoder turns a sound file, read through the file layer, into PCM bytes of a fixed
// format, and can tell, seek and report its length, all in bytes of PCM.
#include <cstdint>
#include <memory>

#include "engine/files/IReadFile.h"

namespace SoundPlayer {

constexpr uint16_t kWaveFormatPcm = 1;

// The format record of a sound: tag 1 is integer PCM.
struct stWaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};

class CDecoder {
public:
    explicit CDecoder(std::shared_ptr<Velmora::File::IReadFile> reader) : m_reader(std::move(reader)) {}
    virtual ~CDecoder() = default;
    CDecoder(const CDecoder&) = delete;
    CDecoder& operator=(const CDecoder&) = delete;

    // Decodes up to `bytes` bytes at the current position; returns how many were written.
    virtual uint32_t Read(void* buffer, uint32_t bytes) = 0;
    virtual uint64_t Tell() = 0;
    virtual void Seek(uint64_t position) = 0;
    virtual uint64_t GetLength() = 0;
    virtual const stWaveFormat* GetFormat() = 0;

    bool IsSeekable() const { return m_seekable; }

protected:
    std::shared_ptr<Velmora::File::IReadFile> m_reader;
    bool m_seekable = false;
};

}  // namespace SoundPlayer
