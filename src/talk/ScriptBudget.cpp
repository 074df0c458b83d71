// The instruction budget of each host frame, shared by every entry into Lua the host makes in it
// (resumes, finalisers the collector runs between them, the error report, message handlers).
// Count events charge the instructions run, call events the values passed and the call itself (a
// call into the game far more), the allocator what it allocates, and the library functions that
// work in C what they touch (ChargeScript). Once the budget is spent, the deadline has passed or a
// quit request has come, the entry's stop is set and every later hook raises, so a pcall cannot
// keep the chunk running. Call and return events also keep the calls' nesting, which is bounded.
#include <lua.hpp>

#include <algorithm>
#include <cstdlib>

#include "platform/DxExit.h"
#include "platform/StateReset.h"
#include "talk/ScriptState.h"

namespace {

uint64_t g_scriptInstructionBudget = kScriptInstructionBudget;

void ResetScriptInstructionBudget() {
    g_scriptInstructionBudget = kScriptInstructionBudget;
}
REGISTER_STATE_RESET(ResetScriptInstructionBudget);

stScriptEntryPeak g_entryPeak;

REGISTER_STATE_RESET(ResetScriptEntryPeak);

// The count hook's period: each firing charges this many instructions and reads the clock.
constexpr int kHookInterval = 1000;
// A call copies its arguments into place (a vararg may hold a million values): each costs this.
constexpr uint64_t kCallValueCost = 1;
// A call into the game does far more work than one instruction (it may read files or load
// images): each costs this much of the budget.
constexpr uint64_t kBindingCallCost = 20000;
// Any other call into C (pcall, error, a library function) sets up a frame and often a
// protected call: it costs what a short run of instructions does. The table functions that
// walk a table add what they touch (ScriptTableLibrary.cpp).
constexpr uint64_t kCFunctionCallCost = 100;
// A call of a Lua function sets up a frame and runs the call hook: a few instructions' worth.
constexpr uint64_t kLuaCallCost = 10;
// A binding builds its results in C++ before Lua holds them: memory running out in between
// would skip their destructors. It starts only with this much room to spare.
constexpr size_t kBindingMemoryHeadroom = 256 * 1024;
constexpr const char* kQuitting = "the game is quitting";
constexpr const char* kClosing = "the talk is closing: a finaliser cannot call into the game";

enum class CallKind { Lua, C, Binding };

bool IsCheapWhileSkipping(const ScriptStateData* data, const void* function) {
    const auto& cheap = data->cheapWhileSkipping;
    return std::find(cheap.begin(), cheap.end(), function) != cheap.end();
}

// A function the game bound is a C closure whose first upvalue is luabind's function object.
// While the layer skips, a binding that returns without acting is any call into C.
CallKind ClassifyCall(lua_State* state, lua_Debug* info, const ScriptStateData* data) {
    if (!lua_getinfo(state, "f", info)) return CallKind::Lua;
    CallKind kind = CallKind::Lua;
    if (lua_iscfunction(state, -1)) {
        kind = CallKind::C;
        if (lua_getupvalue(state, -1, 1)) {
            if (lua_type(state, -1) == LUA_TUSERDATA &&
                !(data->skipping && IsCheapWhileSkipping(data, lua_touserdata(state, -1))))
                kind = CallKind::Binding;
            lua_pop(state, 1);
        }
    }
    lua_pop(state, 1);
    return kind;
}

// A call event: charges the values passed and the call, and refuses a call into the game that
// could not finish (no memory to spare, or the state closing). What was called.
CallKind ChargeCall(lua_State* state, lua_Debug* info, ScriptStateData* data, bool& readClock) {
    // In a call hook the stack holds the callee's arguments (and a Lua callee's frame).
    data->instructions += uint64_t(lua_gettop(state)) * kCallValueCost;
    const CallKind kind = ClassifyCall(state, info, data);
    switch (kind) {
        case CallKind::Binding:
            data->instructions += kBindingCallCost;
            if (data->closing) luaL_error(state, "%s", kClosing);
            if (!data->account->HeapMayGrow(kBindingMemoryHeadroom)) {
                data->refusedString = 0;
                luaL_error(state, "not enough memory");
            }
            break;
        case CallKind::C:
            data->instructions += kCFunctionCallCost;
            break;
        case CallKind::Lua:
            data->instructions += kLuaCallCost;
            // Its work is instructions, which the count sees.
            readClock = false;
            break;
    }
    return kind;
}

// A call event: one more level, refused past kScriptCallNestingLimit. Lua allows 200 C levels
// (LUAI_MAXCCALLS) and a collection may run at the deepest point, where luabind's finaliser of a
// bound object takes two more to look up __finalize: without them the object is never destroyed.
// The installed Lua neither shows its count nor says which calls take a level, so every call
// counts as one. A tail call takes its caller's level.
void EnterCall(lua_State* state, lua_Debug* info, ScriptStateData* data, CallKind kind) {
    if (info->event == LUA_HOOKTAILCALL) return;
    ++data->callNesting;
    auto& marks = data->callMarks;
    if (kind != CallKind::Lua && marks.size() < marks.capacity())
        marks.push_back(stCallMark{info->i_ci, data->callNesting});
    if (data->callNesting > kScriptCallNestingLimit)
        luaL_error(state, "calls nested too deep (more than %d)", kScriptCallNestingLimit);
}

// A return event. A C function's return puts back the nesting it was called at: calls that an
// error unwound inside it (without their returns) no longer count.
void LeaveCall(lua_Debug* info, ScriptStateData* data) {
    auto& marks = data->callMarks;
    for (size_t i = marks.size(); i > data->callMarksBase; --i) {
        if (marks[i - 1].frame != info->i_ci) continue;
        data->callNesting = marks[i - 1].nesting;
        marks.resize(i - 1);
        break;
    }
    // The calls below the entry's first (a resumed thread's) were counted by an earlier entry.
    data->callNesting = std::max(data->callNesting - 1, data->nestingBase);
}

void StartFrame(ScriptStateData* data) {
    data->instructions = 0;
    data->frameSpentNs = 0;
    data->stop = nullptr;
}

}  // namespace

