#pragma once
// The bookkeeping of one script state, shared by the files of the script host and nothing else:
// - ScriptBudget.cpp: the instruction budget of each host frame, the prices of calls, the hooks,
//   the entries into Lua and the stop;
// - ScriptStretch.cpp: the stretch of the scenario that pauses where its frame's share is spent,
//   its bounds, and the debt of work that could not pause;
// - ScriptCompile.cpp: the compile's meter, bounded by the text it reads;
// - ScriptNesting.cpp: the C levels the running calls take, and their bound;
// - ScriptClock.cpp: the wall-clock limit of each host frame and the ticker that enforces it;
// - ScriptMemory.cpp: the allocator and the account of what the script makes the game hold;
// - ScriptGuards.cpp: the base functions that would run script code out of the budget's reach, and
//   the collector held while a text compiles;
// - ScriptBaseLibrary.cpp, ScriptTableLibrary.cpp: the library functions that work in C, charged;
// - ScriptBindingGuard.cpp: luabind's metamethods guarded against what scripts hand them;
// - ScriptHost.cpp: the state, its sandbox, the loader and the error report.
#include <lua.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "talk/ScriptHost.h"
#include "talk/ScriptMemory.h"

// The budget hook sees counts and calls.
constexpr int kScriptHookMask = LUA_MASKCOUNT | LUA_MASKCALL;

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
    // What compiles took in the running stretch (counted with its units, but never against the
    // budget: a compile is bounded by its text).
    uint64_t compileUnits = 0;
    // What the frame's earlier stretches spent, and of it what their compiles took.
    uint64_t frameUnits = 0;
    uint64_t frameCompileUnits = 0;
    // Units spent where the scripts could not pause, beyond a frame's share: the frames after pay
    // them back, a budget each (ScriptStretch.cpp).
    uint64_t debt = 0;
    // The error of a compile that took longer than its text may, and whether the parser is at work
    // now (what it allocates is the compile's).
    char compileSpent[128] = {};
    bool parsing = false;
    char budgetSpent[96] = {};
    // The error of a stretch that spent kScriptUnpausableBudgets where it could not pause.
    char unpausableSpent[96] = {};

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

    // A stretch of the scenario that may pause (ResumeScriptStretch): its thread while its resume
    // runs (null otherwise), whether the hook must pause it at its next count event, whether it
    // paused, what the stretch took in its earlier frames and, in this one, where the frame's
    // time stood when it was resumed. Its bounds, and their errors.
    lua_State* pausable = nullptr;
    bool pauseDue = false;
    bool paused = false;
    uint64_t stretchUnits = 0;
    int64_t stretchNs = 0;
    int64_t stretchResumedNs = 0;
    uint32_t stretchBudgets;
    char stretchSpent[96] = {};
    char stretchTimeSpent[96] = {};

    // Why the running chunk must end (null while it may go on): once set, every hook raises.
    const char* stop = nullptr;
    // Entries into Lua now running; only the outermost starts the clock.
    int entryDepth = 0;
    // The thread the innermost entry runs (null outside every entry); the ticker sets its hook.
    std::atomic<lua_State*> running{nullptr};
    // What the running entry adds to its thread's count of C levels, so that the count goes on
    // from the levels running where the entry was made (ScriptNesting.cpp).
    int levelOffset = 0;

    // Finalisers that failed (only the first few are logged one by one), and those now running
    // (one can run others through a full collection).
    uint64_t finaliserFailures = 0;
    int finaliserDepth = 0;
    // Loads now compiling (LoadHoldingCollector), during which nothing is collected.
    int loadsRunning = 0;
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
extern const char* const kScriptQuitting;
// Why the running entry must stop now (a quit request, a spent budget or, when readClock, a
// passed deadline), or null.
const char* StopReason(const ScriptStateData* data, bool readClock);
void BudgetHook(lua_State* state, lua_Debug* info);
// The count and call hook, firing every kHookInterval instructions, or at every instruction
// once the chunk must stop.
void InstallHook(lua_State* state, const ScriptStateData* data);
// The hook made to fire at every instruction has looked: it goes back to its period.
void RestorePeriod(lua_State* state, const ScriptStateData* data);
[[noreturn]] void RaiseStop(lua_State* state, ScriptStateData* data, const char* detail);
// What the allocator charges for cost; sets the stop (and the hook that raises it) when due.
void ChargeAllocation(ScriptStateData* data, uint64_t cost);
// What an entry replaced, put back when it leaves: the thread that ran before it and the effect
// payer (an entry runs with none: what a finaliser or a handler builds is not the payer's call).
// The level offset an entry left is put back too.
struct stScriptEntry {
    lua_State* outer;
    ScriptMemoryAccount* payer;
    int levelOffset;
};
// How an entry runs its thread: a call (lua_pcall on it), or a resume (lua_resume, from the
// thread it names or from none), which Lua counts from the thread it was made from.
enum class eScriptEntry { kCall, kResume };
// Every entry into Lua: the outermost of a frame's entries (or one outside any frame) starts a
// fresh budget; each outermost one starts the clock. state runs until the matching LeaveScript,
// which is given what this returns. from: the thread a resume is made from.
stScriptEntry EnterScript(lua_State* state, eScriptEntry how = eScriptEntry::kCall,
                          lua_State* from = nullptr);
