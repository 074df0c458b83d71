/*
 * Turns integer PCM of an accepted format into output-rate PCM with libsamplerate: samples are
 * widened to float, run through a sinc converter, and written back as 16- or 32-bit little-endian
 * integers. cRateConverter owns the converter state and two float scratch vectors, so a stream fed
 * through several Convert calls keeps its phase. ConvertToOutputRate feeds a whole sound through
 * one converter in kStepFrames steps and flags only the last step as end of input.
 */
#include "platform/RateConvert.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/internal/PcmSample.h"

namespace Mixer {
namespace {

// The same converter the mixer uses for voices at other rates.
constexpr int kConverterType = SRC_SINC_FASTEST;
// Source frames converted per step, so the scratch space stays small.
constexpr uint32_t kStepFrames = 4096;

// The mixer's source limits are 1 to kMaxChannels channels, kMinSourceRate to kMaxSourceRate Hz,
// and 8, 16, 24 or 32 bits. A converter made from anything else gets no state, so its Convert
// returns false.
bool IsValidFormat(const stPcmFormat& f) {
    return f.channels >= 1 && f.channels <= kMaxChannels && f.sampleRate >= kMinSourceRate &&
           f.sampleRate <= kMaxSourceRate &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16 || f.bitsPerSample == 24 || f.bitsPerSample == 32);
}

// Reads frames x channels interleaved samples at a stride of bitsPerSample / 8 bytes into out,
// resizing it so the scratch vector's capacity is reused from call to call.
void ToFloat(const stPcmFormat& f, const uint8_t* data, uint32_t frames, std::vector<float>& out) {
    const int bytes = f.bitsPerSample / 8;
    out.resize(static_cast<size_t>(frames) * f.channels);
    for (size_t i = 0; i < out.size(); ++i) out[i] = ReadSample(data + i * bytes, f.bitsPerSample);
}

// Writes 16- or 32-bit little-endian integers, the only two sizes OutputRateFormat gives. Samples
// are clamped to [-1, 1], scaled by 2^15 or 2^31 and capped one step below the top, so 1.0 becomes
// 32767 and -1.0 becomes -32768.
void AppendPcm(const stPcmFormat& output, const float* samples, size_t count, std::vector<uint8_t>& out) {
    const size_t at = out.size();
    const int bytes = output.bitsPerSample / 8;
    out.resize(at + count * bytes);
    uint8_t* p = out.data() + at;
    for (size_t i = 0; i < count; ++i, p += bytes) {
        const double s = std::clamp(static_cast<double>(samples[i]), -1.0, 1.0);
        if (bytes == 2) {
            const auto v = static_cast<int16_t>(std::lrint(std::min(s * 32768.0, 32767.0)));
            p[0] = static_cast<uint8_t>(v & 0xFF), p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
        } else {
            const auto v = static_cast<int32_t>(std::llrint(std::min(s * 2147483648.0, 2147483647.0)));
            for (int b = 0; b < 4; ++b)
                p[b] = static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * b)) & 0xFF);
        }
    }
}

}  // namespace

stPcmFormat OutputRateFormat(const stPcmFormat& source) {
    stPcmFormat f = source;
    f.sampleRate = kOutputRate;
    f.bitsPerSample = source.bitsPerSample <= 16 ? 16 : 32;
    return f;
}

// Rounds to the nearest frame: 1000 frames at 44100 Hz give 1000 x 48000 / 44100 = 1088.4, so
// 1088. Results past the uint32 range are clamped, and a rate of 0 or less leaves frames
// unchanged.
uint32_t FramesAtOutputRate(uint32_t frames, int sourceRate) {
    if (sourceRate <= 0) return frames;
    const double scaled = std::floor(static_cast<double>(frames) * kOutputRate / sourceRate + 0.5);
    return static_cast<uint32_t>(std::min(scaled, 4294967295.0));
}

bool ConvertToOutputRate(const stPcmFormat& format, const uint8_t* data, uint32_t frames,
                         std::vector<uint8_t>& out) {
    out.clear();
    cRateConverter converter(format);
    if (!converter.IsValid()) return false;
    const size_t blockAlign = static_cast<size_t>(format.channels) * format.bitsPerSample / 8;
    out.reserve(static_cast<size_t>(FramesAtOutputRate(frames, format.sampleRate) + 64) *
                converter.OutputFormat().channels * converter.OutputFormat().bitsPerSample / 8);
    uint32_t done = 0;
    // A do-while, so that zero frames still make one Convert call with end of input set.
    do {
        const uint32_t step = std::min(kStepFrames, frames - done);
        if (!converter.Convert(data + done * blockAlign, step, done + step == frames, out)) {
            out.clear();
            return false;
        }
        done += step;
    } while (done < frames);
    return true;
}

cRateConverter::cRateConverter(const stPcmFormat& source)
    : m_source(source), m_output(OutputRateFormat(source)) {
    if (!IsValidFormat(source)) return;
    int error = 0;
    m_state = src_new(kConverterType, source.channels, &error);
    if (!m_state) LogError("no rate converter from %d Hz: %s", source.sampleRate, src_strerror(error));
}

cRateConverter::~cRateConverter() {
    if (m_state) src_delete(static_cast<SRC_STATE*>(m_state));
}

void cRateConverter::Reset() {
    if (m_state) src_reset(static_cast<SRC_STATE*>(m_state));
}

bool cRateConverter::Convert(const uint8_t* data, uint32_t frames, bool endOfInput,
                             std::vector<uint8_t>& out) {
    if (!m_state) return false;
    auto* state = static_cast<SRC_STATE*>(m_state);
    const int channels = m_source.channels;
    const double ratio = static_cast<double>(kOutputRate) / m_source.sampleRate;
    ToFloat(m_source, data, frames, m_in);
    // Output room for one src_process round, sized for one kStepFrames step: at 44100 Hz that is
    // ceil(4096 x 48000 / 44100) + 64 = 4523 frames. Longer inputs just take more rounds.
    const long outCapacity = static_cast<long>(std::ceil(kStepFrames * ratio)) + 64;
    m_out.resize(static_cast<size_t>(outCapacity) * channels);
    long used = 0;
    for (;;) {
        SRC_DATA d{};
        d.data_in = m_in.data() + static_cast<size_t>(used) * channels;
        d.input_frames = static_cast<long>(frames) - used;
        d.data_out = m_out.data();
        d.output_frames = outCapacity;
        d.src_ratio = ratio;
        d.end_of_input = endOfInput ? 1 : 0;
        if (src_process(state, &d) != 0) {
            src_reset(state);
            return false;
        }
        used += d.input_frames_used;
        AppendPcm(m_output, m_out.data(), static_cast<size_t>(d.output_frames_gen) * channels, out);
        const bool inputLeft = used < static_cast<long>(frames);
        // Stops once all input is used. At end of input it keeps calling until a round yields no
        // frames, which is how the held-back frames come out. A round that neither uses input nor
        // yields output also ends the loop, so it cannot spin.
        if (!inputLeft && (!endOfInput || d.output_frames_gen == 0)) break;
        if (d.input_frames_used == 0 && d.output_frames_gen == 0) break;
    }
    if (endOfInput) src_reset(state);
    return true;
}

}  // namespace Mixer
