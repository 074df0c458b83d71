#pragma once
// Conversion of integer PCM to the mixer's output rate outside the mixing thread: sounds
// played from memory are converted once when they are loaded, and a stream's worker
// converts ahead of the mixer, so that Mix itself only copies and adds.
//
// The output keeps the channel count; its samples are 16-bit for sources of 8 or 16 bits
// and 32-bit otherwise (interleaved, little-endian, as the mixer takes them).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Mixer.h"

namespace Mixer {

// The format a source of this format has once converted (the rate is kOutputRate).
stPcmFormat OutputRateFormat(const stPcmFormat& source);

// A position of a source of sourceRate in frames, at the output rate.
uint32_t FramesAtOutputRate(uint32_t frames, int sourceRate);

// The whole sound at once (frames of format); false, out empty, for a format the mixer does
// not take.
bool ConvertToOutputRate(const stPcmFormat& format, const uint8_t* data, uint32_t frames,
                         std::vector<uint8_t>& out);

// A stream's converter: keeps its phase from call to call, so the converted stream neither
// drifts nor clicks where one call's data ends and the next begins.
class cRateConverter {
public:
    explicit cRateConverter(const stPcmFormat& source);
    ~cRateConverter();
    cRateConverter(const cRateConverter&) = delete;
    cRateConverter& operator=(const cRateConverter&) = delete;

    bool IsValid() const { return m_state != nullptr; }
    const stPcmFormat& OutputFormat() const { return m_output; }
    // Converts frames of source PCM and appends what comes out to out; with endOfInput the
    // converter also hands out what it holds back, and starts afresh on the next call.
    bool Convert(const uint8_t* data, uint32_t frames, bool endOfInput, std::vector<uint8_t>& out);
    // Forgets the audio converted so far (a stream that stops or seeks).
    void Reset();

private:
    stPcmFormat m_source;
    stPcmFormat m_output;
    void* m_state = nullptr;
    std::vector<float> m_in, m_out;
};

}  // namespace Mixer
