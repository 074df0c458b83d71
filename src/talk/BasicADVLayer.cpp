#include "talk/ADVLayer.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "engine/text/CharCode.h"
#include "platform/Log.h"
#include "talk/ADVAllocator.h"
#include "talk/BindingPrices.h"
#include "talk/DrawFunctionLayer.h"
#include "talk/DrawObject.h"
#include "talk/MessageObjects.h"
#include "talk/MessageStructure.h"
#include "talk/PhysicalLayer.h"
#include "talk/ScriptBindings.h"
#include "talk/ScriptHost.h"

namespace {

constexpr const char* kLibScript = "talk/script/lib.lua";
constexpr const char* kRegDataScript = "talk/script/regData.lua";

struct ScenarioLoad {
    const char* path;
    lua_State* thread = nullptr;
    int ref = -1;
    int status = 0;
};

// Makes the scenario thread (kept by a registry reference) and loads the scenario into it.
void CreateScenarioThread(lua_State* state, void* context) {
    auto* load = static_cast<ScenarioLoad*>(context);
    load->thread = lua_newthread(state);
    load->ref = luaL_ref(state, LUA_REGISTRYINDEX);
    load->status = LoadScriptFile(load->thread, load->path);
}

void RegisterAll(lua_State* state, void* context) {
    RegisterTalkBindings(state, static_cast<BasicADVLayer*>(context));
}

void CallRegisterScript(lua_State*, void* context) {
    static_cast<BasicADVLayer*>(context)->RegisterScript();
}

// Loads and runs one library script (context: its name); a failure raises its message.
void RunLibraryChunk(lua_State* state, void* context) {
    if (LoadScriptFile(state, static_cast<const char*>(context)) != LUA_OK) lua_error(state);
    lua_call(state, 0, 0);
}

// Under the protected call and the budget of every entry into Lua; false with the message on top.
bool RunLibraryScript(lua_State* state, const char* name) {
    return RunScriptProtected(state, RunLibraryChunk, const_cast<char*>(name));
}

// The first line of the report on top of thread, without its "ERROR: " mark, for the log.
std::string ReportedReason(lua_State* thread) {
    constexpr size_t kLoggedReasonBytes = 300;
    if (lua_type(thread, -1) != LUA_TSTRING) return "(no message)";
    std::string reason = lua_tostring(thread, -1);
    if (reason.compare(0, 7, "ERROR: ") == 0) reason.erase(0, 7);
    reason = reason.substr(0, std::min(reason.find('\n'), kLoggedReasonBytes));
    return reason;
}

}  // namespace

ADVLayer::ADVLayer(std::shared_ptr<IDrawPhysicalLayer> draw, std::shared_ptr<IFontPhysicalLayer> font,
                   std::shared_ptr<InputFunctionLayer> inputLayer)
    : drawObjects(std::make_shared<DrawFunctionLayer>(std::move(draw), std::move(font))),
      input(std::move(inputLayer)),
      backlog(kBacklogSize) {}

ADVLayer::~ADVLayer() = default;

BasicADVLayer::BasicADVLayer(std::shared_ptr<IDrawPhysicalLayer> draw,
                             std::shared_ptr<IFontPhysicalLayer> font,
                             std::shared_ptr<InputFunctionLayer> inputLayer)
    : ADVLayer(std::move(draw), std::move(font), std::move(inputLayer)) {}

BasicADVLayer::~BasicADVLayer() {
    DropScenario();
    CloseScriptState(luaState);
}

bool BasicADVLayer::Initialize() {
    drawLayer = GetDrawLayer();
    charaSlots.clear();
    if (drawLayer) {
        drawLayer->LoadImages();
        const int32_t count = drawLayer->GetReservedLayerCount();
        for (int32_t position = 0; position <= count && position < kMaxCharaSlots; ++position) {
            stCharaSlot slot;
            slot.position = position;
            charaSlots.push_back(slot);
        }
    }
    return SetupScript();
}

void BasicADVLayer::SetScriptPath(const char* path) {
    // The scenario it replaces runs no further: a skip of it ends here as leaving the scene ends
    // one, its music change dropped, and the new scenario starts at the next update.
    EndSkip(false);
    RetireScenario();
    scriptPath = path ? path : "";
    startPending = true;
    finished = false;
}

// ---- script host ----

