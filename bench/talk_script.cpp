// The talk layer running scripts, on the headless back end with the demo data's talk fonts
// (copied into a temp game folder next to the generated scripts):
//   running_frame   one frame of a running scenario that resumes a message call: input,
//                   resume, the new message parsed and laid out, UpdateAll; a fraction of
//                   the 16.67 ms frame
//   load_script     LoadScriptFile of a 200 KB scenario through the file layer against
//                   luaL_loadbuffer of the same bytes in memory, timed in the same run
//   skip_all        the menu action's skip of a 500-message scenario inside one frame; a
//                   fraction of the frame
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/Screen.h"
#include "engine/files/OpenFile.h"
#include "engine/input/Input.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "talk/ADVLayer.h"
#include "talk/ADVManager.h"
#include "talk/ScriptHost.h"
#include "talk/TalkDraw.h"

namespace {

// The 60 Hz frame budget in seconds; the frame_fraction counters divide the mean timed seconds by
// it, so a 0.5 ms mean frame reports about 0.03.
constexpr double kFrameSeconds = 1.0 / 60.0;
// Index into g_KeyboardState that Frame sets for one frame to advance the running message.
constexpr int kDecideKey = 44;
// Index into g_KeyboardState pressed for one frame in BM_SkipAll, after which the scenario must
// report IsFinished.
constexpr int kEscapeKey = 0x01;

// The least furniture a scenario needs: each message replaces the last one on layer 1.
class BenchDrawLayer : public ADVDrawLayer {
public:
    // The owner is held as a raw pointer and not owned; BenchADVLayer passes itself, so it must
    // outlive this draw layer.
    BenchDrawLayer(std::shared_ptr<DrawFunctionLayer> container, BasicADVLayer* owner)
        : ADVDrawLayer(std::move(container)), m_owner(owner) {}
    void HideWindowLayers() override {}
    void ShowWindowLayers() override {}
    int32_t GetReservedLayerCount() override { return 3; }
    // Only the text and minimum are used; the old message is flagged for deletion before the new
    // one is made, so layer 1 holds one live message at a time.
    void ShowMessage(int32_t, const char* text, int32_t, int32_t minimum) override {
        if (m_message) m_message->SetDelete(1);
        // A fixed wrap box handed to CreateSentStringObject together with a fixed start point, so
        // every message is laid out the same way.
        const CADVRect wrap{238, 470, 820, 180};
        m_message = m_owner->CreateSentStringObject({224, 474}, text, minimum, &wrap);
        drawObjects->Add(1, m_message);
    }
    void ShowCharaObject(int32_t, bool) override {}
    void RemoveCharaObject(int32_t, bool) override {}
    void ActivateChara(int32_t) override {}
    void DeactivateChara(int32_t) override {}
    void BuildSelectMenu(const std::vector<std::string>&) override {}
    void HighlightChoice(int32_t) override {}
    void UnhighlightChoice(int32_t) override {}
    void ClearSelectMenu() override {}
    // Positions above 1 count as right-hand positions; 0 and 1 do not.
    bool IsRightPosition(int32_t position) override { return position > 1; }
    void ScrollBacklog(bool) override {}
    void DrawBacklog() override {}
    void OpenBacklog() override {}
    void CloseBacklog() override {}
    void DrawBG(uint32_t) override {}
    // Reads the wait from the current message; before the first ShowMessage there is none and the
    // wait is 0.
    int32_t GetMessageWait() override { return m_message ? m_message->GetMessageWait() : 0; }
    // The bench shows no characters, so callers get a null object.
    std::shared_ptr<IDrawObject> GetCharaObject(int32_t) override { return nullptr; }

private:
    BasicADVLayer* m_owner;
    // The message currently on layer 1, replaced on each ShowMessage.
    std::shared_ptr<SentStringDrawObject> m_message;
};

// Inherits every constructor and changes only which draw layer is built.
class BenchADVLayer : public BasicADVLayer {
public:
    using BasicADVLayer::BasicADVLayer;
    // Each call makes a new BenchDrawLayer over this layer's drawObjects container.
    std::shared_ptr<ADVDrawLayer> GetDrawLayer() override {
        return std::make_shared<BenchDrawLayer>(drawObjects, this);
    }
};

// One message call with a ruby tag; the scenarios repeat it, so every timed message has the same
// length and markup.
const char* const kLine =
    "g:messageNoName('あいうえお、かきくけこ。<rubi:かんじ>漢字</rubi>さしすせそ！たちつてと')\n";

// Creates missing parent folders, then writes a UTF-8 byte-order mark before the body in binary
// mode so line endings stay as given; an empty body leaves a file holding only the mark.
void WriteScript(const std::filesystem::path& path, const std::string& body) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" << body;
}

struct stFixture {
    std::filesystem::path folder;
    std::string bigScript;
    std::unique_ptr<BenchADVLayer> layer;
};

