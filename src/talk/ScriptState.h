#pragma once
// The bookkeeping of one script state, shared by the files of the script host and nothing else:
// - ScriptBudget.cpp: the instruction budget of each host frame and stretch, the prices of calls,
//   the hooks and the stop;
// - ScriptNesting.cpp: the C levels the running calls take, and their bound;
// - ScriptClock.cpp: the wall-clock limit of each host frame and the ticker that enforces it;
// - ScriptMemory.cpp: the allocator and the account of what the script makes the game hold;
// - ScriptGuards.cpp: the base functions that would run script code out of the budget's reach;
// - ScriptHost.cpp: the state, its sandbox, the loader and the error report.
#include <lua.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "talk/ScriptHost.h"
#include "talk/ScriptMemory.h"

// The budget hook sees counts, calls and returns (the returns keep the call nesting).
constexpr int kScriptHookMask = LUA_MASKCOUNT | LUA_MASKCALL | LUA_MASKRET;

// A call into C now running: its frame (Lua's CallInfo, named by the hook) and the nesting it
// was called at.
struct stCallMark {
    const void* frame;
    int nesting;
};

// What a call of one function the game bound costs beyond any call into C, and what it costs
// while the layer skips (-1: the same; the layer's methods that do nothing then cost their
// result, if any).
struct stBindingPrice {
    uint32_t units;
    int32_t skippingUnits;
};

struct ScriptStateData {
    ScriptStateData();
    ~ScriptStateData() { account->Close(); }
    ScriptStateData(const ScriptStateData&) = delete;
    ScriptStateData& operator=(const ScriptStateData&) = delete;

    // The heap and everything charged beside it.
    ScriptMemoryAccountPtr account;
    // The longest string a script may build, and the length of the last one refused (0 when the
    // last refusal was the memory cap's), which names the cause in the report.
    size_t stringLimit = kScriptStringCap;
    size_t refusedString = 0;

    // Instructions each stretch may run (a host frame is one stretch, unless the host starts
    // more: a skip resumes the scenario many times in a frame), what the running stretch has
    // charged, what the frame's earlier stretches did, and the error once a stretch is spent.
    uint64_t budget;
    uint64_t instructions = 0;
    uint64_t frameUnits = 0;
    char budgetSpent[96] = {};

    // The wall-clock limit of each host frame and its error. The deadline (steady clock, in
    // nanoseconds) is read by the ticker in signal context, hence atomic, as are the pauses
    // (bindings loading files) during which the clock stands still.
    int timeLimitMs;
    char timeSpent[96] = {};
    int64_t entryStartNs = 0;
    // Time the frame's entries have taken before the running one (pauses left out).
    int64_t frameSpentNs = 0;
    // The innermost host frame open (ScriptFrame), null when none is: a frame's entries share
    // one limit and, stretch by stretch, the budget. Without one, each outermost entry is a frame
    // of its own.
    ScriptFrame* frame = nullptr;
    std::atomic<int64_t> deadlineNs{0};
    std::atomic<int> pauses{0};
    int64_t pauseStartNs = 0;

    // Why the running chunk must end (null while it may go on): once set, every hook raises.
    const char* stop = nullptr;
    // Entries into Lua now running; only the outermost starts the clock.
    int entryDepth = 0;
    // The thread the innermost entry runs (null outside every entry); the ticker sets its hook.
    std::atomic<lua_State*> running{nullptr};
    // Calls nested in the running entries (each entry counts as one), the running entry's
    // first, the C levels they take, and the calls into C among them. An error unwinds calls
    // without their returns; the C function that catches it (pcall) returns, and its mark puts
    // the counts back.
    int callNesting = 0;
    int nestingBase = 0;
    int cLevels = 0;
    // What the call at each nesting is known to take (ScriptNesting.cpp), indexed by nesting.
    std::vector<uint8_t> levelAnswers;
    // Room for every mark is made with the state: the hook that adds one must not allocate
    // (an exception cannot cross Lua). Marks past it are left out, which can only overcount.
    std::vector<stCallMark> callMarks;
    size_t callMarksBase = 0;

