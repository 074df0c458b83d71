// The base functions through which a script could run its code, or the collector's work, out of
// the budget's reach, replaced by guarded ones:
// - setmetatable: a __gc the collector would call with every hook off runs in a thread where
//   the budget reaches it;
// - xpcall: the message handler, which runs where the error was raised (possibly with hooks off),
//   runs in a thread of its own; the function, as in Lua's own, may wait;
// - collectgarbage: a full collection walks the whole heap in C and is charged by its size; the
//   options that retune the collector (a pause of 0 makes every allocation run a whole cycle)
//   are not offered, nor stopping it: the state lives as long as the game, and a stopped
//   collector makes no emergency collection either, so a later talk would run out of memory.
//
// The collector is held while a text compiles (LoadHoldingCollector): Lua's parser takes a C level
// for each block and function it is inside, which no call event sees, and a finaliser the
// collector ran at that depth (a bound object's takes three levels) could fail with "C stack
// overflow" and leave its object undestroyed. The reader's calls run at the parser's depth too, so
// the hold lasts from the load's start to its return; what the reader leaves as garbage waits
// until then, within the memory cap. Lua 5.2 runs pending finalisers from an explicit collection
// even with the collector stopped, so meanwhile collectgarbage("collect") and ("step") collect
// nothing (they answer 0 and false, as for no work done).
#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/Log.h"
#include "talk/BindingPrices.h"
#include "talk/ScriptState.h"

namespace {

// A script may leave any number of looping finalisers: beyond these, failures are counted.
constexpr uint64_t kLoggedFinaliserFailures = 8;
// Finalisers running inside finalisers (each through a full collection) beyond this fail.
constexpr int kFinaliserDepthLimit = 8;

// The collector turns hooks off in the thread it interrupts to run a finaliser, so a script's
// __gc runs in a thread of its own, where the budget reaches it. One thread, made with the state,
// serves every finaliser in turn under a protected call, which leaves it ready for the next even
// after an error: a thread per finaliser would pile up while the state closes (nothing is
// collected then) until the memory cap refuses them all.
char g_finaliserThreadKey;

int NewFinaliserThread(lua_State* state) {
    lua_newthread(state);
    lua_pushvalue(state, -1);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &g_finaliserThreadKey);
    return 1;
}

// Pushes the thread for the next finaliser: the shared one when no finaliser runs, else (a
// finaliser's full collection runs others) a new one. Never raises: false, with nothing pushed,
// when no thread can be made.
bool PushFinaliserThread(lua_State* state, const ScriptStateData* data) {
    if (data->finaliserDepth == 0) {
        lua_rawgetp(state, LUA_REGISTRYINDEX, &g_finaliserThreadKey);
        if (lua_type(state, -1) == LUA_TTHREAD) return true;
        lua_pop(state, 1);
        lua_pushcfunction(state, NewFinaliserThread);
    } else {
        lua_pushcfunction(state, [](lua_State* s) {
            lua_newthread(s);
            return 1;
        });
    }
    if (lua_pcall(state, 0, 1, 0) == LUA_OK) return true;
    lua_pop(state, 1);
    return false;
}

void CountFinaliserFailure(ScriptStateData* data, const char* message) {
    if (++data->finaliserFailures <= kLoggedFinaliserFailures)
        LogError("talk: a script finaliser failed: %s", message ? message : "(no message)");
}

// The report's raised limits are its own: a finaliser it sets off runs under the usual ones.
class UsualLimits {
public:
    explicit UsualLimits(ScriptStateData* data)
        : m_data(data), m_margin(data->reportMargin), m_stringLimit(data->stringLimit) {
        m_data->account->LowerLimit(m_margin);
        m_data->reportMargin = 0;
        m_data->stringLimit = kScriptStringCap;
    }
    ~UsualLimits() {
        m_data->account->RaiseLimit(m_margin);
        m_data->reportMargin = m_margin;
        m_data->stringLimit = m_stringLimit;
    }
    UsualLimits(const UsualLimits&) = delete;
    UsualLimits& operator=(const UsualLimits&) = delete;

private:
    ScriptStateData* m_data;
    size_t m_margin;
    size_t m_stringLimit;
};

