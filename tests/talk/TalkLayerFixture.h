#pragma once
// A talk layer over recorders: script files in a temp game folder, a draw layer that
// records every call (and can type real messages through the layer's draw engine), an
// image layer that hands out counted fake handles, and stdout captured per test.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "datagen/writers/Bytes.h"
#include "engine/files/OpenFile.h"
#include "engine/input/Input.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/Log.h"
#include "support/HeadlessTest.h"
#include "talk/ADVLayer.h"
#include "talk/FakeLayers.h"
#include "talk/ScriptHost.h"
#include "talk/TalkDraw.h"
#include "talk/TalkFixture.h"

namespace talktest {

class CountingDrawLayer : public RecordingDrawLayer {
public:
    ImageGroup* LoadImage(const char16_t* path) override {
        loaded.push_back(path);
        if (loadMilliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(loadMilliseconds));
        if (std::u16string(path).find(u"missing") != std::u16string::npos) return nullptr;
        return reinterpret_cast<ImageGroup*>(uintptr_t(0x1000 * loaded.size()));
    }
    void FreeImage(ImageGroup*) override { ++freed; }
    size_t ImageBytes(ImageGroup*) override { return bytesPerImage; }
    std::vector<std::u16string> loaded;
    size_t freed = 0;
    // What each image's pixels take, decoded, and how long each load takes (a slow disk).
    size_t bytesPerImage = 0;
    int loadMilliseconds = 0;
};

class RecordingADVDrawLayer : public ADVDrawLayer {
public:
    explicit RecordingADVDrawLayer(std::shared_ptr<DrawFunctionLayer> container)
        : ADVDrawLayer(std::move(container)) {}
    void Record(const std::string& call) { calls.push_back(call); }
    void ShowWindow() override { Record("ShowWindow"); }
    void ShowAutoModeIcon(bool on) override { Record(std::string("AutoIcon ") + (on ? "1" : "0")); }
    void HideWindowLayers() override {}
    void ShowWindowLayers() override {}
    int32_t GetReservedLayerCount() override { return 3; }
    void ShowMessage(int32_t position, const char* text, int32_t face, int32_t minimum) override {
        Record("ShowMessage " + std::to_string(position) + " " + text + " " + std::to_string(face) + " " +
               std::to_string(minimum));
        if (owner) {
            current = owner->CreateSentStringObject({100, 500}, text, minimum, nullptr);
            drawObjects->Add(0, current);
        } else {
            pendingWait = typeFrames;
        }
    }
    void ShowCharaObject(int32_t position, bool active) override {
        Record("Show " + std::to_string(position) + (active ? " active" : " grey"));
        if (active) ++activeCount;
    }
    void RemoveCharaObject(int32_t position, bool wasActive) override {
        Record("Remove " + std::to_string(position));
        if (wasActive) --activeCount;
    }
    void ActivateChara(int32_t position) override {
        Record("Activate " + std::to_string(position));
        ++activeCount;
    }
    void DeactivateChara(int32_t position) override {
        Record("Deactivate " + std::to_string(position));
        --activeCount;
    }
    void BuildSelectMenu(const std::vector<std::string>& list) override {
        choices = list;
        Record("BuildSelectMenu " + std::to_string(list.size()));
    }
    void HighlightChoice(int32_t index) override { Record("Highlight " + std::to_string(index)); }
    void UnhighlightChoice(int32_t index) override { Record("Unhighlight " + std::to_string(index)); }
    void ClearSelectMenu() override { Record("ClearSelectMenu"); }
    bool IsRightPosition(int32_t position) override { return position > 1; }
    void ScrollBacklog(bool newer) override { Record(std::string("ScrollBacklog ") + (newer ? "1" : "0")); }
    void DrawBacklog() override { Record("DrawBacklog"); }
    void OpenBacklog() override { Record("OpenBacklog"); }
    void CloseBacklog() override { Record("CloseBacklog"); }
    void DrawBG(uint32_t kind) override { Record("DrawBG " + std::to_string(kind)); }
    // Without an owner a message holds the scenario for typeFrames frames.
    int32_t GetMessageWait() override {
        if (owner) return current ? current->GetMessageWait() : 0;
        if (pendingWait > 0) return pendingWait--;
        return 0;
    }
    std::shared_ptr<IDrawObject> GetCharaObject(int32_t) override {
        return std::make_shared<NullDrawObject>();
    }