// The function-local static is built once, on the first benchmark to call it; later benchmarks
// reuse the same layer, so each must Reset it before returning.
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
        f.folder = std::filesystem::temp_directory_path() / "bench_talk_script";
        // Clears files left by an earlier run; this also lets the unguarded copy_file below
        // succeed, since by default it fails on an existing target.
        std::filesystem::remove_all(f.folder);
        std::filesystem::create_directories(f.folder);
        const std::filesystem::path data = std::filesystem::path(GAME_BINARY_DIR) / "data";
        // Missing base fonts are only logged, because the error_code overload of copy_file reports
        // instead of throwing; the run goes on.
        for (const char* name : {"font_talk.mfw", "font_rubi.mfw"}) {
            std::error_code error;
            std::filesystem::copy_file(data / name, f.folder / name, error);
            if (error) LogError("talk_script: %s is missing (build the demo data first)", name);
        }
        for (const auto& entry : std::filesystem::directory_iterator(data)) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 is a prefix test, so only files whose names start with these
            // prefixes are copied.
            if (name.rfind("font_talk_", 0) == 0 || name.rfind("font_rubi_", 0) == 0)
                std::filesystem::copy_file(entry.path(), f.folder / name);
        }
        WriteScript(f.folder / "talk/script/lib.lua", "");
        WriteScript(f.folder / "talk/script/regData.lua", "");
        // An endless loop of messages, so BM_RunningFrame can resume as many times as the
        // benchmark asks without the script ending.
        WriteScript(f.folder / "talk/script/scenario/endless.lua",
                    std::string("local g = g_ADVObject\nwhile true do\n") + kLine + "end\n");
        std::string five = "local g = g_ADVObject\n";
        for (int i = 0; i < 500; ++i) five += kLine;
        WriteScript(f.folder / "talk/script/scenario/five_hundred.lua", five);
        f.bigScript = "local g = g_ADVObject\n";
        while (f.bigScript.size() < 200 * 1024) f.bigScript += kLine;
        WriteScript(f.folder / "talk/script/scenario/big.lua", f.bigScript);
        // Relative script paths resolve from the temp folder once it is the current folder; the
        // file system is mounted after every file is written.
        DxSetCurrentDir(DxPathFromUtf8(f.folder.string()).c_str());
        MountFileSystem();

        auto font = std::make_shared<FontPhysicalLayer>();
        font->RegisterFont(u"font_talk.mfw", 36);
        font->RegisterFont(u"font_rubi.mfw", 12);
        font->SelectFont(36, 0);
        auto input = std::make_shared<InputFunctionLayer>();
        SetDefaultKeyboardTable();
        ApplyTalkKeyBindings(*input);
        f.layer = std::make_unique<BenchADVLayer>(std::make_shared<DrawPhysicalLayer>(), font, input);
        ADVManager::ApplyGameMessageSetting(f.layer->setting);
        // A failed setup is only logged; the benchmarks still run.
        if (!f.layer->Initialize()) LogError("talk_script: the talk layer did not set up");
        return f;
    }();
    return fixture;
}

// Clears every key, presses at most one (0 means none), and times only Update, so the key setup
// stays out of the measurement.
double Frame(BasicADVLayer& layer, int key) {
    for (uint8_t& k : g_KeyboardState) k = 0;
    if (key) g_KeyboardState[key] = 1;
    const auto t0 = std::chrono::steady_clock::now();
    layer.Update();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_RunningFrame(benchmark::State& state) {
    stFixture& f = Fixture();
    BasicADVLayer& layer = *f.layer;
    layer.SetScriptPath("talk/script/scenario/endless.lua");
    // The first, untimed frame starts the script before the timed loop.
    Frame(layer, 0);
    double seconds = 0;
    for (auto _ : state) {
        Frame(layer, 0);  // the release, so the next decide is a fresh press
        // Only the frame with the key down is timed; the release frame above is not.
        seconds += Frame(layer, kDecideKey);
    }
    state.counters["frame_fraction"] = seconds / double(state.iterations()) / kFrameSeconds;
    // Reports the backlog length, which grows by one message per iteration as the script resumes.
    state.counters["backlog"] = double(layer.backlog.size());
    // Leaves the shared layer reset for the benchmarks that run after this one.
    layer.Reset();
}
BENCHMARK(BM_RunningFrame)->Unit(benchmark::kMicrosecond);

void BM_LoadScript(benchmark::State& state) {
    stFixture& f = Fixture();
    lua_State* lua = f.layer->LuaState();
    double fromFile = 0, fromMemory = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const int loaded = LoadScriptFile(lua, "talk/script/scenario/big.lua");
        fromFile += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Each load leaves one value on the Lua stack, the chunk or an error; popping it keeps the
        // stack from growing across iterations.
        lua_pop(lua, 1);
        t0 = std::chrono::steady_clock::now();
        // The text-only mode "t" refuses binary chunks, and the "@" name marks the chunk as coming
        // from a file.
        const int buffered = luaL_loadbufferx(lua, f.bigScript.data(), f.bigScript.size(), "@big.lua", "t");
        fromMemory += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        lua_pop(lua, 1);
        // The results are checked only after both timings, so a failure still adds to the totals
        // for that iteration.
        if (loaded != LUA_OK || buffered != LUA_OK) state.SkipWithError("the scenario did not load");
    }
    const double n = double(state.iterations());
    state.counters["file_us"] = fromFile / n * 1e6;
    state.counters["memory_us"] = fromMemory / n * 1e6;
    // The file-to-memory ratio; for example, 3 ms through the file layer against 1 ms in memory
    // reports 3.
    state.counters["file_over_memory"] = fromFile / fromMemory;
    state.counters["bytes"] = double(f.bigScript.size());
}
BENCHMARK(BM_LoadScript)->Unit(benchmark::kMicrosecond);

void BM_SkipAll(benchmark::State& state) {
    stFixture& f = Fixture();
    BasicADVLayer& layer = *f.layer;
    double seconds = 0;
    for (auto _ : state) {
        // The scenario restarts each iteration, and its first frame is untimed.
        layer.SetScriptPath("talk/script/scenario/five_hundred.lua");
        Frame(layer, 0);
        seconds += Frame(layer, kEscapeKey);
        // After the single timed escape frame, all 500 messages must be done, or the run is
        // flagged.
        if (!layer.IsFinished()) state.SkipWithError("the skip did not end the scenario");
        layer.Reset();
    }
    state.counters["frame_fraction"] = seconds / double(state.iterations()) / kFrameSeconds;
}
BENCHMARK(BM_SkipAll)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