// The finaliser the collector calls; upvalue 1: the script's. The collector calls it under a
// protected call whose error, while the state closes, stays on the closing thread's stack: one
// per failure, until the stack overflows. So it never raises: the first few failures are logged,
// the rest counted. It shares the budget of the entry or the host frame it runs in (each thread
// counts its own C calls, so finalisers nested through full collections are bounded here): once
// that is spent it fails at once. One run outside every frame (a collection a test starts) is an
// entry of its own.
int GuardedFinaliser(lua_State* state) {
    ScriptStateData* data = StateData(state);
    if (data->entryDepth > 0 || data->frame) {
        // Between entries the frame's clock stands still: the entry below reads it.
        if (!data->stop) data->stop = StopReason(data, data->entryDepth > 0);
        if (data->stop) {
            CountFinaliserFailure(data, data->stop);
            return 0;
        }
    }
    if (data->finaliserDepth >= kFinaliserDepthLimit) {
        CountFinaliserFailure(data, "finalisers nested too deep");
        return 0;
    }
    // A finaliser's call costs what any call into C does.
    data->instructions += kCFunctionCallCost;
    if (!PushFinaliserThread(state, data)) {
        CountFinaliserFailure(data, "not enough memory");
        return 0;
    }
    lua_State* thread = lua_tothread(state, -1);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_pushvalue(state, 1);
    lua_xmove(state, thread, 2);
    ++data->finaliserDepth;
    int status;
    {
        UsualLimits limits(data);
        const stScriptEntry entry = EnterScript(thread);
        status = lua_pcall(thread, 1, 0, 0);
        LeaveScript(thread, entry);
    }
    --data->finaliserDepth;
    // Converting any other error object to text could allocate, and raise, here.
    if (status != LUA_OK)
        CountFinaliserFailure(data, lua_type(thread, -1) == LUA_TSTRING ? lua_tostring(thread, -1) : nullptr);
    lua_settop(thread, 0);
    lua_pop(state, 1);
    return 0;
}

// xpcall's message handler runs where the error was raised; an error raised by the budget
// hook leaves hooks off there, so the handler runs in a thread of its own. Upvalue 1: the
// script's handler. Its first result is the message; when it fails, the original one.
int GuardedMessageHandler(lua_State* state) {
    lua_settop(state, 1);
    lua_State* thread = lua_newthread(state);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_pushvalue(state, 1);
    lua_xmove(state, thread, 2);
    // The resume counts on from the levels of the call that raised, the handler's own included.
    const stScriptEntry entry = EnterScript(thread, eScriptEntry::kResume, state);
    const int status = lua_resume(thread, state, 1);
    LeaveScript(thread, entry);
    if (status == LUA_OK && lua_gettop(thread) > 0) {
        lua_settop(thread, 1);
        lua_xmove(thread, state, 1);
    } else {
        lua_pushvalue(state, 1);
    }
    return 1;
}

// xpcall's results: its status first, then the function's results or the handler's message.
int FinishXpcall(lua_State* state, bool ok) {
    if (!lua_checkstack(state, 1)) {
        lua_settop(state, 0);
        lua_pushboolean(state, 0);
        lua_pushliteral(state, "stack overflow");
        return 2;
    }
    lua_pushboolean(state, ok);
    lua_replace(state, 1);
    return lua_gettop(state);
}

// Where xpcall goes on after its function waited: a wait and an error caught after it alike.
int XpcallContinuation(lua_State* state) {
    return FinishXpcall(state, lua_getctx(state, nullptr) == LUA_YIELD);
}

// Lua's own xpcall with the guarded handler: the function runs with a continuation, so a part of
// a scene run through xpcall waits as it does through pcall.
int GuardedXpcall(lua_State* state) {
    const int count = lua_gettop(state);
    luaL_argcheck(state, count >= 2, 2, "value expected");
    lua_pushvalue(state, 2);
    lua_pushcclosure(state, GuardedMessageHandler, 1);
    // The handler below the function: 1 the handler, 2 the function, then its arguments.
    lua_pushvalue(state, 1);
    lua_replace(state, 2);
    lua_replace(state, 1);
    const int status = lua_pcallk(state, count - 2, LUA_MULTRET, 1, 0, XpcallContinuation);
    return FinishXpcall(state, status == LUA_OK);
}

// Upvalue 1: the base library's collectgarbage.
int GuardedCollectgarbage(lua_State* state) {
    const char* option = luaL_optstring(state, 1, "collect");
    for (const char* tuning : {"setpause", "setstepmul", "generational", "incremental", "stop", "restart"})
        if (std::strcmp(option, tuning) == 0)
            return luaL_error(state, "collectgarbage: the option '%s' is not offered to scripts", option);
    const bool collect = std::strcmp(option, "collect") == 0;
    if (collect || std::strcmp(option, "step") == 0) {
        if (StateData(state)->loadsRunning > 0) {
            if (collect) {
                lua_pushinteger(state, 0);
            } else {
                lua_pushboolean(state, 0);
            }
            return 1;
        }
        ChargeScript(state, StateData(state)->account->Used() / kScriptHeapBytesPerCost, "collectgarbage");
    }
    return CallOriginal(state);
}

