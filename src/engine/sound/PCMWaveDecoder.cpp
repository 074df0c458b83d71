/*
 * Reads integer PCM from RIFF WAVE files. ParseRiffWave walks the chunks from the reader's current
 * position, filling the format and recording where the data chunk's body starts and how long it
 * claims to be. The decoder then trims that length to the file and to whole frames. Read, Tell and
 * Seek work in bytes relative to the data start, and Read stops at the data chunk's end.
 */
#include "engine/sound/PCMWaveDecoder.h"

#include <algorithm>
#include <cstring>

namespace SoundPlayer {

namespace {

bool ReadExact(Velmora::File::IReadFile& reader, void* out, uint32_t bytes) {
    return reader.Read(out, bytes) == bytes;
}

bool ReadU16(Velmora::File::IReadFile& reader, uint16_t& v) {
    uint8_t b[2];
    if (!ReadExact(reader, b, 2)) return false;
    v = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool ReadU32(Velmora::File::IReadFile& reader, uint32_t& v) {
    uint8_t b[4];
    if (!ReadExact(reader, b, 4)) return false;
    v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
        static_cast<uint32_t>(b[3]) << 24;
    return true;
}

bool ReadId(Velmora::File::IReadFile& reader, char id[4]) { return ReadExact(reader, id, 4); }

}  // namespace

bool ParseRiffWave(stWaveFormat& format, Velmora::File::IReadFile& reader, uint64_t& dataSize, uint64_t& dataStart) {
    char id[4];
    uint32_t size = 0;
    if (!ReadId(reader, id) || !ReadU32(reader, size)) return false;
    if (size == 0 || std::memcmp(id, "RIFF", 4) != 0) return false;
    if (!ReadId(reader, id) || std::memcmp(id, "WAVE", 4) != 0) return false;
    bool haveFormat = false;
    bool haveData = false;
    for (;;) {
        if (!ReadId(reader, id) || !ReadU32(reader, size)) return false;
        // A zero-size chunk ends the parse as success, even with no format or data found yet.
        if (size == 0) return true;
        const int64_t bodyStart = reader.Tell();
        if (bodyStart < 0) return false;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (haveFormat) return false;
            haveFormat = true;
            if (!ReadU16(reader, format.formatTag)) return false;
            // Other tags keep only the tag; the remaining format fields are left as they were, and
            // the chunk is skipped below.
            if (format.formatTag == kWaveFormatPcm) {
                if (size < 16) return false;
                uint32_t avgBytes = 0;
                if (!ReadU16(reader, format.channels) || !ReadU32(reader, format.samplesPerSec) ||
                    !ReadU32(reader, avgBytes) || !ReadU16(reader, format.blockAlign) ||
                    !ReadU16(reader, format.bitsPerSample))
                    return false;
                // Nothing can be timed or stepped through without these.
                if (format.channels == 0 || format.blockAlign == 0 || format.samplesPerSec == 0) return false;
                format.avgBytesPerSec = format.blockAlign * format.samplesPerSec;
            }
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (haveData) return false;
            haveData = true;
            // The declared size is kept as is; the constructor clamps it to the file.
            dataSize = size;
            dataStart = static_cast<uint64_t>(bodyStart);
        }
        // Parsing stops as soon as both chunks are seen, so later chunks are never read.
        if (haveFormat && haveData) return true;
        // Chunk bodies of odd size are followed by one pad byte.
        const int64_t next = bodyStart + static_cast<int64_t>(size) + (size & 1);
        // A next chunk exactly at the file end passes here and fails on the following header read.
        if (next > reader.GetSize() || !reader.Seek(next, 0)) return false;
    }
}

CPCMWaveDecoder::CPCMWaveDecoder(std::shared_ptr<Velmora::File::IReadFile> reader) : CDecoder(std::move(reader)) {
    if (!m_reader || !m_reader->IsOpen()) return;
    m_reader->Seek(0, 0);
    // The result is not checked: whatever the parse filled is used, and a data chunk never found
    // leaves m_dataSize at 0.
    ParseRiffWave(m_format, *m_reader, m_dataSize, m_dataStart);
    // The data ends where the file ends, and in whole frames.
    const int64_t fileSize = m_reader->GetSize();
    if (fileSize < 0 || m_dataStart > static_cast<uint64_t>(fileSize)) {
        m_dataSize = 0;
    } else {
        // Example: 1000 bytes declared at offset 44 in a 600-byte file leave 556.
        m_dataSize = std::min<uint64_t>(m_dataSize, static_cast<uint64_t>(fileSize) - m_dataStart);
    }
    // With a block align of 6, 556 is cut to 552, dropping the partial frame.
    if (m_format.blockAlign > 0) m_dataSize -= m_dataSize % m_format.blockAlign;
    m_reader->Seek(0, 0);
    m_seekable = true;
    // Seek(0) leaves the reader at the first data byte.
    Seek(0);
}

uint32_t CPCMWaveDecoder::Read(void* buffer, uint32_t bytes) {
    if (!m_reader) return 0;
    const uint64_t position = Tell();
    if (position >= m_dataSize) return 0;
    const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(bytes, m_dataSize - position));
    return m_reader->Read(buffer, want);
}

uint64_t CPCMWaveDecoder::Tell() {
    if (!m_reader) return 0;
    const int64_t at = m_reader->Tell();
    if (at < 0 || static_cast<uint64_t>(at) < m_dataStart) return 0;
    return static_cast<uint64_t>(at) - m_dataStart;
}

void CPCMWaveDecoder::Seek(uint64_t position) {
    if (!m_reader) return;
    // A position past the end lands on the end, where Read gives 0.
    position = std::min(position, m_dataSize);
    m_reader->Seek(static_cast<int64_t>(m_dataStart + position), 0);
}

}  // namespace SoundPlayer
