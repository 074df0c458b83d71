// The instruction budget of each host frame, shared by every entry into Lua the host makes in it
// (resumes, finalisers the collector runs between them, the error report, message handlers). A
// host that runs many stretches in one frame (a skip resumes the scenario to each of its waits)
// starts each with a budget of its own and keeps the frame's sum bounded itself.
// Count events charge the instructions run, call events the values passed and the call itself
// (a call into the game what it was measured to cost), the allocator what it allocates, and the
// library functions and bindings that work in C what they touch (ChargeScript,
// ChargeBindingWork). Once the budget is spent, the deadline has passed or a quit request has
// come, the entry's stop is set and every later hook raises, so a pcall cannot keep the chunk
// running. Call events also bound the C levels the running calls take (ScriptNesting.cpp).
#include <lua.hpp>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "platform/DxExit.h"
#include "platform/StateReset.h"
#include "talk/BindingPrices.h"
#include "talk/ScriptState.h"

const char* const kScriptQuitting = "the game is quitting";

namespace {

uint64_t g_scriptInstructionBudget = kScriptInstructionBudget;

void ResetScriptInstructionBudget() {
    g_scriptInstructionBudget = kScriptInstructionBudget;
}
REGISTER_STATE_RESET(ResetScriptInstructionBudget);

stScriptFramePeak g_framePeak;

REGISTER_STATE_RESET(ResetScriptFramePeak);

// Read by tests from other threads.
std::atomic<uint64_t> g_hookEvents{0};

void ResetScriptHookEvents() {
    g_hookEvents.store(0);
}
REGISTER_STATE_RESET(ResetScriptHookEvents);

// The count hook's period: each firing charges this many instructions and reads the clock.
constexpr int kHookInterval = 1000;
// A binding builds its results in C++ before Lua holds them: memory running out in between
// would skip their destructors. It starts only with this much room to spare.
constexpr size_t kBindingMemoryHeadroom = 256 * 1024;
constexpr const char* kClosing = "the talk is closing: a finaliser cannot call into the game";

enum class CallKind { Lua, C, Binding };

struct stCallPrice {
    CallKind kind;
    uint64_t units;
};

// A function the game bound is a C closure whose first upvalue is luabind's function object,
// which names its price, and its price while the layer skips.
stCallPrice PriceCall(lua_State* state, lua_Debug* info, const ScriptStateData* data) {
    if (!lua_getinfo(state, "f", info)) return {CallKind::Lua, kLuaCallCost};
    stCallPrice price{CallKind::Lua, kLuaCallCost};
    if (lua_iscfunction(state, -1)) {
        price = {CallKind::C, kCFunctionCallCost};
        if (lua_getupvalue(state, -1, 1)) {
            if (lua_type(state, -1) == LUA_TUSERDATA) {
                const auto found = data->bindingPrices.find(lua_touserdata(state, -1));
                // PriceBoundFunctions prices every function luabind has made by then: only one made
                // after it has no price here.
                uint32_t units = kUnpricedBindingUnits;
                if (found != data->bindingPrices.end()) {
                    const stBindingPrice& bound = found->second;
                    units = data->skipping && bound.skippingUnits >= 0 ? uint32_t(bound.skippingUnits)
                                                                       : bound.units;
                }
                price = {CallKind::Binding, kCFunctionCallCost + units};
            }
            lua_pop(state, 1);
        }
    }
    lua_pop(state, 1);
    return price;
}

// A call event: charges the values passed and the call, and refuses a call into the game that
// could not finish (no memory to spare, or the state closing).
void ChargeCall(lua_State* state, lua_Debug* info, ScriptStateData* data, bool pausable, bool& readClock) {
    // In a call hook the stack holds the callee's arguments (and a Lua callee's frame).
    const stCallPrice price = PriceCall(state, info, data);
    Spend(data, uint64_t(lua_gettop(state)) * kCallValueCost + price.units, pausable);
    if (price.kind == CallKind::Binding) {
        if (data->closing) luaL_error(state, "%s", kClosing);
        if (!data->account->HeapMayGrow(kBindingMemoryHeadroom)) {
            data->refusedString = 0;
            luaL_error(state, "not enough memory");
        }
    }
    // A Lua function's work is instructions, which the count sees.
    if (price.kind == CallKind::Lua) readClock = false;
}

void StartFrame(ScriptStateData* data) {
    data->instructions = 0;
    data->compileUnits = 0;
    data->frameCompileUnits = 0;
    data->frameUnits = 0;
    data->frameSpentNs = 0;
    data->stop = nullptr;
}

}  // namespace