namespace {

// step: what ran last, for the log when a step fails.
bool SetupSteps(lua_State* state, BasicADVLayer* layer, const char** step) {
    *step = "the game's bindings";
    if (!RunScriptProtected(state, RegisterAll, layer)) return false;
    *step = kLibScript;
    if (!RunLibraryScript(state, kLibScript)) return false;
    *step = kRegDataScript;
    if (!RunLibraryScript(state, kRegDataScript)) return false;
    *step = "the scenario's registration";
    return RunScriptProtected(state, CallRegisterScript, layer);
}

// The state is left half-built by a panic; setjmp lives in a frame with nothing to destroy.
bool SetupGuarded(lua_State* state, BasicADVLayer* layer, const char** step) {
    std::jmp_buf panic;
    if (setjmp(panic) != 0) {
        SetScriptPanicJump(nullptr);
        return false;
    }
    SetScriptPanicJump(&panic);
    const bool ok = SetupSteps(state, layer, step);
    SetScriptPanicJump(nullptr);
    return ok;
}

constexpr size_t kLoggedReasonBytes = 400;
// What a hash map keeps for each name besides its characters.
constexpr size_t kCacheNodeBytes = 64;

// The cache's key for an image name: back slashes turned into "/", repeated slashes folded and
// "." segments removed, so that one file is one entry (and one load) whatever its spelling. A
// leading or trailing slash stays: the first makes the name absolute, which is refused, and the
// second names a folder.
std::string ImageCacheKey(const char* path) {
    std::string key;
    if (!path) return key;
    const std::string name(path);
    size_t start = 0;
    const bool leading = !name.empty() && (name[0] == '/' || name[0] == '\\');
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        const std::string segment = name.substr(start, end - start);
        if (!segment.empty() && segment != ".") {
            if (!key.empty() || leading) key += '/';
            key += segment;
        }
        start = end + 1;
    }
    if (key.empty() && leading) key = "/";
    const char last = name.empty() ? '\0' : name.back();
    if ((last == '/' || last == '\\') && !key.empty() && key.back() != '/') key += '/';
    return key;
}

}  // namespace

bool BasicADVLayer::SetupScript() {
    if (luaState) {
        DropScenario();
        CloseScriptState(luaState);
        luaState = nullptr;
    }
    // What the old state was charged died with it.
    imageNameCharge.Clear();
    imagePixelCharge.Clear();
    charaCharge.Clear();
    luaState = NewScriptState();
    if (!luaState) return false;
    const char* step = "";
    {
        // The library scripts and the registration are one frame, as an update is.
        ScriptFrame frame(luaState);
        if (SetupGuarded(luaState, this, &step)) {
            // The heap the host's set-up made is not the scenarios' to pay for.
            ScriptAccount(luaState)->StartHeapPeak();
            return true;
        }
        // The report below replaces the message: the log keeps its first part.
        const char* message = lua_type(luaState, -1) == LUA_TSTRING ? lua_tostring(luaState, -1) : nullptr;
        std::string reason = message ? message : "(no message)";
        if (reason.size() > kLoggedReasonBytes) reason = reason.substr(0, kLoggedReasonBytes) + "...";
        ReportScriptError(luaState);
        LogError("talk: the script host could not be set up (%s): %s; no talk will run", step,
                 reason.c_str());
    }
    CloseScriptState(luaState);
    luaState = nullptr;
    return false;
}

void BasicADVLayer::DropScenario() {
    if (luaState && scenarioRef >= 0) luaL_unref(luaState, LUA_REGISTRYINDEX, scenarioRef);
    scenarioRef = -1;
    scenarioThread = nullptr;
    stretchPaused = false;
    ClearScriptDebt(luaState);
}

void BasicADVLayer::RetireScenario() {
    const bool held = luaState && scenarioRef >= 0;
    DropScenario();
    if (!held) return;
    // What the scenario held is finalised now, in a frame of its own: its finalisers must not
    // take the budget of the scenario that follows.
    ScriptFrame frame(luaState);
    CollectScriptGarbage(luaState);
    ClearScriptDebt(luaState);
}

void BasicADVLayer::EndScenario() {
    DropScenario();
    finished = true;
}

void BasicADVLayer::RunScript(const char* path) {
    if (!luaState) {
        // Nothing can run: the scene must still end.
        LogError("talk: the scenario %s cannot start without a script host", path ? path : "");
        finished = true;
        return;
    }
    DropScenario();
    EndSkip(false);
    ScenarioLoad load{path ? path : ""};
    const int top = lua_gettop(luaState);
    if (!RunScriptProtected(luaState, CreateScenarioThread, &load)) {
        std::printf("%s\n", lua_tostring(luaState, -1) ? lua_tostring(luaState, -1) : "");
        std::fflush(stdout);
        lua_settop(luaState, top);
        if (load.ref >= 0) luaL_unref(luaState, LUA_REGISTRYINDEX, load.ref);
        finished = true;
        return;
    }
    lua_settop(luaState, top);
    scenarioRef = load.ref;
    scenarioThread = load.thread;
    if (load.status != LUA_OK) {
        const char* message = lua_tostring(scenarioThread, -1);
        std::printf("%s\n", message ? message : "");
        std::fflush(stdout);
        LogError("talk: the scenario %s could not be loaded", load.path);
        EndScenario();
        return;
    }
    finished = false;
    framesSinceStart = 0;
    inputGate = false;
}

