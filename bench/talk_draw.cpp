// The talk engine's drawing per frame, with the demo data's talk fonts on the headless
// back end (recorded, not rasterised). Each figure is a fraction of the 16.67 ms frame:
//   parse_layout   a 200-character message with 10 ruby groups parsed and laid out
//   talk_screen    UpdateAll + DrawAll of a full talk screen: furniture under effects, two
//                  characters, a 150-glyph message being typed and three backlog rows
//   allocator      the typewriter's objects (a glyph and its two reveal entries) made
//                  through ADV_allocator against std::make_shared, timed in the same run
//   scene_walk     UpdateAll of the worst scene a script can build under the scene's effect walk,
//                  one case per kind of entry walked, against the same objects stepped without
//                  that bound (each timeline held to its own only)
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/Screen.h"
#include "engine/files/OpenFile.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "talk/ScriptMemory.h"
#include "talk/TalkDraw.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

const char* const kKana[] = {"あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ", "さ", "し", "す",
                             "せ", "そ", "た", "ち", "つ", "て", "と", "な", "に", "ぬ", "ね", "の"};

// count body characters of kana, a 。 every 25th.
std::string Kana(int count, int seed) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i + seed) % 25 == 24 ? "。" : kKana[(i * 7 + seed) % 25];
    return out;
}

struct stFixture {
    std::shared_ptr<FontPhysicalLayer> font;
    std::shared_ptr<DrawFunctionLayer> container;
    stMessageSetting setting;
    ImageGroup picture;
    std::string message200;
    std::string message150;
};

stFixture& Fixture() {
    static stFixture fixture = [] {
        stFixture f;
        ResetAllState();
        SetLogLevel(eLogLevel::Error);
        g_LogicalWidth = 1280;
        g_LogicalHeight = 720;
        DxSetScreenMode(1280, 720, 32, 60);
        DxInitLibrary();
        DxHeadlessSetRasterize(false);
        InitDrawQueue();
        DxSetCurrentDir(DxPathFromUtf8(GAME_BINARY_DIR).c_str());
        SetMountSlot(15, u"data", u"data.bin");
        MountFileSystem();
        f.font = std::make_shared<FontPhysicalLayer>();
        if (!f.font->RegisterFont(u"font_talk.mfw", 36) || !f.font->RegisterFont(u"font_rubi.mfw", 12))
            LogError("talk_draw: the demo data's talk fonts are missing (build the demo data first)");
        f.font->SelectFont(36, 0);
        f.container = std::make_shared<DrawFunctionLayer>(std::make_shared<DrawPhysicalLayer>(), f.font);
        f.setting.textSize = 36;
        f.setting.rubySize = 12;
        f.setting.lineSpacing = 10;
        f.setting.charWait = 1;
        f.setting.pauseWait = 12;
        f.setting.tagCallback = OnMessageTag;
        f.setting.iconCallback = GameIconCallback;
        std::vector<uint8_t> px(64 * 64 * 4, 200);
        f.picture.handles = {DxCreateImageFromPixels(64, 64, px.data())};
        f.picture.blendId = 1;
        for (int g = 0; g < 10; ++g) f.message200 += "<rubi:かんじ>漢字</rubi>" + Kana(18, g);
        for (int g = 0; g < 5; ++g) f.message150 += "<rubi:かな>仮名</rubi>" + Kana(28, g);
        return f;
    }();
    return fixture;
}

void ReportFrameFraction(benchmark::State& state, double seconds) {
    state.counters["frame_fraction"] = seconds / double(state.iterations()) / kFrameSeconds;
}

void BM_ParseAndLayout(benchmark::State& state) {
    stFixture& f = Fixture();
    const CADVRect wrap{100, 500, 1080, 200};
    double seconds = 0;
    size_t pieces = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto message =
            CreateSentStringObject(f.setting, *f.container, {100, 500}, f.message200.c_str(), 0, &wrap);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        pieces = message->children.size();
    }
    ReportFrameFraction(state, seconds);
    state.counters["pieces"] = double(pieces);
}
BENCHMARK(BM_ParseAndLayout)->Unit(benchmark::kMicrosecond);

