// The C levels the running calls take, and their bound. Lua allows 200 (LUAI_MAXCCALLS) and
// raises "C stack overflow" past them; a collection may run at the deepest point, where luabind's
// finaliser of a bound object takes three more (the collector's call and two to look up
// __finalize): without them the object would never be destroyed. So the running calls may take
// at most kScriptCLevelLimit, which leaves those free, and are refused with a script error past
// it. Plain recursion takes no C level and runs as deep as Lua's stack and the memory cap allow.
//
// Which calls take a level: a call made by a Lua call instruction takes none, whatever it calls
// (a Lua function, a C function, a __call handler); a call made from C (lua_call, lua_pcall: what
// pcall, xpcall, tostring, table.sort's comparator and every binding's callback run) takes one,
// and so does each metamethod and each generic for's iterator that the interpreter calls; so do
// resumes and protected calls the host makes (the entries). The installed Lua does not show its
// count, so the hook works it out with the debug interface: a call whose caller is a C function
// takes a level; otherwise one that Lua names a "metamethod" or "for iterator" does.
//
// Asking costs: naming a call ("n") scans its caller's code up to the call. So nothing is asked
// while the running calls could not take more levels than the bound even if each took one: each
// call is counted as a level until then. Only when the count passes the bound are the counted
// calls asked about, from the newest down, until the count is well below the bound again (or
// none is left to ask). Each answer is kept for the call's nesting until it returns, so no call
// is asked twice: deep plain recursion asks each call once, and a call never asked about counts
// as a level, never fewer.
#include <lua.hpp>

#include <algorithm>
#include <cstring>

#include "talk/ScriptState.h"

namespace {

// What the call at a nesting is known to take.
enum eLevelAnswer : uint8_t { kCounted = 0, kLevel = 1, kNoLevel = 2 };

// Asking goes on until the count is this far below the bound: each round asks many calls at
// once, so a recursion that hovers at the bound does not ask at every call.
constexpr int kAskedBelowTheBound = kScriptCLevelLimit / 2;

// The answer kept for nesting, or kCounted when none is kept (room for it could not be made).
uint8_t AnswerAt(const ScriptStateData* data, int nesting) {
    return size_t(nesting) < data->levelAnswers.size() ? data->levelAnswers[nesting] : uint8_t(kCounted);
}

// Keeps the answer for nesting. The hook must not let an exception out: without room the call
// keeps counting as a level.
void KeepAnswer(ScriptStateData* data, int nesting, uint8_t answer) {
    auto& answers = data->levelAnswers;
    if (size_t(nesting) >= answers.size()) {
        try {
            answers.resize(std::max(answers.size() * 2, size_t(nesting) + 1), kCounted);
        } catch (...) {
            return;
        }
    }
    answers[nesting] = answer;
}

// Whether the call at stack level (0 the newest) takes a C level. Anything the debug interface
// cannot tell counts as one.
bool TakesALevel(lua_State* state, int level) {
    lua_Debug call;
    lua_Debug caller;
    if (!lua_getstack(state, level, &call) || !lua_getstack(state, level + 1, &caller)) return true;
    if (!lua_getinfo(state, "f", &caller)) return true;
    const bool cCaller = lua_iscfunction(state, -1);
    lua_pop(state, 1);
    if (cCaller) return true;
    // A tail call hides the call that made its frame, which may have taken a level.
    if (!lua_getinfo(state, "tn", &call) || call.istailcall) return true;
    return call.namewhat &&
           (std::strcmp(call.namewhat, "metamethod") == 0 || std::strcmp(call.namewhat, "for iterator") == 0);
}

// Asks about the counted calls of the running entry, newest first, until the count is well below
// the bound. Stack level k is the call at nesting callNesting - k: each call event made a frame
// and each return or unwinding removed one.
void AskCountedCalls(lua_State* state, ScriptStateData* data) {
    for (int nesting = data->callNesting; nesting > data->nestingBase; --nesting) {
        if (data->cLevels <= kAskedBelowTheBound) return;
        if (size_t(nesting) >= data->levelAnswers.size() || data->levelAnswers[nesting] != kCounted) continue;
        const bool level = TakesALevel(state, data->callNesting - nesting);
        data->levelAnswers[nesting] = level ? kLevel : kNoLevel;
        if (!level) --data->cLevels;
    }
}

}  // namespace

void EnterCall(lua_State* state, lua_Debug* info, ScriptStateData* data, bool intoC) {
    ++data->callNesting;
    ++data->cLevels;
    KeepAnswer(data, data->callNesting, kCounted);
    auto& marks = data->callMarks;
    if (intoC && marks.size() < marks.capacity()) marks.push_back(stCallMark{info->i_ci, data->callNesting});
    if (data->cLevels <= kScriptCLevelLimit) return;
    AskCountedCalls(state, data);
    if (data->cLevels > kScriptCLevelLimit)
        luaL_error(state, "calls nested too deep (more than %d C levels)", kScriptCLevelLimit);
}

void LeaveCall(lua_Debug* info, ScriptStateData* data) {
    auto& marks = data->callMarks;
    for (size_t i = marks.size(); i > data->callMarksBase; --i) {
        if (marks[i - 1].frame != info->i_ci) continue;
        // The calls an error unwound inside this one left without returning: their answers are
        // still kept at their nestings.
        for (int nesting = data->callNesting; nesting > marks[i - 1].nesting; --nesting)
            if (AnswerAt(data, nesting) != kNoLevel) --data->cLevels;
        data->callNesting = marks[i - 1].nesting;
        marks.resize(i - 1);
        break;
    }
    // The calls below the entry's first (a resumed thread's) were counted by an earlier entry.
    if (data->callNesting <= data->nestingBase) return;
    if (AnswerAt(data, data->callNesting) != kNoLevel) --data->cLevels;
    --data->callNesting;
}

void EnterNesting(ScriptStateData* data, int levels) {
    // Entering takes its levels on top of the calls that led here; an outermost entry starts
    // from none (a resumed thread's earlier calls hold no C level once it has yielded).
    if (data->entryDepth == 1) {
        data->callNesting = 0;
        data->cLevels = 0;
    }
    data->callNesting += 1;
    data->cLevels += levels;
    data->nestingBase = data->callNesting;
    data->callMarksBase = data->callMarks.size();
}