void BasicADVLayer::ResumeScript() {
    if (!scenarioThread) return;
    bool paused = false;
    const int status = ResumeScriptStretch(
        scenarioThread, stretchPaused ? eScriptStretch::kGoesOn : eScriptStretch::kNew, paused);
    stretchPaused = paused;
    if (status == LUA_YIELD) {
        if (!paused) lua_settop(scenarioThread, 0);
        return;
    }
    if (status != LUA_OK) {
        ReportScriptError(scenarioThread);
        LogError("talk: the scenario %s ended with an error: %s", scriptPath.c_str(),
                 ReportedReason(scenarioThread).c_str());
    }
    EndScenario();
    // What the scenario dropped is finalised in its own frame: a finaliser that spins would
    // otherwise take the budget of whichever scenario the collector next finds it in.
    CollectScriptGarbage(luaState);
    ClearScriptDebt(luaState);
}

// ---- frame ----

bool BasicADVLayer::Pressed(int action) const {
    return input && input->Test(action, TalkInput::kPressed);
}
bool BasicADVLayer::Down(int action) const {
    return input && input->Test(action, TalkInput::kDown);
}
bool BasicADVLayer::Repeat(int action) const {
    return input && input->Test(action, TalkInput::kRepeat);
}

void BasicADVLayer::Update() {
    // Every entry into Lua this update makes (a skip's many resumes, finalisers between them, the
    // error report) draws on one budget: the frame's work stays bounded however it is split.
    ScriptFrame frame(luaState);
    if (input) input->Update();
    if (PayScriptDebt(luaState)) {
        HoldForDebt();
        return;
    }
    bool fast = false;
    if (skipAll) {
        // A skip that did not end in its frame goes on, taking no other input meanwhile.
        SkipStretches();
    } else if (stretchPaused) {
        // A stretch that spent its frame's share goes on from where it stands, the scene as it is;
        // MENU skips the rest from there.
        if (Pressed(TalkAction::SKIP_ALL)) {
            SkipRest();
        } else {
            ResumeScript();
        }
    } else if (!finished) {
        busy = drawLayer && drawLayer->GetMessageWait() != 0;
        if (waitFrames > 0) {
            --waitFrames;
            busy = true;
        }
        bool advance = false;
        if (!busy && resumeWhenIdle) {
            advance = true;
            resumeWhenIdle = false;
            waitMustActive = false;
        }
        skipping = false;
        switch (state) {
            case kNormal:
                NormalStep(fast, advance);
                break;
            case kScriptAuto:
                ScriptAutoStep(advance);
                break;
            case kSelection:
                SelectionStep(advance);
                break;
            case kBacklog:
                BacklogStep();
                break;
            default:
                break;
        }
        if (stopFastHeld) {
            if (!Down(TalkAction::SKIP)) {
                stopFastHeld = false;
            } else if (fast || advance) {
                fast = false;
                advance = false;
            }
        }
        if (startPending) {
            if (busy) EmptyHookB();
            RunScript(scriptPath.c_str());
            if (drawLayer) drawLayer->ShowWindow();
            startPending = false;
            advance = true;
        }
        if (waitMustActive) {
            fast = false;
            if (advance && scenarioThread) {
                if (busy) EmptyHookB();
                ResumeScript();
            }
        } else if (fast && waitFrames != 0) {
            waitFrames = 0;
            resumeWhenIdle = true;
        } else if (advance && scenarioThread) {
            if (busy) EmptyHookB();
            ResumeScript();
        }
    }
    EmptyHook();
    drawObjects->UpdateAll(fast);
}

void BasicADVLayer::Draw() {
    drawObjects->DrawAll();
}

void BasicADVLayer::SceneClock() {
    if (inputGate) return;
    if (framesSinceStart >= kSceneClockFrames)
        inputGate = true;
    else
        ++framesSinceStart;
}

