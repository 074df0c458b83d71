// Ogg decoding through our decoder (reader callbacks over the file layer, Read into
// 128 KB stream buffers) against a plain ov_read loop over the same bytes in memory,
// measured in the same run; the ratio counter is ours over the plain loop.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "datagen/writers/OggWriter.h"
#include "engine/files/IReadFile.h"
#include "engine/sound/OggDecoder.h"
#include "engine/sound/StreamPlayer.h"

namespace {

// Read-only IReadFile over a borrowed byte vector. It keeps only a reference, so the vector must
// outlive it; File() returns a static vector, which does. A failed Seek leaves the position
// unchanged.
class cBytes : public Velmora::File::IReadFile {
public:
    explicit cBytes(const std::vector<uint8_t>& b) : m_b(b) {}
    uint32_t Read(void* out, uint32_t n) override {
        // Clamps the request to the bytes left. With 100 bytes, at 90 and n = 32, it copies 10. At
        // the end it returns 0.
        const uint32_t k = static_cast<uint32_t>(std::min<int64_t>(n, static_cast<int64_t>(m_b.size()) - m_at));
        std::memcpy(out, m_b.data() + m_at, k);
        m_at += k;
        return k;
    }
    bool Seek(int64_t o, int32_t w) override {
        // Origin 0 is the start, 1 the current position, and anything else the end. Seeking -4
        // from the end of 100 bytes lands at 96; targets outside [0, size] fail.
        const int64_t t = (w == 0 ? 0 : w == 1 ? m_at : static_cast<int64_t>(m_b.size())) + o;
        if (t < 0 || t > static_cast<int64_t>(m_b.size())) return false;
        m_at = t;
        return true;
    }
    int64_t GetSize() override { return static_cast<int64_t>(m_b.size()); }
    bool IsOpen() override { return true; }
    int64_t Tell() override { return m_at; }
    const char16_t* GetName() override { return u"bench"; }
    bool IsEof() override { return m_at >= static_cast<int64_t>(m_b.size()); }

private:
    const std::vector<uint8_t>& m_b;
    int64_t m_at = 0;
};

const std::vector<uint8_t>& File() {
    // Built once, on the first call, so both benchmarks decode identical bytes. It holds 20 ×
    // 44100 interleaved stereo frames, with the right channel at half the left, encoded with the
    // default stOggSpec.
    static const std::vector<uint8_t> bytes = [] {
        std::vector<float> s;
        for (int i = 0; i < 44100 * 20; ++i) {
            const float v = 0.3f * static_cast<float>(std::sin(i * 0.03) * std::sin(i * 0.0003));
            s.push_back(v);
            s.push_back(0.5f * v);
        }
        datagen::Bytes ogg;
        datagen::MakeOggVorbis(datagen::stOggSpec{}, s, ogg);
        return ogg;
    }();
    return bytes;
}

// Read cursor that libvorbisfile's callbacks share through their void* argument.
struct stMemory {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

// Behaves like fread and returns whole items. With size 4, count 10 and 6 bytes left, it copies 6
// bytes and returns 1. Size 0 returns 0 rather than dividing by zero.
size_t MemRead(void* p, size_t size, size_t count, void* src) {
    auto* m = static_cast<stMemory*>(src);
    const size_t n = std::min(size * count, m->bytes->size() - m->at);
    std::memcpy(p, m->bytes->data() + m->at, n);
    m->at += n;
    return size ? n / size : 0;
}
// Returns 0 on success and -1 on failure, as an fseek-style callback does for libvorbisfile.
int MemSeek(void* src, ogg_int64_t o, int w) {
    auto* m = static_cast<stMemory*>(src);
    const int64_t t = (w == 0 ? 0 : w == 1 ? static_cast<int64_t>(m->at) : static_cast<int64_t>(m->bytes->size())) + o;
    if (t < 0 || t > static_cast<int64_t>(m->bytes->size())) return -1;
    m->at = static_cast<size_t>(t);
    return 0;
}
long MemTell(void* src) { return static_cast<long>(static_cast<stMemory*>(src)->at); }

// Whole file with ov_read into a 4 KB buffer, as libvorbisfile's examples do.
uint64_t PlainDecode() {
    stMemory m{&File(), 0};
    OggVorbis_File vf;
    // The close callback is null because the bytes belong to File(), not to the decoder.
    ov_open_callbacks(&m, &vf, nullptr, 0, ov_callbacks{MemRead, MemSeek, nullptr, MemTell});
    char buffer[4096];
    uint64_t total = 0;
    int link = 0;
    long n;
    while ((n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &link)) > 0) total += static_cast<uint64_t>(n);
    ov_clear(&vf);
    return total;
}

uint64_t OurDecode(std::vector<uint8_t>& buffer) {
    // A fresh decoder over a fresh cBytes on each pass. The caller's stream-sized buffer keeps its
    // allocation out of the timing.
    SoundPlayer::COggDecoder decoder(std::make_shared<cBytes>(File()));
    uint64_t total = 0;
    uint32_t n;
    while ((n = decoder.Read(buffer.data(), static_cast<uint32_t>(buffer.size()))) > 0) total += n;
    return total;
}

void BM_OvReadLoop(benchmark::State& state) {
    // Generates and encodes the file before timing, so the first iteration does not pay for it.
    File();
    for (auto _ : state) benchmark::DoNotOptimize(PlainDecode());
    // One extra untimed pass after the loop supplies the per-pass byte count.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(PlainDecode()));
}

void BM_OggDecoder(benchmark::State& state) {
    std::vector<uint8_t> buffer(SoundPlayer::kStreamBufferBytes);
    // Baseline in this same run, just before.
    const auto t0 = std::chrono::steady_clock::now();
    constexpr int kBaselineRuns = 3;
    for (int i = 0; i < kBaselineRuns; ++i) benchmark::DoNotOptimize(PlainDecode());
    // Average of three plain passes in this process, so both sides share the machine's state. A
    // ratio above 1 means our decoder is slower.
    const double baseline =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kBaselineRuns;
    const auto t1 = std::chrono::steady_clock::now();
    uint64_t bytes = 0;
    // bytes keeps the last pass's count, the same for every pass.
    for (auto _ : state) bytes = OurDecode(buffer);
    const double ours =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count() / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["ratio_vs_ov_read"] = ours / baseline;
}

BENCHMARK(BM_OvReadLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OggDecoder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