void BM_TalkScreen(benchmark::State& state) {
    stFixture& f = Fixture();
    DrawFunctionLayer& c = *f.container;
    c.Clear();
    const CADVRect wrap{100, 500, 1080, 200};
    // Furniture: backgrounds and frame pieces, a few of them turning or pulsing for ever.
    DrawEffect turning;
    turning.rotatePersistent(0, 600, 6.283185307179586, 0);
    DrawEffect pulse;
    pulse.alpha(0, 30, -128, 0);
    DrawEffect pulsing;
    pulsing.loopPersistent(0, pulse);
    for (int i = 0; i < 60; ++i) {
        auto piece = ADV_make_shared<ImageDrawObject>(CADVPoint{float(i * 20), float(i % 9 * 70)}, &f.picture,
                                                      CADVRect{0, 0, 64, 64}, 0xFFFFFFFF, false);
        if (i % 10 == 0) piece->SetDrawEffect(turning);
        if (i % 10 == 5) piece->SetDrawEffect(pulsing);
        c.Add(i < 20 ? 12 : i < 40 ? 4 : 3, piece);
    }
    DrawEffect slide;
    slide.move(0, 30, 200, 0, 0);
    slide.alpha(0, 30, 255, 0);
    for (int i = 0; i < 2; ++i) {
        auto character = ADV_make_shared<ImageDrawObject>(CADVPoint{float(200 + i * 600), 100}, &f.picture,
                                                          CADVRect{0, 0, 64, 64}, 0x00FFFFFF, i == 1);
        character->SetDrawEffect(slide);
        c.Add(i == 0 ? 5 : 7, character);
    }
    auto message = CreateSentStringObject(f.setting, c, {100, 500}, f.message150.c_str(), 0, &wrap);
    c.Add(1, message);
    for (int row = 0; row < 3; ++row) {
        CADVRect size;
        c.Add(-12, CreateStringObject(f.setting, c, Kana(28, row).c_str(), {100, float(100 + row * 60)},
                                      nullptr, &size));
    }
    size_t objects = 0;
    for (const auto& e : c.InLayerOrder()) {
        const auto* composite = dynamic_cast<const CompositeDrawObject*>(e.object.get());
        objects += composite ? composite->children.size() : 1;
    }

    double seconds = 0;
    for (auto _ : state) {
        g_DrawCommands.clear();
        const auto t0 = std::chrono::steady_clock::now();
        c.UpdateAll(false);
        c.DrawAll();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    ReportFrameFraction(state, seconds);
    state.counters["objects"] = double(objects);
    state.counters["sprites"] = double(g_DrawCommands.size());
    c.Clear();
}
BENCHMARK(BM_TalkScreen)->Unit(benchmark::kMicrosecond);

// The typewriter's allocations for one 150-glyph message, made with maker and released.
template <template <typename> class Maker>
double TypewriterObjects() {
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::shared_ptr<IDrawObject>> glyphs;
    std::vector<std::shared_ptr<IDrawEffectObject>> entries;
    glyphs.reserve(150);
    entries.reserve(300);
    for (int i = 0; i < 150; ++i) {
        glyphs.push_back(Maker<TextDrawObject>::Make(CADVPoint{float(i), 0}, "\xE3\x81\x82", 3));
        entries.push_back(Maker<AlphaDrawEffectObject>::Make(0u, 0u, -255, 0));
        entries.push_back(Maker<AlphaDrawEffectObject>::Make(uint32_t(i), 0u, 255, 0));
    }
    benchmark::DoNotOptimize(glyphs.data());
    glyphs.clear();
    entries.clear();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

template <typename T>
struct PooledMaker {
    template <typename... Args>
    static std::shared_ptr<T> Make(Args&&... args) {
        return ADV_make_shared<T>(std::forward<Args>(args)...);
    }
};
template <typename T>
struct HeapMaker {
    template <typename... Args>
    static std::shared_ptr<T> Make(Args&&... args) {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }
};

void BM_TypewriterAllocator(benchmark::State& state) {
    double pooled = 0, heap = 0;
    for (auto _ : state) {
        pooled += TypewriterObjects<PooledMaker>();
        heap += TypewriterObjects<HeapMaker>();
    }
    const double n = double(state.iterations());
    state.counters["pooled_us"] = pooled / n * 1e6;
    state.counters["make_shared_us"] = heap / n * 1e6;
    state.counters["make_shared_over_pooled"] = heap / pooled;
    state.SetLabel(ADV_POOLED ? "pool" : "pool off (sanitizer build)");
}
BENCHMARK(BM_TypewriterAllocator)->Unit(benchmark::kMicrosecond);

// One entry of the kind the case walks.
void AddEntry(DrawEffect& group, int64_t kind) {
    switch (kind) {
        case 0:
            group.move(0, 10, 1, 0, 0);
            break;
        case 1:
            group.rotate(0, 10, 0.5, 0);
            break;
        case 2:
            group.alpha(0, 10, -1, 0);
            break;
        default:
            group.color(0, 10, -1, 0);
            break;
    }
}

// The 4,096 images a script may draw, each given a one-shot and a persistent timeline of one loop
// over a one-entry group (charged 4 entries each), which then grow to 64 loops over 63 entries:
// 4,096 entries each a frame, 33.5 million in all, that no check saw. Four characters' engine
// slide-ins the script extended by AddDrawEffect with 63 loops over the same group are walked whole
// for their engine entries.
void BM_SceneEffectWalk(benchmark::State& state) {
    stFixture& f = Fixture();
    DrawFunctionLayer& c = *f.container;
    c.Clear();
    ScriptMemoryAccountPtr account(new ScriptMemoryAccount(size_t(256) << 20, 0));
    ScriptEffectPayer payer(account.get());
    DrawEffect group, looping, extension;
    AddEntry(group, state.range(0));
    looping.loop(0, 1000000, group);
    looping.loopPersistent(0, group);
    for (int i = 0; i < 63; ++i) extension.loop(0, 1000000, group);
    std::vector<DrawObjectPtr> objects;
    for (int i = 0; i < 4096; ++i) {
        auto image = ADV_make_shared<ImageDrawObject>(CADVPoint{float(i % 64 * 20), float(i / 64 * 10)},
                                                      &f.picture, CADVRect{0, 0, 64, 64}, 0xFFFFFFFF, false);
        image->SetDrawEffect(looping);
        c.Add(10, image);
        objects.push_back(image);
    }
    for (int i = 0; i < 4; ++i) {
        auto character = ADV_make_shared<ImageDrawObject>(CADVPoint{float(200 + i * 300), 100}, &f.picture,
                                                          CADVRect{0, 0, 64, 64}, 0x00FFFFFF, false);
        {
            ScriptEffectPayer engine(nullptr);
            DrawEffect slide;
            slide.move(0, 30, 200, 0, 0);
            slide.alpha(0, 30, 255, 0);
            character->SetDrawEffect(slide);
        }
        character->AddDrawEffect(extension);
        c.Add(5, character);
        objects.push_back(character);
    }
    const uint64_t charged = SceneEffectWalkCharged();
    for (int i = 0; i < 63; ++i) {
        looping.loop(0, 1000000, group);
        looping.loopPersistent(0, group);
        if (i < 62) AddEntry(group, state.range(0));
    }

    // Stepped one by one, outside a container's update: each timeline is held to its own bound only.
    constexpr int kUnboundedFrames = 3;
    const auto u0 = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kUnboundedFrames; ++frame)
        for (const auto& object : objects) object->Step(false);
    const double unbounded = std::chrono::duration<double>(std::chrono::steady_clock::now() - u0).count();

    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        c.UpdateAll(false);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    ReportFrameFraction(state, seconds);
    state.counters["ms"] = seconds / double(state.iterations()) * 1e3;
    state.counters["unbounded_ms"] = unbounded / kUnboundedFrames * 1e3;
    state.counters["walked"] = double(SceneEffectWalkLast());
    state.counters["charged"] = double(charged);
    state.SetLabel(state.range(0) == 0   ? "move"
                   : state.range(0) == 1 ? "rotate"
                   : state.range(0) == 2 ? "alpha"
                                         : "color");
    c.Clear();
}
BENCHMARK(BM_SceneEffectWalk)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
