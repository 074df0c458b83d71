#pragma once
// The Lua side of a talk layer: a sandboxed state, the script loader with its file
// conventions, and the error report.
//
// Script files. A name with an extension is first looked up with ".bin" in its place;
// that sibling, when present, is read in its stead. Every other file must start with the
// UTF-8 byte-order mark EF BB BF, which is skipped. Every chunk is loaded in text mode:
// Lua 5.2 does not verify bytecode, so a precompiled ".bin" fails to load with Lua's own
// binary-chunk message. The chunk name is "@" + the name as given.
//
// Sandbox. Only the base library (as "_G"), "math" and "table" are open. "loadfile" and
// "dofile" go through LoadScriptFile; "load" and "loadstring" accept text only. Names that are
// absolute or hold a ".." segment or a NUL are refused before the file layer. Each state has:
// - one memory account (ScriptMemory.h): a 64 MiB cap that the Lua heap and everything the game
//   keeps for the script outside it share, a 64 KiB cap on the length of a string, and a budget
//   of decoded pixels for the images scripts name;
// - for each host frame an instruction budget of a few milliseconds' work and a wall-clock
//   limit, shared by every entry into Lua the host makes in it (resumes, a protected call, a
//   library script at set-up, finalisers between them, the error report's, message handlers).
//   The talk layer opens a frame at each update, for its set-up and for the close; an entry
//   outside any frame is one of its own. Once the frame's budget is spent, every later entry in
//   it fails at its first instruction. A host that runs many stretches in a frame (the skip)
//   gives each a budget of its own and bounds their sum itself.
//   Each call of a game binding costs what it was measured to cost (while the layer skips, one
//   that returns without acting costs what it was measured to cost then, near a C call's
//   price), with what its work grows by (text laid out, entries copied, files opened); any
//   other call into C a small price, every call the values it is passed, the library functions
//   that work in C what they touch, and every allocation its size. The quit request is checked
//   at every call and count, and a ticker on the thread running Lua stops a script at its next
//   instruction once the limit has passed or a quit has been requested. Once the budget or the
//   time is spent, or a quit request has come, every later hook raises, so a pcall cannot keep
//   the chunk running. The running calls may take at most 190 of Lua's 200 C levels (a script
//   error past that); plain recursion takes none.
// - a collector that cannot be stopped or retuned.
// Closing a state runs its pending finalisers under one budget, with no call into the game. A
// script's __gc runs in a thread of its own under the same budget; luabind's script-defined
// classes are not offered, and luabind's own names on bound classes and objects are out of reach
// (ScriptBindingGuard.cpp).
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;

// The error every script call raises: luabind pushes the bare text as the Lua error.
struct ScriptError {
    std::string text;
};
[[noreturn]] void ThrowScriptError(const char* format, ...) __attribute__((format(printf, 1, 2)));

constexpr size_t kScriptMemoryCap = size_t(64) << 20;
// The longest string a script can build: far above any line of text, short enough that one
// comparison or conversion of it takes microseconds.
constexpr size_t kScriptStringCap = size_t(64) << 10;
// The decoded pixels of the images a state's scripts name, past which a load is a script error:
// the demo scenes' characters take 3.5 MiB, the largest picture of the data (a 4096 x 4096
// background) 64 MiB. The SDL back end keeps the pixels beside their textures, so the bound on
// what scripts make it hold is about twice this.
constexpr size_t kScriptImageBytes = size_t(96) << 20;
constexpr uint64_t kScriptInstructionBudget = 2000000;
// Wall time a frame's entries into Lua may take together before they are stopped, whatever the
// budget says: a backstop for work the count cannot see. Bindings loading files stop the clock meanwhile, so
// neither a slow disk nor a loaded machine stops a demo scene.
constexpr int kScriptTimeLimitMs = 1000;
// A stretch of a scenario that goes on across frames may take this many budgets, and this many
// frames' clocks of script time (two seconds), before it is stopped: about two seconds of a frame's share
// each frame, where the set-up of the longest chapter takes a few frames.
constexpr uint32_t kScriptStretchBudgets = 250;
// Where a stretch that may pause cannot (inside a __tostring, a load reader, a binding's call back,
// a finaliser, a message handler), it may go on until it has spent this many budgets in the frame:
// a sort there of 5,000 entries with a three-key comparator takes a little over one.
constexpr uint64_t kScriptUnpausableBudgets = 4;
constexpr int kScriptStretchClocks = 2;
// What a compile may take: kScriptCompileNsPerKiB for each KiB of text read, beyond a floor of
// kScriptCompileFloorMs. Ordinary text compiles far faster in every build (see ScriptCompile.cpp
// for the figures); a text made to compile slowly is stopped once it passes what its size allows.
constexpr int64_t kScriptCompileNsPerKiB = 2500000;
constexpr int kScriptCompileFloorMs = 20;
// The C levels (of Lua's 200) the running calls may take together: past them a call is a script
// error (ScriptNesting.cpp says why).
constexpr int kScriptCLevelLimit = 190;
constexpr size_t kScriptReadBlock = 4096;
// The most a compile is handed at once: the clock, the budget and a quit are checked between
// pieces, and no piece of the most crafted text takes more than a few milliseconds to compile.
constexpr size_t kScriptCompilePiece = 1024;
constexpr int kScriptFileError = 7;

