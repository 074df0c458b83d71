/*
 * Keeps the game's one talk manager in a global that is created on first use. Set-up builds the
 * font, draw and input physical layers and the game's talk layer. Scenario starts, updates, draws
 * and resets are forwarded to that layer, and each does nothing while no layer exists. Destroy
 * finalises the manager before deleting it, and the registered state reset calls Destroy.
 */
#include "talk/ADVManager.h"

#include "platform/Log.h"
#include "platform/StateReset.h"
#include "talk/DrawPhysicalLayer.h"
#include "talk/FontPhysicalLayer.h"
#include "talk/InputFunctionLayer.h"
#include "talk/MessageTags.h"
#include "talk/sopsopADV.h"

ADVManager* g_ADVManager = nullptr;

namespace {

// Indexed directly by the scenario number, so the order of the entries is the numbering
// StartScenario uses.
const char* const kScenarioPaths[ADVManager::kScenarioCount] = {
    "talk/script/scenario/talk_00_opening.lua", "talk/script/scenario/talk_01.lua",
    "talk/script/scenario/talk_02.lua",         "talk/script/scenario/talk_03.lua",
    "talk/script/scenario/talk_04.lua",         "talk/script/scenario/talk_05.lua",
    "talk/script/scenario/talk_06.lua",         "talk/script/scenario/talk_06_clear.lua",
    "talk/script/scenario/talk_06_miss.lua",    "talk/script/scenario/talk_07_op.lua",
    "talk/script/scenario/talk_07.lua",         "talk/script/scenario/talk_07_clear.lua",
    "talk/script/scenario/talk_kermis13.lua",   "talk/script/scenario/talk_kermis13_ed.lua",
};

constexpr uint8_t kSkipRepeatFrames = 5;

void ResetAdvManager() {
    ADVManager::Destroy();
}
REGISTER_STATE_RESET(ResetAdvManager);

}  // namespace

void ADVManager::ApplyGameMessageSetting(stMessageSetting& s) {
    s.textSize = 36;
    s.textStyle = 0;
    s.rubySize = 12;
    s.rubyStyle = 0;
    s.rubySpacing = 0;
    s.textSpacing = 0;
    s.lineSpacing = 10;
    s.charWait = 1;
    s.pauseWait = 12;
    s.autoWait = 120;
    s.voiceExtraWait = 15;
    s.tagCallback = OnMessageTag;
    s.iconCallback = GameIconCallback;
}

// For example, 13 gives the last path, while 14 or more gives null and the start is ignored.
const char* ADVManager::ScenarioPath(uint32_t number) {
    return number < kScenarioCount ? kScenarioPaths[number] : nullptr;
}

ADVManager* ADVManager::GetInstance() {
    if (!g_ADVManager) Create();
    return g_ADVManager;
}

void ADVManager::Create() {
    if (g_ADVManager) return;
    g_ADVManager = new ADVManager();
    // A failed set-up has logged its own reason.
    g_ADVManager->Initialize();
}

void ADVManager::Destroy() {
    if (!g_ADVManager) return;
    g_ADVManager->Finalize();
    delete g_ADVManager;
    g_ADVManager = nullptr;
}

bool ADVManager::Exists() {
    return g_ADVManager != nullptr;
}

ADVManager::~ADVManager() {
    // After Finalize the layer is already gone, so nothing is reset twice.
    if (!layer) return;
    // Reset ends a running skip and retires the scenario while the Lua state and physical layers
    // still exist.
    layer->Reset();
    fontLayer.reset();
    drawLayer.reset();
    inputLayer.reset();
    layer.reset();
}

bool ADVManager::Initialize() {
    fontLayer = std::make_shared<FontPhysicalLayer>();
    drawLayer = std::make_shared<DrawPhysicalLayer>();
    // Each call is written before the && so a failed earlier step never skips a later one; all
    // three run and any failure is logged once.
    bool fonts = fontLayer->RegisterFont(u"font_talk.mfw", 36);
    fonts = fontLayer->RegisterFont(u"font_rubi.mfw", 12) && fonts;
    fonts = fontLayer->SelectFont(36, 0) && fonts;
    if (!fonts) LogError("talk: the talk fonts font_talk.mfw / font_rubi.mfw could not be loaded");
    inputLayer = std::make_shared<InputFunctionLayer>();
    // Held SKIP then reports repeats, which NormalStep uses to advance one line per repeat while
    // no message is still showing.
    inputLayer->SetRepeat(TalkAction::SKIP, kSkipRepeatFrames, kSkipRepeatFrames);
    layer = std::make_unique<sopsopADV>(drawLayer, fontLayer, inputLayer);
    ApplyKeyConfig();
    ApplyGameMessageSetting(layer->setting);
    // A failed script host still leaves the manager and its layer in place; that scene's scenario
    // then ends at once in RunScript.
    return layer->Initialize();
}

void ADVManager::StartScenario(uint32_t number) {
    const char* path = ScenarioPath(number);
    if (path && layer) layer->SetScriptPath(path);
}

void ADVManager::StartScript(const char* path) {
    if (layer) layer->SetScriptPath(path);
}

void ADVManager::Reset() {
    if (layer) layer->Reset();
}

bool ADVManager::IsFinished() {
    return layer ? layer->IsFinished() : false;
}

void ADVManager::Update() {
    if (layer) layer->Update();
}

void ADVManager::Draw() {
    if (layer) layer->Draw();
}

void ADVManager::Finalize() {
    if (!layer) return;
    layer->charaRegistry.clear();
    // Frees cached images through the draw layer, so it must run before the layer is dropped.
    layer->ReleaseImageCache();
    layer.reset();
}

void ADVManager::ApplyKeyConfig() {
    if (inputLayer) ApplyTalkKeyBindings(*inputLayer);
}