namespace {

// A pause that fell due where the stretch could not pause is made at the first count event where it
// can: returns are watched meanwhile, and the return into code that may pause makes the next
// instruction fire.
int HookMask(const ScriptStateData* data) {
    return data->pauseDue ? kScriptHookMask | LUA_MASKRET : kScriptHookMask;
}

// What the running entry may spend: one budget, or kScriptUnpausableBudgets while a stretch that
// may pause runs (it pauses at one where it can; what it runs where it cannot pause, such as a
// __tostring, finishes on the rest before it gets there).
uint64_t SpendingLimit(const ScriptStateData* data) {
    return data->pausable ? kScriptUnpausableBudgets * data->budget : data->budget;
}

}  // namespace

const char* StopReason(const ScriptStateData* data, bool readClock) {
    if (DxQuitRequested()) return kScriptQuitting;
    if (data->instructions >= SpendingLimit(data))
        return data->pausable ? data->unpausableSpent : data->budgetSpent;
    if (readClock && DeadlinePassed(data)) return data->timeSpent;
    return nullptr;
}

// The hook was made to fire at every instruction (to pause, by the ticker, after a resume) and has
// looked: it goes back to its period.
void RestorePeriod(lua_State* state, const ScriptStateData* data) {
    if (lua_gethookcount(state) != kHookInterval || lua_gethookmask(state) != HookMask(data))
        InstallHook(state, data);
}

