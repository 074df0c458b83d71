// Decoding a 2048 x 2048 image from memory: our PNG path (libpng with our transforms and
// setjmp guard) and our TGA reader (raw and RLE), each against a plain libpng read of the
// same picture's PNG file measured in the same run ("vs_libpng": our time / libpng's).
#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "datagen/writers/Png.h"
#include "datagen/writers/TgaWriter.h"
#include "platform/ImageDecode.h"

namespace {

constexpr int kSide = 2048;

// A sprite-sheet-like picture: flat areas, gradients, transparent gaps and some noise.
const datagen::stRgbaImage& Picture() {
    // Built once on first use, so the PNG and both TGA files all encode the same 2048 x 2048 RGBA
    // picture.
    static const datagen::stRgbaImage image = [] {
        datagen::stRgbaImage img{kSide, kSide, std::vector<uint8_t>(size_t(kSide) * kSide * 4)};
        uint32_t seed = 12345;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // The seed advances once per pixel; only its top three bits feed the blue noise
                // below.
                seed = seed * 1664525u + 1013904223u;
                uint8_t* p = &img.pixels[(size_t(y) * kSide + x) * 4];
                // Transparent 64-px tiles wherever the tile column plus row is a multiple of 5:
                // tile (0,0) and (2,3) are gaps, (1,0) is not.
                const bool gap = ((x / 64) + (y / 64)) % 5 == 0;
                // x / 8 runs 0..255 across the 2048 columns, so the red gradient spans the whole
                // byte without wrapping.
                p[0] = uint8_t(x / 8);
                p[1] = uint8_t(y / 8);
                // Stripes 32 px wide alternate between 0 and 200, plus noise of 0..7, so blue
                // never exceeds 207.
                p[2] = uint8_t(((x / 32) % 2) * 200 + ((seed >> 24) & 7));
                p[3] = gap ? 0 : 255;
            }
        return img;
    }();
    return image;
}

const datagen::Bytes& PngFile() {
    static const datagen::Bytes bytes = [] {
        datagen::Bytes out;
        datagen::EncodePng(Picture(), out);
        return out;
    }();
    return bytes;
}

const datagen::Bytes& TgaFile(bool rle) {
    // Both encodings are static: the first call builds them, and later calls reuse the same bytes.
    static const datagen::Bytes raw = datagen::EncodeTga(kSide, kSide, Picture().pixels.data());
    static const datagen::Bytes packed = [] {
        datagen::stTgaOptions o;
        o.rle = true;
        return datagen::EncodeTga(kSide, kSide, Picture().pixels.data(), o);
    }();
    return rle ? packed : raw;
}

// Reads through libpng's simplified API into RGBA; it returns false if the header can't be read,
// and the buffer is sized by PNG_IMAGE_SIZE, width x height x 4.
bool PlainLibpngRead(const datagen::Bytes& file, std::vector<uint8_t>& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
    image.format = PNG_FORMAT_RGBA;
    out.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, out.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// Seconds per plain libpng read, measured once per run.
double BaselineSeconds() {
    // The untimed warm-up read comes first, then the mean of five timed reads; it is computed once
    // per process and shared by every benchmark.
    static const double seconds = [] {
        std::vector<uint8_t> out;
        PlainLibpngRead(PngFile(), out);  // warm up
        const int runs = 5;
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i) PlainLibpngRead(PngFile(), out);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
    }();
    return seconds;
}

template <typename Fn>
void Run(benchmark::State& state, Fn&& decode) {
    const double baseline = BaselineSeconds();
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // A failed decode marks the run as an error, but its time is still added.
        if (!decode()) state.SkipWithError("decode failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Mean seconds per decode over the baseline, so BM_PlainLibpng reports about 1.
    state.counters["vs_libpng"] = seconds / double(state.iterations()) / baseline;
    // Each iteration decodes 4,194,304 pixels.
    state.counters["MPixel/s"] = benchmark::Counter(double(kSide) * kSide * double(state.iterations()) / 1e6 / seconds);
}

void BM_PlainLibpng(benchmark::State& state) {
    std::vector<uint8_t> out;
    Run(state, [&] { return PlainLibpngRead(PngFile(), out); });
}

void BM_DecodePng(benchmark::State& state) {
    stDecodedImage out;
    Run(state, [&] { return DecodePng(PngFile().data(), PngFile().size(), out); });
}

void BM_DecodeTga(benchmark::State& state) {
    // Arg 0 selects the raw file and 1 the RLE one, as registered below.
    const bool rle = state.range(0) != 0;
    state.SetLabel(rle ? "rle" : "raw");
    stDecodedImage out;
    Run(state, [&] { return DecodeTga(TgaFile(rle).data(), TgaFile(rle).size(), out); });
}

BENCHMARK(BM_PlainLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTga)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