void BasicADVLayer::NormalStep(bool& fast, bool& advance) {
    SceneClock();
    if (Pressed(TalkAction::DECIDE)) {
        if (busy) {
            setting.autoMode = 0;
            autoOwned = false;
            if (drawLayer) drawLayer->ShowAutoModeIcon(false);
            fast = true;
        } else {
            advance = true;
        }
        return;
    }
    if (!startPending && inputGate && Pressed(TalkAction::BLOCK)) return;
    if (Down(TalkAction::SKIP)) {
        skipping = true;
        if (busy)
            fast = true;
        else if (Repeat(TalkAction::SKIP))
            advance = true;
        return;
    }
    if (Pressed(TalkAction::SKIP_ALL) && scenarioThread) {
        // The skip resumes the scenario itself: no other resume this frame, even one that was due.
        advance = false;
        SkipRest();
        return;
    }
    if (Pressed(TalkAction::AUTO)) {
        setting.autoMode = setting.autoMode ? 0 : 1;
        autoOwned = setting.autoMode != 0;
        if (drawLayer) drawLayer->ShowAutoModeIcon(autoOwned);
        return;
    }
    if (Pressed(TalkAction::BACKLOG)) {
        fast = true;
        savedState = state;
        state = kBacklog;
        if (drawLayer) {
            drawLayer->OpenBacklog();
            drawLayer->DrawBacklog();
        }
        return;
    }
    if (setting.autoMode && !busy) advance = true;
}

// The player skips the rest of the scenario: it is resumed, stretch by stretch (each resume runs
// it to its next wait), until it ends. A frame starts another stretch while those before it have
// spent less than one budget and half its clock, and a stretch that spends the rest of that share
// pauses as in play, so a frame spends about one budget; the skip goes on in the next frame
// (SkipStretches), from where a paused stretch stands.
void BasicADVLayer::SkipRest() {
    StartSkip();
    SkipStretches();
}

void BasicADVLayer::StartSkip() {
    skipAll = true;
    skip = stSkipProgress();
    SetScriptSkipping(luaState, true);
    bgmPending = false;
    if (busy) EmptyHookB();
}

// A frame that pays back work the scripts could not pause starts no stretch and moves nothing: the
// scene is held as a paused one, taking no input but MENU, which starts the skip that the frames
// after it run.
void BasicADVLayer::HoldForDebt() {
    if (!skipAll && scenarioThread && Pressed(TalkAction::SKIP_ALL)) {
        StartSkip();
        if (drawLayer) drawLayer->CompleteMessage();
    }
    if (skipAll) ++skip.frames;
}

// What bounds the whole skip, carried across its frames: its resumes, stretches' budgets and
// frames' clocks. A scene whose every stretch plays within its frame stays far inside them.
const char* BasicADVLayer::PassedSkipBound(const stScriptLimits& limits, char* text, size_t size) const {
    if (skip.resumes >= kMaxSkipResumes) {
        std::snprintf(text, size, "%d resumes", kMaxSkipResumes);
    } else if (skip.units >= limits.stretchUnits * kSkipStretchBudgets) {
        std::snprintf(text, size, "%llu million instructions",
                      static_cast<unsigned long long>(limits.stretchUnits * kSkipStretchBudgets / 1000000));
    } else if (skip.nanoseconds >= limits.frameNanoseconds * kSkipFrameClocks) {
        std::snprintf(text, size, "%lld ms",
                      static_cast<long long>(limits.frameNanoseconds * kSkipFrameClocks / 1000000));
    } else {
        return nullptr;
    }
    return text;
}

void BasicADVLayer::SkipStretches() {
    const stScriptLimits limits = ScriptLimits(luaState);
    for (int32_t stretches = 0; scenarioThread; ++stretches) {
        char bound[64];
        if (PassedSkipBound(limits, bound, sizeof bound)) {
            std::printf("ERROR: the scenario %s did not end within %s of a skip\n", scriptPath.c_str(),
                        bound);
            std::fflush(stdout);
            LogError("talk: the scenario %s did not end within %s of a skip", scriptPath.c_str(), bound);
            EndScenario();
            CollectScriptGarbage(luaState);
            break;
        }
        const stScriptSpent before = ScriptFrameSpent(luaState);
        if (stretches > 0 &&
            (before.units >= limits.stretchUnits || before.nanoseconds >= limits.frameNanoseconds / 2))
            break;
        StartScriptStretch(luaState);
        ResumeScript();
        const stScriptSpent after = ScriptFrameSpent(luaState);
        skip.units += after.units - before.units;
        skip.nanoseconds += after.nanoseconds - before.nanoseconds;
        ++skip.resumes;
        // The stretch spent the frame's share: it goes on in the next frame.
        if (stretchPaused) break;
    }
    ++skip.frames;
    if (!scenarioThread) {
        EndSkip(true);
        return;
    }
    // Until it ends the player sees the scene as it was at the press, its line shown whole.
    if (skip.frames == 1 && drawLayer) drawLayer->CompleteMessage();
}