// False, with a warning naming what, for a name that is absolute, holds a ".." segment
// or (given its full length) an embedded NUL.
bool IsSafeScriptPath(const char* path, size_t length, const char* what);
bool IsSafeScriptPath(const char* path, const char* what);

// A new sandboxed state with luabind opened and the script error translator installed;
// null when it cannot be built.
lua_State* NewScriptState();
void CloseScriptState(lua_State* state);

// Loads a script by the conventions above and pushes the chunk (0) or an error message
// (the Lua status, 7 for a missing file or a missing byte-order mark).
// The compile is bounded by the budget and the clock like a run (its time is charged), and a
// quit ends it; the error names the file.
int LoadScriptFile(lua_State* state, const char* name);
// Replaces the message on top by "ERROR: " + message + a backtrace of state, writes it
// to stdout and flushes; returns 1. The report is built outside Lua (a long message and a
// deep backtrace are shortened); a thread with no stack room left keeps its message.
int ScriptErrorHandler(lua_State* state);

// ScriptErrorHandler with room beyond the memory cap, for the report of a failed script.
int ReportScriptError(lua_State* state);
// A full collection of state's heap made by the host (a scenario has ended): the finalisers of
// what the scenario dropped run now, under the frame's budget, not in a later scenario's.
void CollectScriptGarbage(lua_State* state);
// Where a Lua panic jumps to (null: it aborts). Set only around the set-up.
void SetScriptPanicJump(std::jmp_buf* target);
// Charges cost instructions to the running entry, for work done in C that the instruction
// count does not see. When the budget cannot pay for it (or a quit request has come) it raises
// the budget's error, naming what.
void ChargeScript(lua_State* state, uint64_t cost, const char* what);
// The tail of a library function's wrapper: calls the function it wraps (upvalue 1) with every
// argument and returns all its results.
int CallOriginal(lua_State* state);
// Replaces the global name by the C closure fn, with the value it replaces as its upvalue 1 (no
// global of that name: nothing is done).
void WrapGlobal(lua_State* state, const char* name, int (*fn)(lua_State*));
// Wraps luabind's shared metatables of bound objects and classes, once luabind is opened, so that
// no operand, key or argument a script gives them aborts the game: an operator neither operand
// defines, with a bound object on either side, raises a script error naming the operator; a
// bound object or class refuses a __finalize; a class's metatable is out of the script's reach.
void GuardBindingMetatables(lua_State* state);
// The memory cap of the states created from now on (0: the default, kScriptMemoryCap). Tests that
// fill it choose a smaller one; reset with the state.
void SetScriptMemoryCap(size_t bytes);
// Replaces the table library's functions that walk a table (and the global "unpack") by ones
// that charge what they touch.
void OpenChargedTableLibrary(lua_State* state);
// Replaces print, load, loadstring and tonumber by ones that charge the bytes they handle (print
// also shortens a long line).
void OpenChargedBaseLibrary(lua_State* state);
// The instruction budget of each host frame's stretch in the states created from now on (0: the
// default, kScriptInstructionBudget). A program that runs many untrusted scripts in a row,
// such as the fuzz target, chooses a smaller one; reset with the state.
void SetScriptInstructionBudget(uint64_t instructions);
// The wall-clock limit of each host frame in the states created from now on (0: the default,
// kScriptTimeLimitMs). Tests of the budget's own accounting raise it, so that a slow machine
// cannot stop their scripts by the clock first; reset with the state.
void SetScriptTimeLimit(int milliseconds);
// The most one host frame's entries into Lua have taken since the last state reset: units
// charged against the budget (compiles aside), units charged in one stretch (compiles included),
// and wall time.
struct stScriptFramePeak {
    uint64_t units = 0;
    uint64_t stretchUnits = 0;
    double seconds = 0;
};
stScriptFramePeak ScriptFramePeak();
void ResetScriptFramePeak();
// The pieces of text handed to Lua's compiler since the last state reset (any thread may ask).
uint64_t ScriptCompilePieces();
// How many times the budget's hook has fired since the last reset (tests count them).
uint64_t ScriptHookEvents();
// While one lives, the running entry's clock stands still: bindings loading files wrap the load
// in one, so that the time a slow disk takes is not the script's.
struct ScriptStateData;
class PauseScriptClock {
public:
    PauseScriptClock();
    ~PauseScriptClock();
    PauseScriptClock(const PauseScriptClock&) = delete;
    PauseScriptClock& operator=(const PauseScriptClock&) = delete;

private:
    ScriptStateData* m_data;
};
// Resumes thread under the frame's budget; the Lua status.
int ResumeScriptThread(lua_State* thread);
// A stretch of a scenario (from a resume to its next wait) that needs more than a frame's share
// (one budget, half the clock) goes on in the next frame: where the share is spent at a point Lua
// can yield from (the scenario's own thread, no call below that cannot be yielded across), the hook
// pauses it, and the next frame's resume goes on from there with a fresh share (table.sort runs in
// Lua and pauses as well, comparator and all). Where it cannot pause (inside tostring's
// __tostring, a load reader, a call back from a binding, a finaliser or a message handler) it goes
// on up to kScriptUnpausableBudgets, and is stopped by the budget's error past that. A stretch is
// bounded over its frames by kScriptStretchBudgets budgets and kScriptStretchClocks frames' clocks
// of script time, past which it is stopped with the budget's error.
enum class eScriptStretch { kNew, kGoesOn };
// Resumes thread as such a stretch; the Lua status, with paused set when a LUA_YIELD is the hook's
// pause rather than the script's own wait.
int ResumeScriptStretch(lua_State* thread, eScriptStretch stretch, bool& paused);
// Work done where the scripts could not pause (a compile, a call back from C, a finaliser), beyond
// a frame's share, is owed: while any is, each frame pays one budget of it and starts no stretch,
// and PayScriptDebt says so (false, paying nothing, once nothing is owed). The debt is cleared when
// the scenario ends or is replaced.
bool PayScriptDebt(lua_State* state);
// Debt below this fraction of a budget is forgiven.
constexpr uint64_t kScriptDebtForgivenFraction = 8;
void ClearScriptDebt(lua_State* state);
uint64_t ScriptDebt(lua_State* state);
// The budgets a stretch may spend over its frames in the states created from now on (0: the
// default, kScriptStretchBudgets); reset with the state.
void SetScriptStretchBudgets(uint32_t budgets);
// While one lives, the entries into state share one instruction budget and one wall-clock limit
// (a host frame). A null state: nothing. A frame opened inside another is part of it; closing
// the state ends every frame open on it.
class ScriptFrame {
public:
    explicit ScriptFrame(lua_State* state);
    ~ScriptFrame();
    ScriptFrame(const ScriptFrame&) = delete;
    ScriptFrame& operator=(const ScriptFrame&) = delete;
    // The state is gone: this frame and those it is inside no longer refer to it.
    void Forget();

private:
    ScriptStateData* m_data;
    ScriptFrame* m_outer = nullptr;
};
// Outside every entry, in an open frame: what comes next is a new stretch, with a budget of its
// own; the frame keeps the sum of its stretches and its one clock. A skip resumes the scenario
// many times in a frame, each resume a stretch.
void StartScriptStretch(lua_State* state);
// What the open frame's stretches have charged together, and the time its entries have taken.
struct stScriptSpent {
    uint64_t units;
    int64_t nanoseconds;
};
stScriptSpent ScriptFrameSpent(lua_State* state);
// The state's budget of one stretch and its clock of one frame.
struct stScriptLimits {
    uint64_t stretchUnits;
    int64_t frameNanoseconds;
};
stScriptLimits ScriptLimits(lua_State* state);
// The layer skips the rest of its scenario (or no longer does): the bindings priced as doing
// nothing meanwhile cost their price while skipping (near what any call into C does). Those that
// act as though the played frames between lines had passed ask ScriptSkipping.
void SetScriptSkipping(lua_State* state, bool skipping);
bool ScriptSkipping(lua_State* state);
// Prices the bound function at index (a function luabind made), unless it has a price already:
// each call costs what any call into C does and units more, or skippingUnits more while the layer
// skips (-1: units). False when the value is not a function luabind made.
bool PriceScriptBinding(lua_State* state, int index, uint32_t units, int32_t skippingUnits = -1);
// Charges units of work a binding does in C that grows with what it was given (text laid out,
// entries copied, files opened). When the stretch cannot pay for it, the work is refused before
// it starts: throws the budget's ScriptError naming what, and the script stops at its next
// instruction whatever catches it. Outside every entry (the engine's own calls) nothing is charged.
void ChargeBindingWork(lua_State* state, uint64_t units, const char* what);
// Runs fn(state) with Lua errors and C++ exceptions caught; false with the message pushed
// on failure. fn must leave the stack as it found it or push what it returns.
bool RunScriptProtected(lua_State* state, void (*fn)(lua_State*, void*), void* context);
