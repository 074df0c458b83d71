// Sprite text per frame: 50 strings of 200 characters through DrawString with the game's
// 24-pixel font (rendered by the font generator), reported per glyph and as a fraction of
// the 16.67 ms frame. "queue" is DrawString alone; "queue+flush" also sorts and issues the
// frame's draw calls on the headless back end (recorded, not rasterised).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "datagen/writers/FontSheets.h"
#include "datagen/writers/MfwWriter.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/Screen.h"
#include "engine/resources/FontSprite.h"
#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "platform/StateReset.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kStrings = 50;
constexpr int kLength = 200;

struct stFixture {
    std::unique_ptr<Velmora::CFontSprite2D> font;
    std::vector<std::u16string> lines;
};

// Built once per process by a function-local static initialised from a lambda, so the headless
// setup and the costly font generation are shared by both the "queue" and "queue+flush" runs.
stFixture& Fixture() {
    static stFixture fixture = [] {
        stFixture f;
        ResetAllState();
        g_LogicalWidth = 1280;
        g_LogicalHeight = 720;
        DxSetScreenMode(1280, 720, 32, 60);
        DxInitLibrary();
        DxHeadlessSetRasterize(false);
        InitDrawQueue();

        datagen::stFontSheetOptions options;
        options.pixelSize = 24;
        options.codePoints = datagen::DefaultGameCharacterSet();
        datagen::stGeneratedFont generated;
        datagen::GenerateFontSheets(options, generated, nullptr);
        const datagen::Bytes mfw = datagen::EncodeMfw(generated.description);
        f.font = std::make_unique<Velmora::CFontSprite2D>();
        // The table is loaded from the encoded description alone; the loop below gives each sheet
        // i an image made from its generated RGBA pixels.
        f.font->CreateSheetTable(u"font.mfw", mfw.data(), mfw.size(), nullptr, nullptr);
        for (size_t i = 0; i < generated.sheets.size(); ++i) {
            const auto& s = generated.sheets[i];
            f.font->Sheet(int(i))->handles = {DxCreateImageFromPixels(s.width, s.height, s.rgba.data())};
            f.font->Sheet(int(i))->blendId = 1;
        }
        // Talk-like lines: kana and kanji with some Latin, spaces and punctuation.
        const auto& glyphs = generated.description.glyphs;
        uint32_t seed = 7;
        for (int l = 0; l < kStrings; ++l) {
            std::u16string line;
            for (int c = 0; c < kLength; ++c) {
                // A 32-bit linear congruential step with a fixed seed, so every run draws the same
                // lines; the shift drops the weak low bits before picking a glyph.
                seed = seed * 1664525u + 1013904223u;
                const uint32_t cp = glyphs[(seed >> 8) % glyphs.size()].codePoint;
                // Every 17th character (c = 16, 33, … 186) is a space, 11 per 200-character line.
                line.push_back(c % 17 == 16 ? u' ' : char16_t(cp));
            }
            f.lines.push_back(std::move(line));
        }
        return f;
    }();
    return fixture;
}

void BM_DrawStringFrame(benchmark::State& state) {
    const bool flush = state.range(0) != 0;
    stFixture& f = Fixture();
    double seconds = 0;
    for (auto _ : state) {
        // Both queues start empty each iteration, so one pass times exactly one frame and
        // g_DrawCommands cannot grow across iterations.
        g_DrawCommands.clear();
        DxHeadlessClearDrawCalls();
        const auto t0 = std::chrono::steady_clock::now();
        for (int l = 0; l < kStrings; ++l) f.font->DrawString(f.lines[size_t(l)].c_str(), 0, (l % 30) * 24, 33267, 0xFFFFFFFFu);
        if (flush) FlushDrawQueue();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double perFrame = seconds / double(state.iterations());
    // Divides by all 10,000 characters, spaces included: 1 ms per frame gives 100 ns per glyph.
    state.counters["ns_per_glyph"] = perFrame / (kStrings * kLength) * 1e9;
    state.counters["frame_fraction"] = perFrame / kFrameSeconds;
    // Reads the queue size left after the last iteration.
    state.counters["sprites"] = double(g_DrawCommands.size());
    state.SetLabel(flush ? "queue+flush" : "queue");
}
BENCHMARK(BM_DrawStringFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
