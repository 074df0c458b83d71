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
// "dofile" go through LoadScriptFile; "load" and "loadstring" accept text only. Each
// state has a 64 MiB allocation cap and a 64 KiB cap on the length of a string, and each entry into
// Lua (a resume, a protected call, a library script at set-up, a finaliser outside them) an
// instruction budget of a few milliseconds' work and a wall-clock limit, all of which turn into
// script errors. Each call of a game binding costs a fixed share of the budget, any other call
// into C a small one, every call the values it is passed, the table functions that walk a table
// the length they touch, print, load and tonumber the bytes they handle, and every allocation its
// size (one ".." can copy a string whole). The quit request is checked at every call as well as
// every count, the clock at every count and every call into C. Once the budget or the time is
// spent, or a quit request has come, every later hook raises again, so a pcall cannot keep the
// chunk running. Closing a state runs its pending finalisers
// under one budget. A script's __gc runs in a thread of its own under the same budget; luabind's
// script-defined classes are not offered. Names that are absolute or hold a ".." segment or a NUL are refused
// before the file layer.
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
constexpr uint64_t kScriptInstructionBudget = 2000000;
// Wall time an entry into Lua may take before it is stopped, whatever its budget says: a
// backstop for work the count cannot see. The slowest demo entry (a library script loading the
// characters' images) takes a tenth of it in the sanitizer build, so a loaded machine does not
// reach it.
constexpr int kScriptTimeLimitMs = 1000;
constexpr size_t kScriptReadBlock = 4096;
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
int LoadScriptFile(lua_State* state, const char* name);
const char* ScriptChunkReader(lua_State* state, void* data, size_t* size);
// Replaces the message on top by "ERROR: " + message + a backtrace of state, writes it
// to stdout and flushes; returns 1. The report is built outside Lua (a long message and a
// deep backtrace are shortened); a thread with no stack room left keeps its message.
int ScriptErrorHandler(lua_State* state);

// ScriptErrorHandler with room beyond the memory cap, for the report of a failed script.
int ReportScriptError(lua_State* state);
// Where a Lua panic jumps to (null: it aborts). Set only around the set-up.
void SetScriptPanicJump(std::jmp_buf* target);
// Charges cost instructions to the running entry, for work done in C that the instruction
// count does not see. When the budget cannot pay for it (or a quit request has come) it raises
// the budget's error, naming what.
void ChargeScript(lua_State* state, uint64_t cost, const char* what);
// The tail of a library function's wrapper: calls the function it wraps (upvalue 1) with every
// argument and returns all its results.
int CallOriginal(lua_State* state);
// Wraps luabind's shared metatables of bound objects and classes, once luabind is opened, so that
// no operand, key or argument a script gives them aborts the game: an operator neither operand
// defines, with a bound object on either side, raises a script error naming the operator; a
// bound object or class refuses a __finalize; a class's metatable is out of the script's reach.
void GuardBindingMetatables(lua_State* state);
// Memory the game keeps on a script's behalf outside the Lua heap (names it asked for, records
// it made) shares the state's cap. Charging leaves a reserve free, so that its refusal comes
// before Lua itself runs short: false, with nothing charged, when the cap cannot take bytes.
// Release exactly what was charged, to the same state; the charges die with the state.
bool ChargeScriptMemory(lua_State* state, size_t bytes);
void ReleaseScriptMemory(lua_State* state, size_t bytes);
// The memory cap of the states created from now on (0: the default, kScriptMemoryCap). Tests that
// fill it choose a smaller one; reset with the state.
void SetScriptMemoryCap(size_t bytes);
// Replaces the table library's functions that walk a table (and the global "unpack") by ones
// that charge what they touch.
void OpenChargedTableLibrary(lua_State* state);
// Replaces print, load, loadstring and tonumber by ones that charge the bytes they handle (print
// also shortens a long line).
void OpenChargedBaseLibrary(lua_State* state);
// The instruction budget of each entry into Lua in the states created from now on (0: the
// default, kScriptInstructionBudget). A program that runs many untrusted scripts in a row,
// such as the fuzz target, chooses a smaller one; reset with the state.
void SetScriptInstructionBudget(uint64_t instructions);
// The wall-clock limit of each entry in the states created from now on (0: the default,
// kScriptTimeLimitMs). Tests of the budget's own accounting raise it, so that a slow machine
// cannot stop their scripts by the clock first; reset with the state.
void SetScriptTimeLimit(int milliseconds);
// The most one outermost entry into Lua has taken since the last state reset: instructions
// charged and wall time.
struct stScriptEntryPeak {
    uint64_t instructions = 0;
    double seconds = 0;
};
stScriptEntryPeak ScriptEntryPeak();
void ResetScriptEntryPeak();
// Resumes thread with a fresh instruction budget; the Lua status.
int ResumeScriptThread(lua_State* thread);
// Runs fn(state) with Lua errors and C++ exceptions caught; false with the message pushed
// on failure. fn must leave the stack as it found it or push what it returns.
bool RunScriptProtected(lua_State* state, void (*fn)(lua_State*, void*), void* context);