void BasicADVLayer::EndSkip(bool playPendingBgm) {
    if (!skipAll) return;
    skipAll = false;
    if (luaState) SetScriptSkipping(luaState, false);
    if (playPendingBgm && bgmPending) ChangeBGM(pendingBgm);
    bgmPending = false;
}

void BasicADVLayer::ScriptAutoStep(bool& advance) {
    SceneClock();
    if (setting.autoMode && !busy) advance = true;
}

void BasicADVLayer::SelectionStep(bool& advance) {
    if (Repeat(TalkAction::UP)) {
        MoveSelectCursor(false);
        PlaySE(cursorSe);
    }
    if (Repeat(TalkAction::DOWN)) {
        MoveSelectCursor(true);
        PlaySE(cursorSe);
    }
    // A selection with nothing to choose waits for a decide like a message.
    if (Pressed(TalkAction::DECIDE) && (IsSelecting() || choiceCount == 0)) {
        PlaySE(decideSe);
        advance = true;
    }
}

void BasicADVLayer::BacklogStep() {
    if (!drawLayer) return;
    if (Repeat(TalkAction::UP)) {
        drawLayer->ScrollBacklog(false);
        drawLayer->DrawBacklog();
    }
    if (Repeat(TalkAction::DOWN)) {
        drawLayer->ScrollBacklog(true);
        drawLayer->DrawBacklog();
    }
    if (Pressed(TalkAction::DECIDE) || Pressed(TalkAction::CANCEL)) {
        drawLayer->CloseBacklog();
        EmptyHookB();
        state = savedState;
    }
}

void BasicADVLayer::ClearSelect() {
    cursor = -1;
    if (drawLayer) drawLayer->ClearSelectMenu();
}

void BasicADVLayer::MoveSelectCursor(bool forward) {
    if (choiceCount <= 0 || !drawLayer) return;
    if (cursor == -1) {
        cursor = forward ? 0 : choiceCount - 1;
        drawLayer->HighlightChoice(cursor);
        return;
    }
    const int32_t next = (cursor + (forward ? 1 : -1) + choiceCount) % choiceCount;
    if (next == cursor) return;
    drawLayer->UnhighlightChoice(cursor);
    cursor = next;
    drawLayer->HighlightChoice(cursor);
}

void BasicADVLayer::Reset() {
    // The scene is left: a skip still running ends, and its music change with it, and so does a
    // stretch that was to go on.
    EndSkip(false);
    RetireScenario();
    if (drawLayer) drawLayer->BuildDrawObjects();
    waitFrames = 0;
    finished = true;
    busy = false;
    startPending = resumeWhenIdle = stopFastHeld = skipping = false;
    cursor = -1;
    state = savedState = kNormal;
    if (autoOwned) {
        setting.autoMode = 0;
        if (drawLayer) drawLayer->ShowAutoModeIcon(false);
    }
    if (settingSaved) {
        setting.charWait = savedCharWait;
        setting.pauseWait = savedPauseWait;
        setting.autoWait = savedAutoWait;
    }
    autoOwned = settingSaved = false;
    backlog.clear();
    backlogCharge.Clear();
    messageCharge.Clear();
    for (stCharaSlot& slot : charaSlots) ClearSlot(slot);
    mirrorTable.clear();
}

void BasicADVLayer::RemoveDrawObjects(int32_t layer) {
    drawObjects->Remove(layer);
}

void BasicADVLayer::ClearDrawObjects() {
    drawObjects->Clear();
}

std::shared_ptr<SentStringDrawObject> BasicADVLayer::CreateSentStringObject(const CADVPoint& position,
                                                                            const char* text, int32_t minimum,
                                                                            const CADVRect* wrap) {
    try {
        return ::CreateSentStringObject(setting, *drawObjects, position, text, minimum, wrap);
    } catch (const char*) {
        // The markup error itself is an empty string: the script's report names what and where.
        ThrowScriptError("%s: markup error: %s", scriptPath.c_str(), LastMarkupError().c_str());
    }
}

std::shared_ptr<StringDrawObject> BasicADVLayer::CreateStringObject(const char* text,
                                                                    const CADVPoint& position,
                                                                    const CADVRect* wrap, CADVRect* size) {
    try {
        return ::CreateStringObject(setting, *drawObjects, text, position, wrap, size);
    } catch (const char*) {
        ThrowScriptError("%s: markup error: %s", scriptPath.c_str(), LastMarkupError().c_str());
    }
}

// ---- script calls on the layer ----