    // Finalisers that failed (only the first few are logged one by one), and those now running
    // (one can run others through a full collection).
    uint64_t finaliserFailures = 0;
    int finaliserDepth = 0;
    // The state is closing: finalisers still run, but no call into the game (what it made now
    // would never be destroyed).
    bool closing = false;
    // What the error report raised the memory limit by while it runs (0 outside it): the margin
    // is the report's own, never a finaliser's that runs under it.
    size_t reportMargin = 0;

    // What each function the game bound costs, by luabind's function object. While the layer
    // skips the rest of its scenario, those that return without acting cost what any call into
    // C does.
    bool skipping = false;
    std::unordered_map<const void*, stBindingPrice> bindingPrices;
};

ScriptStateData* StateData(lua_State* state);

// ScriptBudget.cpp
// Why the running entry must stop now (a quit request, a spent budget or, when readClock, a
// passed deadline), or null.
const char* StopReason(const ScriptStateData* data, bool readClock);
void BudgetHook(lua_State* state, lua_Debug* info);
// The count and call hook, firing every kHookInterval instructions, or at every instruction
// once the chunk must stop.
void InstallHook(lua_State* state, const ScriptStateData* data);
[[noreturn]] void RaiseStop(lua_State* state, ScriptStateData* data, const char* detail);
// What the allocator charges for cost; sets the stop (and the hook that raises it) when due.
void ChargeAllocation(ScriptStateData* data, uint64_t cost);
// What an entry replaced, put back when it leaves: the thread that ran before it and the effect
// payer (an entry runs with none: what a finaliser or a handler builds is not the payer's call).
// The nesting an entry left is put back too.
struct stScriptEntry {
    lua_State* outer;
    ScriptMemoryAccount* payer;
    int callNesting;
    int nestingBase;
    int cLevels;
    size_t callMarksBase;
};
// Every entry into Lua: the outermost of a frame's entries (or one outside any frame) starts a
// fresh budget; each outermost one starts the clock. state runs until the matching LeaveScript,
// which is given what this returns. levels: the C levels entering takes (a resume or a protected
// call takes one; a message handler's resume two, as the handler's own call may be unseen).
stScriptEntry EnterScript(lua_State* state, int levels = 1);
void LeaveScript(lua_State* state, const stScriptEntry& entry);
// The end of the outermost entry (also the close's, which ends with the state gone).
void EndOutermostEntry(ScriptStateData* data);
// The settings the next state is made with.
uint64_t ScriptInstructionBudget();
int ScriptTimeLimitMs();
size_t ScriptMemoryCap();

// ScriptNesting.cpp
// A call event (not a tail call): one more level of nesting, and the C level it may take; raises
// the script error once the running calls take more than kScriptCLevelLimit.
void EnterCall(lua_State* state, lua_Debug* info, ScriptStateData* data, bool intoC);
// A return event: a C function's return also puts back what the calls an error unwound inside
// it had counted.
void LeaveCall(lua_Debug* info, ScriptStateData* data);
// The nesting and C levels an entry starts from (see EnterScript).
void EnterNesting(ScriptStateData* data, int levels);

// ScriptClock.cpp
int64_t ScriptClockNowNs();
// The outermost entry begins and ends: its deadline (what the frame has left), and the ticker on
// this thread.
void StartEntryClock(ScriptStateData* data);
void StopEntryClock(ScriptStateData* data);
bool DeadlinePassed(const ScriptStateData* data);
// True once after the ticker set the running thread's hook to fire at its next instruction.
bool TakeForcedHook();

// ScriptMemory.cpp
void* ScriptAlloc(void* ud, void* ptr, size_t osize, size_t nsize);
// Lua reports a refused string as it does the memory cap: the message on top of state (a report,
// a failed load) names the string instead.
void NameRefusedString(lua_State* state, const ScriptStateData* data);

// ScriptGuards.cpp
// Replaces setmetatable, xpcall and collectgarbage by the guarded ones.
void OpenGuardedBaseFunctions(lua_State* state);
// The thread every finaliser runs in, made while there is memory.
void MakeFinaliserThread(lua_State* state);
// How many finalisers failed in all, when more did than were logged one by one.
void LogFinaliserFailures(const ScriptStateData* data);
