/*
 * Decodes Ogg Vorbis into 16-bit signed little-endian PCM through libvorbisfile, with the
 * decoder's reader behind four callbacks that turn exceptions into error values. The constructor
 * checks the stream and builds the wave format from its first link. Read loops over ov_read until
 * the request is filled, the stream ends or errors stop it. Tell and Seek take and give bytes but
 * work in frames inside, converting by the block align.
 */
#include "engine/sound/OggDecoder.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace SoundPlayer {

namespace {

using Velmora::File::IReadFile;

// No exception may cross libvorbisfile: every callback answers with its error value.
size_t ReadCallback(void* ptr, size_t size, size_t count, void* source) {
    try {
        if (size == 0) return 0;
        // libvorbisfile asks for count items of size bytes and expects a count of items back; the
        // byte total is kept within the reader's 32 bits.
        const size_t bytes = std::min<size_t>(size * std::min<size_t>(count, UINT32_MAX / size), UINT32_MAX);
        return static_cast<IReadFile*>(source)->Read(ptr, static_cast<uint32_t>(bytes)) / size;
    } catch (...) {
        return 0;
    }
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
    try {
        // Only whence values 0 to 2 reach the reader.
        if (whence < 0 || whence > 2) return -1;
        return static_cast<IReadFile*>(source)->Seek(offset, whence) ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

long TellCallback(void* source) {
    try {
        const int64_t at = static_cast<IReadFile*>(source)->Tell();
        return at < 0 ? 0 : static_cast<long>(at);
    } catch (...) {
        return 0;
    }
}

// The reader is released with the decoder, not by libvorbisfile.
int CloseCallback(void*) { return 0; }

// Holes in the stream are skipped; a run of more than this many errors ends the read.
constexpr int kMaxReadErrors = 16;

}  // namespace

COggDecoder::COggDecoder(std::shared_ptr<Velmora::File::IReadFile> reader) : CDecoder(std::move(reader)) {
    static const char* const kOpenFailed = "ogg: ファイルオープンに失敗";
    if (!m_reader || !m_reader->IsOpen()) throw std::runtime_error(kOpenFailed);
    const ov_callbacks callbacks{ReadCallback, SeekCallback, CloseCallback, TellCallback};
    if (ov_open_callbacks(m_reader.get(), &m_vorbis, nullptr, 0, callbacks) != 0)
        throw std::runtime_error(kOpenFailed);
    const vorbis_info* info = ov_info(&m_vorbis, -1);
    const ogg_int64_t frames = ov_pcm_total(&m_vorbis, -1);
    // At most 255 channels keep the block align of channels x 2 within 16 bits.
    if (!info || info->channels <= 0 || info->channels > 255 || info->rate <= 0 || info->rate > INT_MAX ||
        frames < 0 || !ov_seekable(&m_vorbis)) {
        // The open succeeded, so the stream must be cleared here: a throwing constructor never
        // reaches the destructor.
        ov_clear(&m_vorbis);
        throw std::runtime_error(kOpenFailed);
    }
    m_format.formatTag = kWaveFormatPcm;
    m_format.channels = static_cast<uint16_t>(info->channels);
    m_format.samplesPerSec = static_cast<uint32_t>(info->rate);
    m_format.bitsPerSample = 16;
    m_format.blockAlign = static_cast<uint16_t>(m_format.channels * 2);
    m_format.avgBytesPerSec = m_format.blockAlign * m_format.samplesPerSec;
    // Length in bytes: 44100 frames of stereo give 44100 x 4 = 176400.
    m_length = static_cast<uint64_t>(frames) * m_format.blockAlign;
    m_seekable = true;
}

COggDecoder::~COggDecoder() { ov_clear(&m_vorbis); }

uint32_t COggDecoder::Read(void* buffer, uint32_t bytes) {
    auto* out = static_cast<char*>(buffer);
    uint32_t total = 0;
    int errors = 0;
    while (total < bytes && !m_ended) {
        int link = 0;
        // ov_read takes an int count, so a very large request is served in pieces.
        const int want = static_cast<int>(std::min<uint32_t>(bytes - total, INT_MAX));
        // Arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples; link receives the
        // chained section the data came from.
        const long got = ov_read(&m_vorbis, out + total, want, 0, 2, 1, &link);
        if (got == 0) break;
        if (got < 0) {
            // A hole is recoverable; anything else (or too many holes) ends this read. The
            // error is never counted as data.
            if (got == OV_HOLE && ++errors < kMaxReadErrors) continue;
            break;
        }
        const vorbis_info* info = ov_info(&m_vorbis, link);
        if (!info || info->channels != m_format.channels) {
            // m_ended holds until Seek clears it, so later reads give nothing.
            m_ended = true;
            break;
        }
        total += static_cast<uint32_t>(got);
    }
    return total;
}

uint64_t COggDecoder::Tell() {
    const ogg_int64_t frame = ov_pcm_tell(&m_vorbis);
    return frame < 0 ? 0 : static_cast<uint64_t>(frame) * m_format.blockAlign;
}

void COggDecoder::Seek(uint64_t position) {
    m_ended = false;
    // Bytes become frames rounding down: with a block align of 4, position 1001 seeks to frame
    // 250.
    ov_pcm_seek(&m_vorbis, static_cast<ogg_int64_t>(position / m_format.blockAlign));
}

}  // namespace SoundPlayer
