// A stretch of the scenario: its work from a resume to its next wait, which may need more than a
// frame's share (one budget, half the clock). Where the share is spent at a point Lua can yield
// from, the hook pauses it and the next frame's resume goes on from there; where it cannot pause
// (a compile, a call back from C, a finaliser, the error handler) the work goes on, and what it
// takes the frame past its share is owed: the frames after it pay one budget each, the scene held,
// before the scenario runs again. So a script's share averages one budget a frame whatever it does.
// A stretch is bounded over all its frames by kScriptStretchBudgets budgets and
// kScriptStretchClocks frames' clocks of script time.
#include <lua.hpp>

#include <algorithm>

#include "platform/DxExit.h"
#include "platform/StateReset.h"
#include "talk/BindingPrices.h"
#include "talk/ScriptState.h"

namespace {

uint32_t g_scriptStretchBudgets = kScriptStretchBudgets;

void ResetScriptStretchBudgets() {
    g_scriptStretchBudgets = kScriptStretchBudgets;
}
REGISTER_STATE_RESET(ResetScriptStretchBudgets);

// Pauses the stretch at this count event; the resume goes on at the next instruction. The hook
// stays at every instruction: Lua marks the call it yielded in, and the first count event after
// the resume only takes that mark away (ResumeScriptStretch).
void Pause(lua_State* state, ScriptStateData* data) {
    data->pauseDue = false;
    data->paused = true;
    lua_yield(state, 0);
}

}  // namespace

bool CanPause(lua_State* state, const ScriptStateData* data) {
    return state && data->pausable == state && data->entryDepth == 1 &&
           ReadLuaThreadCounts(state).unyieldable == 0;
}

const char* PausableStopReason(const ScriptStateData* data, bool readClock) {
    if (DxQuitRequested()) return kScriptQuitting;
    if (data->stretchUnits + data->instructions + data->compileUnits >=
        uint64_t(data->stretchBudgets) * data->budget)
        return data->stretchSpent;
    if (!readClock) return nullptr;
    if (DeadlinePassed(data)) return data->timeSpent;
    if (data->stretchNs + FrameTimeSpentNs(data) - data->stretchResumedNs >=
        int64_t(kScriptStretchClocks) * data->timeLimitMs * 1000000)
        return data->stretchTimeSpent;
    return nullptr;
}

bool ShareSpent(const ScriptStateData* data, bool readClock) {
    return FrameUnitsSpent(data) >= data->budget || (readClock && HalfClockPassed(data));
}

bool GoOnOrPause(lua_State* state, lua_Debug* info, ScriptStateData* data, bool readClock) {
    data->stop = PausableStopReason(data, readClock);
    if (data->stop) return false;
    if (data->pauseDue || ShareSpent(data, readClock)) {
        // Only a count event may yield: a call pauses at the next instruction.
        if (info->event == LUA_HOOKCOUNT) {
            Pause(state, data);
            return true;
        }
        data->pauseDue = true;
        lua_sethook(state, BudgetHook, kScriptHookMask, 1);
        return true;
    }
    RestorePeriod(state, data);
    return true;
}

uint64_t FrameUnitsSpent(const ScriptStateData* data) {
    return data->frameUnits + data->instructions + data->compileUnits;
}

void OweBeyondShare(ScriptStateData* data, uint64_t before, uint64_t units) {
    const uint64_t from = std::max(before, data->budget);
    if (before + units > from) data->debt += before + units - from;
}

void SpendOnCompile(ScriptStateData* data, uint64_t units) {
    const uint64_t before = FrameUnitsSpent(data);
    data->compileUnits += units;
    OweBeyondShare(data, before, units);
}

void Spend(ScriptStateData* data, uint64_t units, bool pausable) {
    const uint64_t before = FrameUnitsSpent(data);
    data->instructions += units;
    if (!pausable) OweBeyondShare(data, before, units);
}

int ResumeScriptStretch(lua_State* thread, eScriptStretch stretch, bool& paused) {
    ScriptStateData* data = StateData(thread);
    if (stretch == eScriptStretch::kNew) {
        data->stretchUnits = 0;
        data->stretchNs = 0;
    }
    // An outermost resume may pause from its first instruction (the frame's share may be spent
    // already, by a compile before it).
    const bool outermost = data->entryDepth == 0;
    if (outermost) {
        data->pausable = thread;
        data->pauseDue = false;
        data->paused = false;
    }
    const stScriptEntry entry = EnterScript(thread, eScriptEntry::kResume);
    // The pause left Lua's mark on the call it yielded in, which the next count event only takes
    // away: that event comes at the first instruction, so none of the period's is lost.
    if (outermost && stretch == eScriptStretch::kGoesOn && !data->stop)
        lua_sethook(thread, BudgetHook, kScriptHookMask, 1);
    if (outermost) data->stretchResumedNs = FrameTimeSpentNs(data);
    // The host's work around the resume: paid where the stretch may pause.
    Spend(data, kScriptResumeUnits, true);
    const uint64_t unitsBefore = data->instructions + data->compileUnits;
    const int status = lua_resume(thread, nullptr, 0);
    paused = status == LUA_YIELD && outermost && data->paused;
    if (outermost) {
        data->stretchUnits += data->instructions + data->compileUnits - unitsBefore;
        data->stretchNs += FrameTimeSpentNs(data) - data->stretchResumedNs;
        data->pausable = nullptr;
        data->pauseDue = false;
        data->paused = false;
    }
    LeaveScript(thread, entry);
    return status;
}

void SetScriptStretchBudgets(uint32_t budgets) {
    g_scriptStretchBudgets = budgets > 0 ? budgets : kScriptStretchBudgets;
}

uint32_t ScriptStretchBudgets() {
    return g_scriptStretchBudgets;
}

void StartScriptStretch(lua_State* state) {
    ScriptStateData* data = StateData(state);
    if (data->entryDepth > 0) return;
    data->frameUnits += data->instructions + data->compileUnits;
    data->frameCompileUnits += data->compileUnits;
    data->instructions = 0;
    data->compileUnits = 0;
    // A quit request or a passed deadline is found again by the next entry.
    data->stop = nullptr;
}

bool PayScriptDebt(lua_State* state) {
    if (!state) return false;
    ScriptStateData* data = StateData(state);
    // What ordinary frames overrun by (the count event after the share, a finaliser the collector
    // runs then) is forgiven: holding a frame for it would slow every long set-up and skip.
    if (data->debt < data->budget / kScriptDebtForgivenFraction) {
        data->debt = 0;
        return false;
    }
    data->debt -= std::min(data->debt, data->budget);
    return true;
}

void ClearScriptDebt(lua_State* state) {
    if (state) StateData(state)->debt = 0;
}

uint64_t ScriptDebt(lua_State* state) {
    return state ? StateData(state)->debt : 0;
}