void InstallHook(lua_State* state, const ScriptStateData* data) {
    // Once the chunk must end, every instruction raises: an error that a pcall catches is
    // raised again at the first instruction after it, so nothing can keep the chunk alive.
    lua_sethook(state, BudgetHook, HookMask(data), data->stop ? 1 : kHookInterval);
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
    g_hookEvents.fetch_add(1, std::memory_order_relaxed);
    ScriptStateData* data = StateData(state);
    if (!data->stop) {
        if (info->event == LUA_HOOKRET) {
            if (data->pauseDue && CanPause(state, data)) lua_sethook(state, BudgetHook, HookMask(data), 1);
            return;
        }
        bool readClock = true;
        const bool pausable = CanPause(state, data);
        if (info->event == LUA_HOOKCOUNT) {
            // The period the hook fires at: one instruction once it is to pause, stop or be looked
            // at by the ticker.
            Spend(data, uint64_t(lua_gethookcount(state)), pausable);
        } else {
            ChargeCall(state, info, data, pausable, readClock);
            CheckCallLevels(state, data);
        }
        if (pausable) {
            if (GoOnOrPause(state, info, data, readClock)) return;
            RaiseStop(state, data, nullptr);
        }
        data->stop = StopReason(data, readClock);
        if (!data->stop) {
            // Where the stretch cannot pause, a firing at every instruction (the ticker's, or one
            // set to pause) has looked: the hook goes back to its period, and a pause that is due
            // waits for the return into code where it can be made.
            if (data->pausable == state && ShareSpent(data, readClock)) data->pauseDue = true;
            RestorePeriod(state, data);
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
    // Once the chunk must stop, what its unwinding allocates and frees (the error, the frames it
    // leaves) is the host's.
    if (data->stop) return;
    // What the parser allocates is the compile's, bounded by its text.
    if (data->parsing) {
        SpendOnCompile(data, cost);
        return;
    }
    lua_State* running = data->running.load(std::memory_order_relaxed);
    const bool pausable = CanPause(running, data);
    Spend(data, cost, pausable);
    if (!running) return;
    // Where the stretch may pause: the hook pauses or stops it at its next instruction.
    if (pausable) {
        if (ShareSpent(data, false) || PausableStopReason(data, false))
            lua_sethook(running, BudgetHook, kScriptHookMask, 1);
        return;
    }
    data->stop = StopReason(data, false);
    if (data->stop) lua_sethook(running, BudgetHook, kScriptHookMask, 1);
}

// A frame's first entry (or an entry outside every frame) starts a fresh budget and clock; a
// later one goes on with what the stretch has left, stopped at its first instruction once that is
// nothing.
stScriptEntry EnterScript(lua_State* state, eScriptEntry how, lua_State* from) {
    ScriptStateData* data = StateData(state);
    const int levelOffset = EntryLevelOffset(state, data, how, from);
    if (data->entryDepth++ == 0) {
        if (!data->frame) StartFrame(data);
        data->refusedString = 0;
        StartEntryClock(data);
        data->stop = data->pausable == state ? PausableStopReason(data, true) : StopReason(data, true);
    }
    InstallHook(state, data);
    const stScriptEntry entry{data->running.exchange(state), SwapEffectPayer(nullptr), data->levelOffset};
    data->levelOffset = levelOffset;
    return entry;
}

void LeaveScript(lua_State* state, const stScriptEntry& entry) {
    ScriptStateData* data = StateData(state);
    SwapEffectPayer(entry.payer);
    data->running.store(entry.outer);
    data->levelOffset = entry.levelOffset;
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
    g_framePeak.seconds = std::max(g_framePeak.seconds, double(data->frameSpentNs) / 1e9);
    // What the budget bounds: compiles are bounded by their text.
    g_framePeak.units =
        std::max(g_framePeak.units, FrameUnitsSpent(data) - data->frameCompileUnits - data->compileUnits);
    g_framePeak.stretchUnits = std::max(g_framePeak.stretchUnits, data->instructions + data->compileUnits);
}

namespace {

// Pays for work done in C from the running stretch; false, with the stop set, once the chunk must
// stop or when the work would run past the budget: it is refused before it starts, since inside C
// no hook reaches it. Where the stretch may pause, the work is paid for whatever the stretch has
// spent, unless it alone costs what the stretch may spend where it cannot pause: the stretch
// pauses at its next instruction.
bool PayForWork(ScriptStateData* data, uint64_t units) {
    lua_State* running = data->running.load(std::memory_order_relaxed);
    const bool pausable = CanPause(running, data);
    if (!data->stop) data->stop = pausable ? PausableStopReason(data, true) : StopReason(data, true);
    if (data->stop) return false;
    const uint64_t limit = SpendingLimit(data);
    if (pausable ? units < limit : units < limit - std::min(data->instructions, limit)) {
        Spend(data, units, pausable);
        if (pausable && ShareSpent(data, false)) {
            data->pauseDue = true;
            lua_sethook(running, BudgetHook, kScriptHookMask, 1);
        }
        return true;
    }
    data->instructions = std::max(data->instructions, data->budget);
    data->stop = data->pausable ? data->unpausableSpent : data->budgetSpent;
    return false;
}

}  // namespace

void ChargeScript(lua_State* state, uint64_t cost, const char* what) {
    ScriptStateData* data = StateData(state);
    if (!PayForWork(data, cost)) RaiseStop(state, data, what);
}

void ChargeBindingWork(lua_State* state, uint64_t units, const char* what) {
    if (!state) return;
    ScriptStateData* data = StateData(state);
    // The engine's own calls, made outside every entry, are not the script's.
    if (data->entryDepth == 0 || PayForWork(data, units)) return;
    // The hook raises the stop at the running thread's next instruction, whatever catches this.
    if (lua_State* running = data->running.load(std::memory_order_relaxed))
        lua_sethook(running, BudgetHook, kScriptHookMask, 1);
    ThrowScriptError("%s (%s)", data->stop, what);
}

void SetScriptInstructionBudget(uint64_t instructions) {
    g_scriptInstructionBudget = instructions > 0 ? instructions : kScriptInstructionBudget;
}

uint64_t ScriptInstructionBudget() {
    return g_scriptInstructionBudget;
}

int ResumeScriptThread(lua_State* thread) {
    const stScriptEntry entry = EnterScript(thread, eScriptEntry::kResume);
    const int status = lua_resume(thread, nullptr, 0);
    LeaveScript(thread, entry);
    return status;
}

ScriptFrame::ScriptFrame(lua_State* state) : m_data(state ? StateData(state) : nullptr) {
    if (!m_data) return;
    // A frame opened inside another is part of it.
    m_outer = m_data->frame;
    m_data->frame = this;
    if (!m_outer && m_data->entryDepth == 0) StartFrame(m_data);
}

ScriptFrame::~ScriptFrame() {
    if (m_data) m_data->frame = m_outer;
}

void ScriptFrame::Forget() {
    for (ScriptFrame* frame = this; frame; frame = frame->m_outer) frame->m_data = nullptr;
}

stScriptSpent ScriptFrameSpent(lua_State* state) {
    const ScriptStateData* data = StateData(state);
    return {FrameUnitsSpent(data), data->frameSpentNs};
}

stScriptLimits ScriptLimits(lua_State* state) {
    const ScriptStateData* data = StateData(state);
    return {data->budget, int64_t(data->timeLimitMs) * 1000000};
}

void SetScriptSkipping(lua_State* state, bool skipping) {
    StateData(state)->skipping = skipping;
}

bool ScriptSkipping(lua_State* state) {
    return StateData(state)->skipping;
}

bool PriceScriptBinding(lua_State* state, int index, uint32_t units, int32_t skippingUnits) {
    if (!lua_iscfunction(state, index) || !lua_getupvalue(state, index, 1)) return false;
    const bool bound = lua_type(state, -1) == LUA_TUSERDATA;
    // The first price a function is given stays.
    if (bound)
        StateData(state)->bindingPrices.emplace(lua_touserdata(state, -1),
                                                stBindingPrice{units, skippingUnits});
    lua_pop(state, 1);
    return bound;
}

uint64_t ScriptHookEvents() {
    return g_hookEvents.load(std::memory_order_relaxed);
}

stScriptFramePeak ScriptFramePeak() {
    return g_framePeak;
}

void ResetScriptFramePeak() {
    g_framePeak = stScriptFramePeak();
}
