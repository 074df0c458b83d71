// The game's talk on the demo data (folder layout), headless:
//   talk_frame   one full frame of scenario 2 (Update, Draw, FlushDrawQueue), decided every
//                20 frames and started again when it ends; a fraction of the 16.67 ms frame
//   initialize   ADVManager::Initialize (fonts, furniture, lib.lua and regData.lua with two
//                characters) against decoding the same fonts and images from memory in the
//                same run
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HeadlessTalkStart.h"
#include "engine/draw/DrawQueue.h"
#include "engine/files/OpenFile.h"
#include "engine/input/Input.h"
#include "engine/resources/FontSheet.h"
#include "engine/sound/SoundEngine.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "platform/ImageDecode.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "save/KeyMap.h"
#include "talk/ADVManager.h"
#include "talk/ADVLayer.h"

namespace fs = std::filesystem;

namespace {

// A frame_fraction of 1.0 would take the whole 60 Hz frame.
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kDecideKey = 44;
constexpr int kDownKey = 208;
const fs::path kData = fs::path(GAME_BINARY_DIR) / "data";

// Reads the whole file before timing starts, so the decode figure leaves out the disk read.
std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The static lambda runs once per process, so both benchmarks share one started talk, one mount
// and one key map. The mount slot is set before MountFileSystem, and the current folder is set
// before both.
void SetUpOnce() {
    static const bool done = [] {
        StartHeadlessTalk();
        DxSetCurrentDir(DxPathFromUtf8(GAME_BINARY_DIR).c_str());
        SetMountSlot(15, u"data", u"data.bin");
        MountFileSystem();
        ReadKeyMap();
        return true;
    }();
    (void)done;
}

void BM_TalkFrame(benchmark::State& state) {
    SetUpOnce();
    ADVManager* manager = ADVManager::GetInstance();
    if (!manager->layer || !manager->layer->LuaState()) {
        state.SkipWithError("the talk manager did not set up (build the demo data first)");
        return;
    }
    manager->StartScenario(2);
    double seconds = 0;
    int frame = 0, scenarios = 0;
    for (auto _ : state) {
        ++frame;
        // Clearing every key each frame makes a press last one frame. Every 20th frame presses
        // decide, and in a selection it also presses down so that the choice moves.
        for (uint8_t& key : g_KeyboardState) key = 0;
        if (frame % 20 == 0) {
            g_KeyboardState[kDecideKey] = 1;
            if (manager->layer->state == BasicADVLayer::kSelection) g_KeyboardState[kDownKey] = 1;
        }
        // Clearing the draw commands outside the timing keeps the queue from growing across
        // iterations.
        g_DrawCommands.clear();
        const auto t0 = std::chrono::steady_clock::now();
        manager->Update();
        manager->Draw();
        FlushDrawQueue();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Reset and restart fall outside t0, so only frames are timed. The scenarios counter tells
        // how many times scenario 2 ran to its end.
        if (manager->IsFinished()) {
            manager->Reset();
            manager->StartScenario(2);
            ++scenarios;
        }
    }
    state.counters["frame_fraction"] = seconds / double(state.iterations()) / kFrameSeconds;
    state.counters["scenarios"] = double(scenarios);
}
// 3,000 frames give 150 decide presses (3000 / 20).
BENCHMARK(BM_TalkFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_Initialize(benchmark::State& state) {
    SetUpOnce();
    // Removes the manager SetUpOnce made, so each Create in the loop builds one anew.
    ADVManager::Destroy();
    // What Initialize decodes: the furniture, the two characters' sheets and both fonts.
    std::vector<std::vector<uint8_t>> images, fonts;
    for (const char* name :
         {"talk/talksystem.png", "talk/backlog.png", "talk/bg/ed01.png", "talk/bg/ed02.png",
          "talk/bg/ed03.png", "talk/bg/bg01.png", "talk/bg/bg02.png", "img/bg/BG_01_b.png",
          "talk/chara/hero/hero_template.png", "talk/chara/hero/hero_face.png", "talk/chara/guide/guide.png"})
        images.push_back(ReadAll(kData / name));
    // rfind with position 0 is a starts-with test, picking up every font sheet image by its
    // prefix.
    for (const auto& entry : fs::directory_iterator(kData)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("font_talk_", 0) == 0 || name.rfind("font_rubi_", 0) == 0)
            images.push_back(ReadAll(entry.path()));
    }
    for (const char* name : {"font_talk.mfw", "font_rubi.mfw"}) fonts.push_back(ReadAll(kData / name));

    double initialize = 0, decode = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        ADVManager::Create();
        initialize += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!g_ADVManager->layer || !g_ADVManager->layer->LuaState()) state.SkipWithError("set-up failed");
        // Destroy runs after the Create timing and before t0 is reset, so teardown falls in
        // neither figure.
        ADVManager::Destroy();

        t0 = std::chrono::steady_clock::now();
        for (const auto& bytes : images) {
            stDecodedImage image;
            if (!DecodeImage(bytes.data(), bytes.size(), image))
                state.SkipWithError("an image did not decode");
            benchmark::DoNotOptimize(image.rgba.data());
        }
        for (const auto& bytes : fonts) {
            Velmora::CBaseFontSheet sheet;
            if (!sheet.CreateSheetTable(nullptr, bytes.data(), bytes.size(), nullptr, nullptr))
                state.SkipWithError("a font did not parse");
        }
        decode += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double n = double(state.iterations());
    state.counters["initialize_ms"] = initialize / n * 1e3;
    state.counters["decode_ms"] = decode / n * 1e3;
    // Both sums cover the same iterations, so their ratio is the mean Create time over the mean
    // decode time.
    state.counters["initialize_over_decode"] = initialize / decode;
}
// Five iterations, since each one builds the whole manager.
BENCHMARK(BM_Initialize)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