char g_guardCopyKey;

// The script's metatable, copied with its __gc replaced by the guarded finaliser (stack: 1 the
// table, 2 the script's metatable); the copy replaces it at 2. getmetatable still answers the
// script's own table (through __metatable), so the copy and its finaliser stay out of reach.
void ReplaceByGuardedCopy(lua_State* state) {
    lua_newtable(state);  // 3: the copy
    lua_pushnil(state);
    while (lua_next(state, 2)) {
        lua_pushvalue(state, -2);
        lua_insert(state, -2);
        lua_rawset(state, 3);
    }
    lua_pushliteral(state, "__gc");
    lua_pushliteral(state, "__gc");
    lua_rawget(state, 2);
    lua_pushcclosure(state, GuardedFinaliser, 1);
    lua_rawset(state, 3);
    lua_pushlightuserdata(state, &g_guardCopyKey);
    lua_pushboolean(state, 1);
    lua_rawset(state, 3);
    lua_pushliteral(state, "__metatable");
    lua_rawget(state, 3);
    if (lua_isnil(state, -1)) {
        lua_pushliteral(state, "__metatable");
        lua_pushvalue(state, 2);
        lua_rawset(state, 3);
    }
    lua_pop(state, 1);
    lua_replace(state, 2);
}

// setmetatable for scripts: a metatable with __gc is replaced by a private copy whose __gc is
// the guarded finaliser.
int GuardedSetmetatable(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    const int type = lua_type(state, 2);
    luaL_argcheck(state, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table expected");
    lua_settop(state, 2);
    if (lua_getmetatable(state, 1)) {
        lua_pushlightuserdata(state, &g_guardCopyKey);
        lua_rawget(state, -2);
        const bool ours = lua_toboolean(state, -1);
        lua_pop(state, 1);
        lua_pushliteral(state, "__metatable");
        lua_rawget(state, -2);
        if (!ours && !lua_isnil(state, -1)) return luaL_error(state, "cannot change a protected metatable");
        lua_pop(state, 2);
    }
    if (type == LUA_TTABLE) {
        lua_pushliteral(state, "__gc");
        lua_rawget(state, 2);
        const bool finaliser = !lua_isnil(state, -1);
        lua_pop(state, 1);
        if (finaliser) ReplaceByGuardedCopy(state);
    }
    lua_setmetatable(state, 1);
    return 1;
}

}  // namespace

void OpenGuardedBaseFunctions(lua_State* state) {
    lua_register(state, "setmetatable", GuardedSetmetatable);
    lua_register(state, "xpcall", GuardedXpcall);
    WrapGlobal(state, "collectgarbage", GuardedCollectgarbage);
}

namespace {

size_t HeapBytes(lua_State* state) {
    return size_t(lua_gc(state, LUA_GCCOUNT, 0)) * 1024 + size_t(lua_gc(state, LUA_GCCOUNTB, 0));
}

}  // namespace

int LoadHoldingCollector(lua_State* state, lua_Reader reader, void* context, const char* name) {
    ScriptStateData* data = StateData(state);
    const int wasRunning = lua_gc(state, LUA_GCISRUNNING, 0);
    const size_t before = HeapBytes(state);
    lua_gc(state, LUA_GCSTOP, 0);
    ++data->loadsRunning;
    const int status = lua_load(state, reader, context, name, "t");
    --data->loadsRunning;
    if (!wasRunning) return status;
    lua_gc(state, LUA_GCRESTART, 0);
    // A held collector forgets what was allocated meanwhile: without the steps it would have taken,
    // a script that loads in a loop piles up garbage until the memory cap refuses it. They are taken
    // now, back at the caller's depth.
    const size_t grown = HeapBytes(state) - std::min(HeapBytes(state), before);
    if (grown >= 1024) lua_gc(state, LUA_GCSTEP, int(std::min<size_t>(grown / 1024, INT_MAX)));
    return status;
}

void MakeFinaliserThread(lua_State* state) {
    lua_pushcfunction(state, NewFinaliserThread);
    lua_call(state, 0, 0);
}

void LogFinaliserFailures(const ScriptStateData* data) {
    if (data->finaliserFailures > kLoggedFinaliserFailures)
        LogError("talk: %llu script finalisers failed in all",
                 static_cast<unsigned long long>(data->finaliserFailures));
}