const char* StopReason(const ScriptStateData* data, bool readClock) {
    if (DxQuitRequested()) return kQuitting;
    if (data->instructions >= data->budget) return data->budgetSpent;
    if (readClock && DeadlinePassed(data)) return data->timeSpent;
    return nullptr;
}

void InstallHook(lua_State* state, const ScriptStateData* data) {
    // Once the chunk must end, every instruction raises: an error that a pcall catches is
    // raised again at the first instruction after it, so nothing can keep the chunk alive.
    lua_sethook(state, BudgetHook, kScriptHookMask, data->stop ? 1 : kHookInterval);
}

void RaiseStop(lua_State* state, ScriptStateData* data, const char* detail) {
    InstallHook(state, data);
    if (detail) luaL_error(state, "%s (%s)", data->stop, detail);
    luaL_error(state, "%s", data->stop);
    std::abort();
}

// Count events and calls into C read the clock too, so that work done inside C between two
// count events stays bounded; the ticker makes the next instruction fire when the deadline has
// passed in the middle of a long stretch between them.
void BudgetHook(lua_State* state, lua_Debug* info) {
    ScriptStateData* data = StateData(state);
    if (info->event == LUA_HOOKRET) {
        LeaveCall(info, data);
        if (!data->stop) return;
    }
    if (!data->stop) {
        bool readClock = true;
        const bool forced = info->event == LUA_HOOKCOUNT && TakeForcedHook();
        if (info->event == LUA_HOOKCOUNT) {
            data->instructions += forced ? 1 : kHookInterval;
        } else {
            EnterCall(state, info, data, ChargeCall(state, info, data, readClock));
        }
        data->stop = StopReason(data, readClock);
        if (!data->stop) {
            // A firing forced by the ticker goes back to the usual period.
            if (forced) InstallHook(state, data);
            return;
        }
    }
    RaiseStop(state, data, nullptr);
}

// One instruction can copy megabytes (joining strings with "..", growing a table): what is
// allocated is charged too. Once the chunk must stop, the running thread's hook is set to fire at
// its next instruction, which ends the chunk there. The allocator runs in the thread it serves,
// inside Lua, so setting that hook here is no different from setting it in a hook.
void ChargeAllocation(ScriptStateData* data, uint64_t cost) {
    data->instructions += cost;
    lua_State* running = data->running.load(std::memory_order_relaxed);
    if (!running || data->stop) return;
    data->stop = StopReason(data, false);
    if (data->stop) lua_sethook(running, BudgetHook, kScriptHookMask, 1);
}