void BasicADVLayer::drawBG(int32_t number) {
    if (!drawLayer) return;
    // A kind that draws nothing takes no room, so a full scene does not refuse it.
    const auto kind = static_cast<uint32_t>(number);
    if (kind >= kBackgroundKinds) return;
    CheckDrawObjectRoom("drawBG");
    drawLayer->DrawBG(kind);
}

void BasicADVLayer::wait(int32_t frames) {
    waitFrames = frames;
    resumeWhenIdle = true;
}

void BasicADVLayer::waitMust(int32_t frames) {
    waitFrames = frames;
    resumeWhenIdle = true;
    waitMustActive = true;
}

void BasicADVLayer::stopFast() {
    stopFastHeld = true;
}

// Made outside the pool: the deleter that counts them back needs an allocation of its own.
template <typename T, typename... Args>
std::shared_ptr<T> BasicADVLayer::MakeScriptDrawObject(const char* call, Args&&... args) {
    CheckLiveScriptObjects(call);
    T* object = new T(std::forward<Args>(args)...);
    ++*liveScriptDrawObjects;
    // Should the shared pointer fail, the deleter runs and counts the object back.
    return std::shared_ptr<T>(object, [live = liveScriptDrawObjects](T* dead) {
        --*live;
        delete dead;
    });
}

std::shared_ptr<IDrawObject> BasicADVLayer::drawImage(int32_t layer, const char* path,
                                                      const CADVPoint& position, const CADVRect& source,
                                                      bool flip) {
    CheckDrawObjectRoom("drawImage");
    ImageGroup* image = CreateScriptImage(path, "drawImage");
    auto object =
        MakeScriptDrawObject<ImageDrawObject>("drawImage", position, image, source, 0xFFFFFFFFu, flip);
    drawObjects->Add(layer, object);
    return object;
}

void BasicADVLayer::setSelectMessage(const luabind::adl::object& choices) {
    if (luabind::type(choices) != LUA_TTABLE) return;
    // Walked raw, with nothing that calls into Lua while the list is alive: a Lua error would
    // jump over its destructor. The copies are paid for before any is made: one long string
    // named again and again costs the heap a few bytes a time, its copies its whole length.
    lua_State* luaStack = choices.interpreter();
    choices.push(luaStack);
    size_t count = 0;
    size_t bytes = 0;
    lua_pushnil(luaStack);
    while (lua_next(luaStack, -2)) {
        if (lua_type(luaStack, -1) != LUA_TSTRING) {
            lua_pop(luaStack, 3);
            ThrowScriptError("a choice is not a string");
        }
        bytes += lua_rawlen(luaStack, -1) + 1 + sizeof(std::string);
        ++count;
        lua_pop(luaStack, 1);
    }
    lua_pop(luaStack, 1);
    ScriptCharge copies;
    ChargeForScript(copies, Account(), bytes, kRefusedChoices, "setSelectMessage", "copies of the choices");
    ChargeBindingWork(LuaState(), count * kChoiceUnits + bytes * kChoiceByteUnits, "setSelectMessage");
    std::vector<std::string> list;
    list.reserve(count);
    choices.push(luaStack);
    lua_pushnil(luaStack);
    while (lua_next(luaStack, -2)) {
        size_t length = 0;
        const char* text = lua_tolstring(luaStack, -1, &length);
        list.emplace_back(text, length);
        lua_pop(luaStack, 1);
    }
    lua_pop(luaStack, 1);
    ClearSelect();
    state = kSelection;
    choiceCount = static_cast<int32_t>(list.size());
    cursor = -1;
    if (drawLayer) drawLayer->BuildSelectMenu(list);
}

int32_t BasicADVLayer::getSelectResult() const {
    return cursor;
}

void BasicADVLayer::clearSelectMessage() {
    ClearSelect();
    state = kNormal;
}

void BasicADVLayer::changeBGM(int32_t kind) {
    ChangeBGM(kind);
}

void BasicADVLayer::playSE(int32_t number) {
    PlaySE(number);
}

ImageGroup* BasicADVLayer::CreateImage(const char* path) {
    return CacheImage(path, nullptr);
}

ImageGroup* BasicADVLayer::CreateScriptImage(const char* path, const char* call) {
    return CacheImage(path, call);
}