    bool Has(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    std::vector<std::string> calls;
    std::vector<std::string> choices;
    int32_t activeCount = 0;
    int32_t typeFrames = 0;
    int32_t pendingWait = 0;
    BasicADVLayer* owner = nullptr;
    std::shared_ptr<SentStringDrawObject> current;
};

class TestADVLayer : public BasicADVLayer {
public:
    using BasicADVLayer::BasicADVLayer;
    std::shared_ptr<ADVDrawLayer> GetDrawLayer() override {
        recorder = std::make_shared<RecordingADVDrawLayer>(drawObjects);
        recorder->owner = this;
        return recorder;
    }
    void ChangeBGM(int32_t kind) override { bgm.push_back(kind); }
    int32_t PlayVoice(const char16_t*, int32_t number) override {
        voices.push_back(number);
        return voiceFrames;
    }
    std::shared_ptr<RecordingADVDrawLayer> recorder;
    std::vector<int32_t> bgm;
    std::vector<int32_t> voices;
    int32_t voiceFrames = -1;
};

class TalkLayerTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_EQ(DxSetCurrentDir(DxPathFromUtf8(TempDir().string()).c_str()), 0);
        WriteScript("talk/script/lib.lua", "");
        WriteScript("talk/script/regData.lua", "");
        MountFileSystem();
        images = std::make_shared<CountingDrawLayer>();
        font = std::make_shared<FakeFontLayer>();
        input = std::make_shared<InputFunctionLayer>();
        SetDefaultKeyboardTable();
        ApplyTalkKeyBindings(*input);
        fflush(stdout);
        stdoutFile = std::tmpfile();
        savedStdout = dup(fileno(stdout));
        dup2(fileno(stdoutFile), fileno(stdout));
    }
    void TearDown() override {
        layer.reset();
        // gtest reports into the captured stdout too: show it all when something failed.
        if (HasFailure()) std::fprintf(stderr, "%s", Stdout().c_str());
        RestoreStdout();
        HeadlessTest::TearDown();
    }
    void RestoreStdout() {
        if (savedStdout < 0) return;
        fflush(stdout);
        dup2(savedStdout, fileno(stdout));
        close(savedStdout);
        savedStdout = -1;
    }
    // Everything the layer wrote to stdout so far.
    std::string Stdout() {
        fflush(stdout);
        std::string text;
        std::rewind(stdoutFile);
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, stdoutFile)) > 0) text.append(buffer, got);
        return text;
    }

    void WriteRaw(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(
            datagen::WriteFileBytes((TempDir() / name).string(), datagen::Bytes(bytes.begin(), bytes.end())));
    }
    void WriteScript(const std::string& name, const std::string& body) {
        WriteRaw(name, "\xEF\xBB\xBF" + body);
    }

    // A layer with the game's settings, initialised; false when the set-up failed.
    bool MakeLayer() {
        layer = std::make_unique<TestADVLayer>(images, font, input);
        layer->setting = GameSetting();
        return layer->Initialize();
    }
    RecordingADVDrawLayer& Rec() { return *layer->recorder; }

    // Starts a scenario given as text and runs its first frame, and the frames after it while its
    // first stretch is paused or the layer is held for debt (at most kSettleFrames more): a compile
    // is charged its measured time, which on a busy machine may take the first frame's share.
    void Start(const std::string& body, const char* name = "talk/script/scenario/test.lua") {
        StartFirstFrame(body, name);
        Settle();
    }
    // The frames after a scenario's first while its first stretch is paused or the layer is held
    // for debt, at most kSettleFrames.
    void Settle() {
        for (int frame = 0; frame < kSettleFrames && layer && !layer->IsFinished() &&
                            (layer->stretchPaused || ScriptDebt(layer->LuaState()) > 0);
             ++frame)
            Frame();
    }
    static constexpr int kSettleFrames = 4;

    // Starts a scenario given as text and runs its first frame only.
    void StartFirstFrame(const std::string& body, const char* name = "talk/script/scenario/test.lua") {
        WriteScript(name, body);
        if (!layer) {
            ASSERT_TRUE(MakeLayer());
        }
        layer->SetScriptPath(name);
        Frame();
    }

    // One frame with the given DirectInput keys down.
    void Frame(std::initializer_list<int> keys = {}) {
        for (uint8_t& key : g_KeyboardState) key = 0;
        for (int key : keys) g_KeyboardState[key] = 1;
        layer->Update();
    }

    static constexpr int kDecide = 44;  // Z, the default decide key
    static constexpr int kUpKey = 200;
    static constexpr int kEscape = 0x01;
    static constexpr int kCtrl = 0x1D;
    static constexpr int kSpace = 0x39;

    std::shared_ptr<CountingDrawLayer> images;
    std::shared_ptr<FakeFontLayer> font;
    std::shared_ptr<InputFunctionLayer> input;
    std::unique_ptr<TestADVLayer> layer;
    std::FILE* stdoutFile = nullptr;
    int savedStdout = -1;
};

// Makes the global name a function that counts its calls in *counter (set to 0): finalisers call it
// to show they ran.
inline void RegisterCallCounter(lua_State* state, const char* name, int* counter) {
    *counter = 0;
    lua_pushlightuserdata(state, counter);
    lua_pushcclosure(
        state,
        [](lua_State* s) {
            ++*static_cast<int*>(lua_touserdata(s, lua_upvalueindex(1)));
            return 0;
        },
        1);
    lua_setglobal(state, name);
}

}  // namespace talktest
