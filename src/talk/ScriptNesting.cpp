// The C levels the running calls take, and their bound. Lua allows 200 (LUAI_MAXCCALLS) and
// raises "C stack overflow" past them; a collection may run at the deepest point, where luabind's
// finaliser of a bound object takes three more (the collector's call and two to look up
// __finalize): without them the object would never be destroyed. So the running calls may take
// at most kScriptCLevelLimit, which leaves those free, and are refused with a script error past
// it. Plain recursion takes no C level and runs as deep as Lua's stack and the memory cap allow.
//
// Which calls take a level is Lua's own count: a call made by a Lua call instruction takes none,
// whatever it calls; a call made from C (lua_call, lua_pcall: what pcall, xpcall, tostring,
// the sort's C front and every binding's callback run) takes one, and so does each
// metamethod and each generic for's iterator that the interpreter calls, and each resume. Lua
// keeps that count in the thread (nCcalls) and does not show it; it is read from the thread
// itself (ReadLuaThreadCounts), so the bound is exact at every call, across waits and errors
// caught anywhere, and costs the same at any depth. The same head of the thread holds the count
// of the running calls that cannot be yielded across (nny).
//
// Lua's parser counts in the same place a level for each block and function it is inside, which no
// call event sees: a compile nested deep runs near the limit between two events. So no finaliser
// runs during a compile (the collector is held, ScriptGuards.cpp), and a reader's calls, which run
// at the parser's depth, are counted from it as any other.
//
// Each thread counts its own calls, and a resume carries the count of the thread it was made
// from; a protected call into another thread (a finaliser's) does not. So each entry keeps an
// offset that makes every thread's count go on from the levels running when it was entered.
#include <lua.hpp>

#include <cstring>

#include "talk/ScriptState.h"

namespace {

// The head of Lua 5.2.4's lua_State (lstate.h, which Debian does not ship), up to the hook: the
// fields before nny and nCcalls fix their place, and those after them (the hook, its mask and
// counts, which lua_gethook and friends show) let LuaThreadLayoutMatches check the copy against
// the installed library.
struct LuaThreadHead {
    void* next;
    unsigned char tt;
    unsigned char marked;
    unsigned char status;
    void* top;
    void* globalState;
    void* callInfo;
    const void* oldPc;
    void* stackLast;
    void* stack;
    int stackSize;
    unsigned short nny;
    unsigned short nCcalls;
    unsigned char hookMask;
    unsigned char allowHook;
    int baseHookCount;
    int hookCount;
    lua_Hook hook;
};

static_assert(LUA_VERSION_NUM == 502, "the thread's head is copied from Lua 5.2");

const LuaThreadHead* Head(lua_State* thread) {
    return reinterpret_cast<const LuaThreadHead*>(thread);
}

void ProbeHook(lua_State*, lua_Debug*) {}

struct stLayoutProbe {
    stLuaThreadCounts (*read)(lua_State*);
    stLuaThreadCounts outer;
};

// Run by lua_call from LuaThreadLayoutMatches: the count one above its caller's, nny one above.
int ProbeLevels(lua_State* state) {
    const auto* probe = static_cast<const stLayoutProbe*>(lua_touserdata(state, 1));
    const stLuaThreadCounts inner = probe->read(state);
    lua_pushboolean(state, inner.cLevels == probe->outer.cLevels + 1 &&
                               inner.unyieldable == probe->outer.unyieldable + 1);
    return 1;
}

// A thread that has run nothing counts no C level and cannot be yielded across once (Lua 5.2
// allows yields only while a resume runs it): the two counts, told apart.
bool FreshThreadReadsSo(lua_State* state, stLuaThreadCounts (*read)(lua_State*)) {
    if (!lua_checkstack(state, 1)) return false;
    lua_State* thread = lua_newthread(state);
    const stLuaThreadCounts fresh = read(thread);
    lua_pop(state, 1);
    return fresh.cLevels == 0 && fresh.unyieldable == 1;
}

}  // namespace

stLuaThreadCounts ReadLuaThreadCounts(lua_State* thread) {
    const LuaThreadHead* head = Head(thread);
    return {head->nCcalls, head->nny};
}

bool LuaThreadLayoutMatches(lua_State* state, stLuaThreadCounts (*read)(lua_State*)) {
    const lua_Hook hook = lua_gethook(state);
    const int mask = lua_gethookmask(state);
    const int count = lua_gethookcount(state);
    lua_sethook(state, ProbeHook, LUA_MASKCOUNT | LUA_MASKLINE, 4321);
    const LuaThreadHead* head = Head(state);
    bool matches = head->hook == ProbeHook && head->hookMask == (LUA_MASKCOUNT | LUA_MASKLINE) &&
                   head->baseHookCount == 4321 && head->allowHook == 1 && head->status == lua_status(state);
    lua_sethook(state, hook, mask, count);
    if (matches && lua_checkstack(state, 2)) {
        stLayoutProbe probe{read, read(state)};
        lua_pushcfunction(state, ProbeLevels);
        lua_pushlightuserdata(state, &probe);
        lua_call(state, 1, 1);
        matches = lua_toboolean(state, -1);
        lua_pop(state, 1);
    }
    return matches && FreshThreadReadsSo(state, read);
}

int RunningCLevels(lua_State* thread, const ScriptStateData* data) {
    return ReadLuaThreadCounts(thread).cLevels + data->levelOffset;
}

void CheckCallLevels(lua_State* state, const ScriptStateData* data) {
    if (RunningCLevels(state, data) > kScriptCLevelLimit)
        luaL_error(state, "calls nested too deep (more than %d C levels)", kScriptCLevelLimit);
}

int EntryLevelOffset(lua_State* thread, const ScriptStateData* data, eScriptEntry how, lua_State* from) {
    // The levels running where the entry is made: none for an outermost one.
    lua_State* running = data->running.load(std::memory_order_relaxed);
    const int outer = data->entryDepth > 0 && running ? RunningCLevels(running, data) : 0;
    // The count the thread's first call will run at, as Lua sets it.
    int first = 0;
    switch (how) {
        case eScriptEntry::kCall:
            first = ReadLuaThreadCounts(thread).cLevels + 1;
            break;
        case eScriptEntry::kResume:
            first = from ? ReadLuaThreadCounts(from).cLevels + 1 : 1;
            break;
    }
    return outer + 1 - first;
}