ImageGroup* BasicADVLayer::CacheImage(const char* path, const char* call) {
    const std::string name = ImageCacheKey(path);
    if (call) CheckScriptPathLength(path ? std::strlen(path) : 0, call, "an image name");
    const std::u16string wide = ToWString(name);
    auto found = imageCache.find(wide);
    if (found != imageCache.end()) return found->second;
    // An image refused for its pixels is not decoded again for nothing.
    if (call && refusedImages.count(wide) != 0) RefuseImagePixels(call, name.c_str(), 0);
    // Opening the file is paid for by the open and by the bytes of the name the file layer walks:
    // the clock stands still meanwhile, so this is what bounds the opens a frame may make.
    if (call) ChargeBindingWork(LuaState(), kFileOpenUnits + name.size() * kPathByteUnits, call);
    // Every name a script asks for stays until the talk manager finalises: a script making up
    // new names would otherwise grow the cache without end.
    if (call)
        ChargeForScript(imageNameCharge, Account(), (wide.size() + 1) * sizeof(char16_t) + kCacheNodeBytes,
                        kRefusedImageName, call, "another image name");
    // A refusal or a failed load is kept like an image, so asking again logs nothing more.
    ImageGroup* image = nullptr;
    if (IsSafeScriptPath(path, "image") && drawObjects->DrawLayer())
        image = LoadScriptImage(wide, name, call);
    imageCache.emplace(wide, image);
    return image;
}

ImageGroup* BasicADVLayer::LoadScriptImage(const std::u16string& wide, const std::string& name,
                                           const char* call) {
    IDrawPhysicalLayer* draw = drawObjects->DrawLayer();
    ScriptMemoryAccount* account = call ? Account() : nullptr;
    if (account && account->Charged(eScriptPool::ImagePixels) >= account->ImageBudget()) {
        refusedImages.insert(wide);
        RefuseImagePixels(call, name.c_str(), 0);
    }
    // The file's head is read before its pixels are decoded: a picture that cannot fit is refused
    // without holding its pixels or spending the decode. A head that does not tell leaves it to the
    // load, which is charged afterwards all the same.
    size_t expected = 0;
    if (account) {
        PauseScriptClock reading;
        expected = draw->ImageBytesFromHeader(wide.c_str());
    }
    if (account && expected > account->ImageBudget() - account->Charged(eScriptPool::ImagePixels)) {
        refusedImages.insert(wide);
        RefuseImagePixels(call, name.c_str(), expected);
    }
    ImageGroup* image = nullptr;
    {
        PauseScriptClock loading;
        image = draw->LoadImage(wide.c_str());
    }
    if (!account || !image) return image;
    const size_t bytes = draw->ImageBytes(image);
    if (imagePixelCharge.Add(account, eScriptPool::ImagePixels, bytes)) return image;
    draw->FreeImage(image);
    refusedImages.insert(wide);
    RefuseImagePixels(call, name.c_str(), bytes);
}

void BasicADVLayer::RefuseImagePixels(const char* call, const char* name, size_t bytes) {
    ScriptMemoryAccount* account = Account();
    char more[48] = "does not fit";
    if (bytes > 0) std::snprintf(more, sizeof more, "would take %zu more", bytes);
    char message[320];
    std::snprintf(message, sizeof message,
                  "%s: the images the script named take %zu of the %zu bytes of pixels they may; %.100s%s %s",
                  call, account ? account->Charged(eScriptPool::ImagePixels) : 0,
                  account ? account->ImageBudget() : 0, name, std::strlen(name) > 100 ? "..." : "", more);
    RefuseForScript(account, kRefusedImagePixels, message);
}

void BasicADVLayer::createCache(const char* path) {
    CreateScriptImage(path, "createCache");
}

std::shared_ptr<IDrawObject> BasicADVLayer::SkippedDrawObject(const char* call) {
    return MakeScriptDrawObject<ImageDrawObject>(call, CADVPoint{}, nullptr, CADVRect{}, 0xFFFFFFFFu, false);
}

std::shared_ptr<IDrawObject> BasicADVLayer::getCharDrawObjByPos(int32_t position) {
    if (!drawLayer) return MakeScriptDrawObject<NullDrawObject>("getCharDrawObjByPos");
    std::shared_ptr<IDrawObject> object = drawLayer->GetCharaObject(position);
    if (!object) return nullptr;
    return CharaHandle(position, std::move(object));
}

// What the script's handles on one character object hold: the object (which the scene may have
// replaced since), counted among the script's draw objects and charged while any handle lives.
struct stCharaHandle {
    std::shared_ptr<IDrawObject> object;
    ScriptCharge charge;
    std::shared_ptr<size_t> live;
    ~stCharaHandle() {
        if (live) --*live;
    }
};

