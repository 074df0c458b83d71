#pragma once
// Shared pieces of the sound tests: an in-memory reader, PCM fixtures built with the
// datagen writers, and a fixture with a running, device-less engine that the tests pull
// block by block through Mixer::Mix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "datagen/writers/WavWriter.h"
#include "engine/files/IReadFile.h"
#include "engine/sound/SoundEngine.h"
#include "engine/sound/StreamPlayer.h"
#include "platform/Mixer.h"
#include "support/HeadlessTest.h"

namespace soundtest {

// Owns its bytes; seeks outside them fail.
class cBytesReader : public Velmora::File::IReadFile {
public:
    explicit cBytesReader(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    uint32_t Read(void* buffer, uint32_t bytes) override {
        const int64_t left = static_cast<int64_t>(m_bytes.size()) - m_position;
        const uint32_t n = static_cast<uint32_t>(std::max<int64_t>(0, std::min<int64_t>(bytes, left)));
        if (n) std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
        m_eof = n < bytes;
        return n;
    }
    bool Seek(int64_t offset, int32_t origin) override {
        m_eof = false;
        const int64_t base = origin == 0   ? 0
                             : origin == 1 ? m_position
                                           : static_cast<int64_t>(m_bytes.size());
        const int64_t target = base + offset;
        if (origin < 0 || origin > 2 || target < 0 || target > static_cast<int64_t>(m_bytes.size()))
            return false;
        m_position = target;
        return true;
    }
    int64_t GetSize() override { return static_cast<int64_t>(m_bytes.size()); }
    bool IsOpen() override { return true; }
    int64_t Tell() override { return m_position; }
    const char16_t* GetName() override { return u"memory"; }
    bool IsEof() override { return m_eof; }

private:
    std::vector<uint8_t> m_bytes;
    int64_t m_position = 0;
    bool m_eof = false;
};

inline std::shared_ptr<Velmora::File::IReadFile> Reader(std::vector<uint8_t> bytes) {
    return std::make_shared<cBytesReader>(std::move(bytes));
}

// Stereo 16-bit frames whose left sample is the frame number + 1 (mod 30000) and right
// sample its negation, so any skipped, repeated or reordered frame shows.
inline std::vector<int32_t> NumberedFrames(int frames) {
    std::vector<int32_t> v;
    for (int i = 0; i < frames; ++i) {
        const int32_t n = i % 30000 + 1;
        v.push_back(n);
        v.push_back(-n);
    }
    return v;
}

inline std::vector<uint8_t> NumberedWav(int frames, int rate = Mixer::kOutputRate) {
    return datagen::MakeWav({2, rate, 16}, NumberedFrames(frames));
}

// A constant mono signal: every output sample is value / 32768 before gains.
inline std::vector<uint8_t> ConstantWav(int frames, int value) {
    return datagen::MakeWav({1, Mixer::kOutputRate, 16},
                            std::vector<int32_t>(static_cast<size_t>(frames), value));
}

// Left output channel as 16-bit values.
inline std::vector<int> Left16(const std::vector<float>& out) {
    std::vector<int> v;
    for (size_t i = 0; i < out.size(); i += 2) v.push_back(static_cast<int>(std::lround(out[i] * 32768.0f)));
    return v;
}

// Pulls `frames` frames in blocks; between blocks it lets every stream's worker answer,
// as a real device's pace would.
inline std::vector<float> Pull(uint32_t frames, uint32_t block = 1024,
                               const std::vector<SoundPlayer::CStreamPlayer*>& streams = {}) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (uint32_t done = 0; done < frames;) {
        const uint32_t n = std::min(block, frames - done);
        Mixer::Mix(out.data() + 2 * static_cast<size_t>(done), n);
        for (auto* s : streams)
            if (!s->WaitForRefill()) ADD_FAILURE() << "a stream's worker did not refill in time";
        done += n;
    }
    return out;
}

// A mono 16-bit decoder at the output rate over numbered frames (frame f holds f + 1),
// that can announce more than it delivers, deliver nothing, or refuse to seek.
class cFakeDecoder : public SoundPlayer::CDecoder {
public:
    cFakeDecoder(uint64_t announcedFrames, uint64_t deliveredFrames, bool seekable = true)
        : CDecoder(nullptr), m_announced(announcedFrames * 2), m_delivered(deliveredFrames * 2) {
        m_format.formatTag = SoundPlayer::kWaveFormatPcm;
        m_format.channels = 1;
        m_format.samplesPerSec = Mixer::kOutputRate;
        m_format.bitsPerSample = 16;
        m_format.blockAlign = 2;
        m_format.avgBytesPerSec = 2 * Mixer::kOutputRate;
        m_seekable = seekable;
    }
    uint32_t Read(void* buffer, uint32_t bytes) override {
        ++reads;
        auto* out = static_cast<uint8_t*>(buffer);
        uint32_t n = 0;
        for (; n + 2 <= bytes && m_position < m_delivered; n += 2, m_position += 2) {
            const uint16_t v = static_cast<uint16_t>(m_position / 2 % 30000 + 1);
            out[n] = static_cast<uint8_t>(v);
            out[n + 1] = static_cast<uint8_t>(v >> 8);
        }
        return n;
    }
    uint64_t Tell() override { return m_position; }
    void Seek(uint64_t position) override { m_position = std::min(position, m_announced); }
    uint64_t GetLength() override { return m_announced; }
    const SoundPlayer::stWaveFormat* GetFormat() override { return &m_format; }
    int reads = 0;

private:
    SoundPlayer::stWaveFormat m_format;
    uint64_t m_announced;
    uint64_t m_delivered;
    uint64_t m_position = 0;
};

class SoundTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(InitSound());
    }
    SoundPlayer::ISoundPlayer* Make(const std::vector<uint8_t>& bytes, const char16_t* name = u"se.wav",
                                    SoundPlayer::IPlayerGroupe* group = nullptr, bool streaming = false) {
        return CreateSoundFromReader(nullptr, name, Reader(bytes), group, streaming);
    }
    SoundPlayer::CStreamPlayer* MakeStream(const std::vector<uint8_t>& bytes,
                                           const char16_t* name = u"bgm.wav") {
        return dynamic_cast<SoundPlayer::CStreamPlayer*>(Make(bytes, name, nullptr, true));
    }
};

}  // namespace soundtest