// A frame's first entry (or an entry outside every frame) starts a fresh budget and clock; a
// later one goes on with what the frame has left, stopped at its first instruction once that is
// nothing.
stScriptEntry EnterScript(lua_State* state) {
    ScriptStateData* data = StateData(state);
    if (data->entryDepth++ == 0) {
        if (!data->frameOpen) StartFrame(data);
        data->refusedString = 0;
        StartEntryClock(data);
        data->stop = StopReason(data, true);
    }
    InstallHook(state, data);
    const stScriptEntry entry{data->running.exchange(state), SwapEffectPayer(nullptr), data->callNesting,
                              data->nestingBase, data->callMarksBase};
    // Entering takes a level (a resume, a protected call) on top of the calls that led here.
    data->callNesting = (data->entryDepth == 1 ? 0 : data->callNesting) + 1;
    data->nestingBase = data->callNesting;
    data->callMarksBase = data->callMarks.size();
    return entry;
}

void LeaveScript(lua_State* state, const stScriptEntry& entry) {
    ScriptStateData* data = StateData(state);
    SwapEffectPayer(entry.payer);
    data->running.store(entry.outer);
    data->callMarks.resize(data->callMarksBase);
    data->callNesting = entry.callNesting;
    data->nestingBase = entry.nestingBase;
    data->callMarksBase = entry.callMarksBase;
    if (--data->entryDepth == 0) {
        EndOutermostEntry(data);
        return;
    }
    // The ticker may have fired while an inner entry ran (a finaliser, a message handler): the
    // outer thread's hook must see it at its next instruction too.
    if (entry.outer && (data->stop || DeadlinePassed(data)))
        lua_sethook(entry.outer, BudgetHook, kScriptHookMask, 1);
}

void EndOutermostEntry(ScriptStateData* data) {
    StopEntryClock(data);
    g_entryPeak.seconds = std::max(g_entryPeak.seconds, double(data->frameSpentNs) / 1e9);
    g_entryPeak.instructions = std::max(g_entryPeak.instructions, data->instructions);
}

void ChargeScript(lua_State* state, uint64_t cost, const char* what) {
    ScriptStateData* data = StateData(state);
    if (!data->stop) data->stop = StopReason(data, true);
    if (!data->stop) {
        if (cost < data->budget - data->instructions) {
            data->instructions += cost;
            return;
        }
        // Refused before it starts: the work would run past the budget inside C, where no
        // hook reaches it.
        data->instructions = data->budget;
        data->stop = data->budgetSpent;
    }
    RaiseStop(state, data, what);
}

void SetScriptInstructionBudget(uint64_t instructions) {
    g_scriptInstructionBudget = instructions > 0 ? instructions : kScriptInstructionBudget;
}

uint64_t ScriptInstructionBudget() {
    return g_scriptInstructionBudget;
}

int ResumeScriptThread(lua_State* thread) {
    const stScriptEntry entry = EnterScript(thread);
    const int status = lua_resume(thread, nullptr, 0);
    LeaveScript(thread, entry);
    return status;
}

ScriptFrame::ScriptFrame(lua_State* state) : m_data(state ? StateData(state) : nullptr) {
    if (!m_data) return;
    m_data->frameOpen = true;
    if (m_data->entryDepth == 0) StartFrame(m_data);
}

ScriptFrame::~ScriptFrame() {
    if (m_data) m_data->frameOpen = false;
}

void SetScriptSkipping(lua_State* state, bool skipping) {
    StateData(state)->skipping = skipping;
}

void MarkCheapWhileSkipping(lua_State* state, int index) {
    if (!lua_iscfunction(state, index) || !lua_getupvalue(state, index, 1)) return;
    if (lua_type(state, -1) == LUA_TUSERDATA)
        StateData(state)->cheapWhileSkipping.push_back(lua_touserdata(state, -1));
    lua_pop(state, 1);
}

stScriptEntryPeak ScriptEntryPeak() {
    return g_entryPeak;
}

void ResetScriptEntryPeak() {
    g_entryPeak = stScriptEntryPeak();
}