std::shared_ptr<IDrawObject> BasicADVLayer::CharaHandle(int32_t position,
                                                        std::shared_ptr<IDrawObject> object) {
    const bool cached = position >= 0 && position < kMaxCharaSlots;
    if (cached && size_t(position) < charaHandles.size()) {
        // The latest handle still alive holds the object: no other address can equal it.
        if (const std::shared_ptr<stCharaHandle> held = charaHandles[size_t(position)].lock();
            held && held->object == object)
            return std::shared_ptr<IDrawObject>(held, held->object.get());
    }
    CheckLiveScriptObjects("getCharDrawObjByPos");
    auto handle = std::make_shared<stCharaHandle>();
    ChargeForScript(handle->charge, Account(), kCharaHandleBytes, kRefusedLiveObject, "getCharDrawObjByPos",
                    "another character object");
    handle->object = std::move(object);
    handle->live = liveScriptDrawObjects;
    ++*liveScriptDrawObjects;
    if (cached) {
        if (charaHandles.size() <= size_t(position)) charaHandles.resize(size_t(position) + 1);
        charaHandles[size_t(position)] = handle;
    }
    return std::shared_ptr<IDrawObject>(handle, handle->object.get());
}

void BasicADVLayer::setAutoMode(bool on, std::optional<int32_t> charWait, std::optional<int32_t> pauseWait,
                                std::optional<int32_t> autoWait) {
    if (on) {
        if (!setting.autoMode) autoOwned = true;
        savedCharWait = setting.charWait;
        savedPauseWait = setting.pauseWait;
        savedAutoWait = setting.autoWait;
        settingSaved = true;
        setting.autoMode = 1;
        if (charWait) setting.charWait = *charWait;
        if (pauseWait) setting.pauseWait = *pauseWait;
        if (autoWait) setting.autoWait = *autoWait;
        if (drawLayer) drawLayer->ShowAutoModeIcon(true);
        state = kScriptAuto;
        return;
    }
    if (autoOwned) {
        autoOwned = false;
        setting.autoMode = 0;
    }
    if (settingSaved) {
        setting.charWait = savedCharWait;
        setting.pauseWait = savedPauseWait;
        setting.autoWait = savedAutoWait;
        settingSaved = false;
    }
    if (drawLayer) drawLayer->ShowAutoModeIcon(setting.autoMode != 0);
    state = kNormal;
}

void BasicADVLayer::ReleaseImageCache() {
    for (auto& [name, image] : imageCache)
        if (image && drawObjects->DrawLayer()) drawObjects->DrawLayer()->FreeImage(image);
    imageCache.clear();
    refusedImages.clear();
    imageNameCharge.Clear();
    imagePixelCharge.Clear();
}

ScriptMemoryAccount* BasicADVLayer::Account() const {
    return ScriptAccount(luaState);
}

void BasicADVLayer::CheckScriptPathLength(size_t bytes, const char* call, const char* what) {
    RefuseIfLonger(bytes, kMaxScriptPathBytes, kRefusedLongPath, call, what, "name");
}

void BasicADVLayer::CheckLiveScriptObjects(const char* call) {
    if (*liveScriptDrawObjects < kMaxScriptDrawObjects) return;
    char message[160];
    std::snprintf(message, sizeof message,
                  "%s: the script already holds %zu draw objects (those it drops are freed by the collector)",
                  call, *liveScriptDrawObjects);
    RefuseForScript(Account(), kRefusedLiveObject, message);
}

void BasicADVLayer::CheckScriptTextLength(size_t bytes, const char* call, const char* what) {
    RefuseIfLonger(bytes, kMaxScriptTextBytes, kRefusedLongText, call, what, "text");
}

void BasicADVLayer::RefuseIfLonger(size_t bytes, size_t limit, eScriptRefusal kind, const char* call,
                                   const char* what, const char* noun) {
    if (bytes <= limit) return;
    char message[160];
    std::snprintf(message, sizeof message, "%s: %s of %zu bytes is longer than the %zu a %s may have", call,
                  what, bytes, limit, noun);
    RefuseForScript(Account(), kind, message);
}

void BasicADVLayer::CheckDrawObjectRoom(const char* call) {
    if (drawObjects->Size() < kMaxDrawObjects) return;
    char message[160];
    std::snprintf(message, sizeof message,
                  "%s: the scene already holds %zu draw objects (SetDelete frees them)", call,
                  drawObjects->Size());
    RefuseForScript(Account(), kRefusedDrawObject, message);
}

std::shared_ptr<ImageDrawObject> BasicADVLayer::AddImageObject(int32_t key, ImageGroup* image,
                                                               const CADVPoint& position,
                                                               const CADVRect& source, bool flip) {
    auto object = ADV_make_shared<ImageDrawObject>(position, image, source, 0xFFFFFFFFu, flip);
    drawObjects->Add(key, object);
    return object;
}