void LeaveScript(lua_State* state, const stScriptEntry& entry);
// ScriptCompile.cpp
// A compile in progress: Lua's parser runs in C, out of every hook's reach, and a crafted text can
// keep it busy for seconds. So texts reach it in pieces of at most kScriptCompilePiece, and
// before each piece CheckCompile charges the time the compile took since the previous one, and
// checks the stop, the frame's clock, a quit and what the text read so far may take: past any of
// them it raises its error naming what (never a C++ object may be alive in the caller then).
// The compile's time draws first on what was paid for it up front (load's own price).
struct stCompileMeter {
    const char* what;
    uint64_t prepaid = 0;
    int64_t pieceEndCpuNs = 0;
    int64_t pieceEndNs = 0;
    // The text handed to the parser so far, and the time it has taken.
    uint64_t bytes = 0;
    int64_t spentNs = 0;
};
void CheckCompile(lua_State* state, stCompileMeter& meter);
// A piece of bytes was handed to the parser: its compile starts now.
void PieceHanded(lua_State* state, stCompileMeter& meter, size_t bytes);
// The compile has ended: the time since its last piece is charged, without raising.
void EndCompile(lua_State* state, stCompileMeter& meter);

// ScriptStretch.cpp
// Whether the running scenario may pause here: a stretch's own thread, in the outermost entry, with
// no call below the hook that Lua cannot yield across. The one test of it: the hook, the
// allocator's charge and every charge made in C ask it.
bool CanPause(lua_State* state, const ScriptStateData* data);
// Why a stretch that may pause must end all the same: a quit, its bounds over its frames, or the
// frame's whole clock.
const char* PausableStopReason(const ScriptStateData* data, bool readClock);
// Whether the frame's share is spent: one budget over its stretches, or (when readClock) half its
// clock.
bool ShareSpent(const ScriptStateData* data, bool readClock);
// A hook event of a stretch where it may pause: true when the script goes on (or the hook paused
// it).
bool GoOnOrPause(lua_State* state, lua_Debug* info, ScriptStateData* data, bool readClock);
// What the frame's entries have spent so far, compiles included.
uint64_t FrameUnitsSpent(const ScriptStateData* data);
// Charges units to the running entry; where it cannot pause, what they take the frame past one
// budget is owed.
void Spend(ScriptStateData* data, uint64_t units, bool pausable);
// Charges a compile's units (outside the budget's stops; owed past the frame's share).
void SpendOnCompile(ScriptStateData* data, uint64_t units);
// Owes what units, spent where the scripts could not pause on top of before, take past one budget.
void OweBeyondShare(ScriptStateData* data, uint64_t before, uint64_t units);
// The end of the outermost entry (also the close's, which ends with the state gone).
void EndOutermostEntry(ScriptStateData* data);
// The settings the next state is made with.
uint64_t ScriptInstructionBudget();
uint32_t ScriptStretchBudgets();
int ScriptTimeLimitMs();
size_t ScriptMemoryCap();

// ScriptNesting.cpp
// What Lua keeps of a thread's running calls and does not show: the C levels they take
// (nCcalls) and how many of them cannot be yielded across (nny).
struct stLuaThreadCounts {
    int cLevels;
    int unyieldable;
};
stLuaThreadCounts ReadLuaThreadCounts(lua_State* thread);
// Whether the installed Lua's threads have the layout read reads (a state that runs nothing):
// checked with ReadLuaThreadCounts once for each new script state.
bool LuaThreadLayoutMatches(lua_State* state, stLuaThreadCounts (*read)(lua_State*) = ReadLuaThreadCounts);
// The C levels the calls running in thread take, counted from the outermost entry.
int RunningCLevels(lua_State* thread, const ScriptStateData* data);
// A call event: raises the script error once the running calls take more than kScriptCLevelLimit.
void CheckCallLevels(lua_State* state, const ScriptStateData* data);
// The level offset of an entry about to run thread (before entryDepth counts it).
int EntryLevelOffset(lua_State* thread, const ScriptStateData* data, eScriptEntry how, lua_State* from);

// ScriptClock.cpp
int64_t ScriptClockNowNs();
// The outermost entry begins and ends: its deadline (what the frame has left), and the ticker on
// this thread.
void StartEntryClock(ScriptStateData* data);
void StopEntryClock(ScriptStateData* data);
bool DeadlinePassed(const ScriptStateData* data);
// The time the frame's entries have taken so far (the running one's included), and whether that
// is half the frame's clock.
int64_t FrameTimeSpentNs(const ScriptStateData* data);
bool HalfClockPassed(const ScriptStateData* data);

// ScriptMemory.cpp
void* ScriptAlloc(void* ud, void* ptr, size_t osize, size_t nsize);
// Lua reports a refused string as it does the memory cap: the message on top of state (a report,
// a failed load) names the string instead.
void NameRefusedString(lua_State* state, const ScriptStateData* data);

// ScriptGuards.cpp
// Replaces setmetatable, xpcall and collectgarbage by the guarded ones.
void OpenGuardedBaseFunctions(lua_State* state);
// lua_load in text mode with the collector held until it returns, the reader's calls included (a
// load inside a reader nests); the Lua status.
int LoadHoldingCollector(lua_State* state, lua_Reader reader, void* context, const char* name);
// The thread every finaliser runs in, made while there is memory.
void MakeFinaliserThread(lua_State* state);
// How many finalisers failed in all, when more did than were logged one by one.
void LogFinaliserFailures(const ScriptStateData* data);
