// Talk scripts run through the script host with the game's talk layer and its bindings: any
// bytes as a scenario (a byte-order mark put in front when missing), played for a few frames
// with the decide key pressed every other frame, then the layer closed with its finalisers. A
// script must end in its error, its budget or the memory cap: never a crash, a leak or a hang.
// The budget is small enough that every input, every frame's resume and the close included,
// ends well inside the fuzzer's per-input time-out.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine/files/OpenFile.h"
#include "engine/input/Input.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/Log.h"
#include "talk/FakeLayers.h"
#include "talk/InputFunctionLayer.h"
#include "talk/ScriptHost.h"
#include "talk/TalkStageHooks.h"
#include "talk/sopsopADV.h"

namespace {

constexpr uint64_t kFuzzBudget = 2000000;
constexpr int kFrames = 6;
constexpr int kDecideKey = 44;  // Z, the default decide key
constexpr const char* kScenario = "talk/script/scenario/fuzz.lua";
constexpr const char kByteOrderMark[] = "\xEF\xBB\xBF";

class QuietStageHooks : public ITalkStageHooks {
public:
    void UpdateMapObjects() override {}
    void UpdateAndDrawEffects() override {}
    void ResetEffects() override {}
    void PlayBgm(int) override {}
    void CreateEffect(float, float, int, float, float, float, float, float) override {}
};

std::filesystem::path g_folder;

bool WriteFile(const std::string& name, const char* bytes, size_t size, bool mark) {
    std::ofstream out(g_folder / name, std::ios::binary | std::ios::trunc);
    if (mark) out.write(kByteOrderMark, 3);
    out.write(bytes, static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// A game folder of its own with empty library scripts, mounted as the data folder.
bool SetUp() {
    SetLogLevel(eLogLevel::Error);
    SetScriptInstructionBudget(kFuzzBudget);
    std::random_device random;
    g_folder = std::filesystem::temp_directory_path() / ("fuzz_talk_script_" + std::to_string(random()));
    std::error_code error;
    std::filesystem::create_directories(g_folder / "talk/script/scenario", error);
    if (error) return false;
    if (!WriteFile("talk/script/lib.lua", "", 0, true) || !WriteFile("talk/script/regData.lua", "", 0, true))
        return false;
    if (DxSetCurrentDir(DxPathFromUtf8(g_folder.string()).c_str()) != 0) return false;
    MountFileSystem();
    SetDefaultKeyboardTable();
    SetTalkStageHooks(std::make_shared<QuietStageHooks>());
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = SetUp();
    if (!ready) return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    const bool marked = size >= 3 && std::string(bytes, 3) == kByteOrderMark;
    if (!WriteFile(kScenario, bytes, size, !marked)) return 0;

    auto input = std::make_shared<InputFunctionLayer>();
    ApplyTalkKeyBindings(*input);
    sopsopADV game(std::make_shared<talktest::RecordingDrawLayer>(), std::make_shared<talktest::FakeFontLayer>(),
                   input);
    game.setting = talktest::GameSetting();
    if (!game.Initialize()) return 0;
    game.SetScriptPath(kScenario);
    for (int frame = 0; frame < kFrames; ++frame) {
        g_KeyboardState[kDecideKey] = frame % 2 == 0 ? 1 : 0;
        game.Update();
        game.Draw();
    }
    g_KeyboardState[kDecideKey] = 0;
    return 0;
}
