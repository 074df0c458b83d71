/*
 * Encodes interleaved float samples into an Ogg Vorbis byte stream with libvorbisenc in VBR mode.
 * MakeOggVorbis sets up the encoder held by cEncoder, puts the three header packets on pages of
 * their own, then feeds the audio in chunks of up to 4096 frames, calling Drain after each chunk
 * to turn finished blocks into pages. The bytes reach out only once the whole stream is built, so
 * on failure out keeps its old contents.
 */
#include "datagen/writers/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace datagen {

namespace {

void AppendPage(Bytes& out, const ogg_page& page) {
    AppendBytes(out, page.header, static_cast<size_t>(page.header_len));
    AppendBytes(out, page.body, static_cast<size_t>(page.body_len));
}

// Owns the libvorbis and libogg state for one encode; the destructor clears dsp, block and stream
// only when dspReady is set, because they are initialised only after vorbis_encode_init_vbr
// succeeds, while info and comment are set up in the constructor and always cleared.
struct cEncoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    bool dspReady = false;

    cEncoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~cEncoder() {
        if (dspReady) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }

    // Partly filled pages stay inside the stream until a flush; only pages that libogg reports as
    // complete are appended here.
    void Drain(Bytes& out) {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream, &page) > 0) AppendPage(out, page);
            }
        }
    }
};

}  // namespace

bool MakeOggVorbis(const stOggSpec& spec, const std::vector<float>& samples, Bytes& out) {
    if (spec.channels <= 0) return false;
    cEncoder enc;
    if (vorbis_encode_init_vbr(&enc.info, spec.channels, spec.sampleRate, spec.quality) != 0) return false;
    vorbis_analysis_init(&enc.dsp, &enc.info);
    vorbis_block_init(&enc.dsp, &enc.block);
    ogg_stream_init(&enc.stream, spec.serial);
    enc.dspReady = true;

    Bytes result;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &comments, &codebooks);
    ogg_stream_packetin(&enc.stream, &header);
    ogg_stream_packetin(&enc.stream, &comments);
    ogg_stream_packetin(&enc.stream, &codebooks);
    // Flushing right after the headers puts them on pages of their own, so the audio starts on a
    // fresh page.
    ogg_page page;
    while (ogg_stream_flush(&enc.stream, &page) > 0) AppendPage(result, page);

    // A trailing partial frame is dropped: 10001 samples on two channels give 5000 frames. 10000
    // frames are sent as 4096, 4096 and 1808, each de-interleaved into one buffer per channel.
    const size_t frames = samples.size() / static_cast<size_t>(spec.channels);
    constexpr size_t kStep = 4096;
    for (size_t at = 0; at < frames; at += kStep) {
        const size_t n = std::min(kStep, frames - at);
        float** buffer = vorbis_analysis_buffer(&enc.dsp, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < spec.channels; ++c)
                buffer[c][i] = samples[(at + i) * static_cast<size_t>(spec.channels) + static_cast<size_t>(c)];
        vorbis_analysis_wrote(&enc.dsp, static_cast<int>(n));
        enc.Drain(result);
    }
    // Writing zero frames marks the end of the stream; the last Drain and flush then emit the
    // final packets and the partly filled last page.
    vorbis_analysis_wrote(&enc.dsp, 0);
    enc.Drain(result);
    while (ogg_stream_flush(&enc.stream, &page) > 0) AppendPage(result, page);
    out = std::move(result);
    return true;
}

}  // namespace datagen
