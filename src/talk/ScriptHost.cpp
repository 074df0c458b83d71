#include "talk/ScriptHost.h"

#include <lua.hpp>
#include <luabind/exception_handler.hpp>
#include <luabind/luabind.hpp>

#include <csetjmp>
#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include "engine/files/OpenFile.h"
#include "engine/files/SyncReadFile.h"
#include "engine/text/CharCode.h"
#include "platform/DxExit.h"
#include "platform/Log.h"
#include "platform/StateReset.h"

namespace {

uint64_t g_scriptInstructionBudget = kScriptInstructionBudget;

void ResetScriptInstructionBudget() {
    g_scriptInstructionBudget = kScriptInstructionBudget;
}
REGISTER_STATE_RESET(ResetScriptInstructionBudget);

size_t g_scriptMemoryCap = kScriptMemoryCap;

void ResetScriptMemoryCap() {
    g_scriptMemoryCap = kScriptMemoryCap;
}
REGISTER_STATE_RESET(ResetScriptMemoryCap);

int g_scriptTimeLimitMs = kScriptTimeLimitMs;

void ResetScriptTimeLimit() {
    g_scriptTimeLimitMs = kScriptTimeLimitMs;
}
REGISTER_STATE_RESET(ResetScriptTimeLimit);

using ScriptClock = std::chrono::steady_clock;

stScriptEntryPeak g_entryPeak;

REGISTER_STATE_RESET(ResetScriptEntryPeak);

// Per-state bookkeeping, kept as the allocator's user data so every thread reaches it.
struct ScriptStateData {
    ScriptStateData() {
        const unsigned long long millions = budget / 1000000;
        if (budget % 1000000 == 0) {
            std::snprintf(budgetSpent, sizeof budgetSpent,
                          "the script ran %llu million instructions without waiting", millions);
        } else {
            std::snprintf(budgetSpent, sizeof budgetSpent, "the script ran %llu instructions without waiting",
                          static_cast<unsigned long long>(budget));
        }
        // Worded as the budget's error: the same fault, seen by the clock.
        std::snprintf(timeSpent, sizeof timeSpent, "the script ran for more than %d ms without waiting",
                      timeLimitMs);
    }
    size_t used = 0;
    size_t limit = g_scriptMemoryCap;
    // The longest string a script may build, and the length of the last one refused (0 when the
    // last refusal was the memory cap's), which names the cause in the report.
    size_t stringLimit = kScriptStringCap;
    size_t refusedString = 0;
    // Instructions each entry may run, and the error once they are spent.
    uint64_t budget = g_scriptInstructionBudget;
    char budgetSpent[96] = {};
    int timeLimitMs = g_scriptTimeLimitMs;
    char timeSpent[96] = {};
    uint64_t instructions = 0;
    // When the outermost entry began and when it must have ended: the clock is a backstop for
    // work the count cannot see, so the demo scripts never come near it.
    ScriptClock::time_point entryStart;
    ScriptClock::time_point deadline;
    // Units charged since the clock was last read (the allocator reads it only every so often).
    uint64_t unclocked = 0;
    // Why the running chunk must end (null while it may go on): once set, every hook raises.
    const char* stop = nullptr;
    // Entries into Lua now running; only the outermost starts a new budget.
    int entryDepth = 0;
    // Finalisers that failed; only the first few are logged one by one.
    uint64_t finaliserFailures = 0;
    // Finalisers now running (one can run another through a full collection).
    int finaliserDepth = 0;
    // The thread the innermost entry runs (null outside every entry).
    lua_State* running = nullptr;
};

// luabind places 16-byte-aligned objects in userdata, but Lua 5.2 aligns userdata to 8
// only: the payload follows a 40-byte header. Shifting every block by 8 from the
// allocator's 16-byte alignment puts the payload on a 16-byte boundary.
constexpr size_t kAllocShift = 8;
// The count hook's period: each firing charges this many instructions and reads the clock, so a
// stretch of instructions that each touch a long string stays well inside a tenth of a second.
constexpr int kHookInterval = 1000;
// A call copies its arguments into place (a vararg may hold a million values): each costs this.
constexpr uint64_t kCallValueCost = 1;
// The allocator reads the clock once this many units have been charged since the last reading.
constexpr uint64_t kUnitsPerClockRead = 1000;
// Lua 5.2 allocates a string as a 24-byte header, its bytes and a closing NUL.
constexpr size_t kStringBlockOverhead = 25;
// A call into the game does far more work than one instruction (it may read files or load
// images): each costs this much of the budget.
constexpr uint64_t kBindingCallCost = 20000;
// Any other call into C (pcall, error, a library function) sets up a frame and often a
// protected call: it costs what a short run of instructions does. The table functions that
// walk a table add what they touch (ScriptTableLibrary.cpp).
constexpr uint64_t kCFunctionCallCost = 100;
// A call of a Lua function sets up a frame and runs the call hook: a few instructions' worth.
constexpr uint64_t kLuaCallCost = 10;
// Heap bytes a collection walks per instruction's worth.
constexpr uint64_t kHeapBytesPerCost = 8;
constexpr size_t kBindingMemoryHeadroom = 256 * 1024;
constexpr size_t kReportMargin = size_t(4) << 20;
// What charges from outside the Lua heap leave free: the binding headroom and room for the
// garbage a script makes between collections, so that the charge's own refusal comes first.
constexpr size_t kChargedMemoryReserve = 4 * kBindingMemoryHeadroom;
// An error report shows this much of the message and of the backtrace's two ends.
constexpr size_t kReportedMessageBytes = 16 * 1024;
constexpr int kBacktraceHeadLevels = 12;
constexpr int kBacktraceTailLevels = 10;
constexpr const char* kQuitting = "the game is quitting";
// A script may leave any number of looping finalisers: beyond these, failures are counted.
constexpr uint64_t kLoggedFinaliserFailures = 8;
// Finalisers running inside finalisers (each through a full collection) beyond this fail.
constexpr int kFinaliserDepthLimit = 8;

// Allocated bytes per instruction's worth.
constexpr uint64_t kAllocatedBytesPerCost = 8;
// A new string is hashed and interned, and often formatted from a number first (which alone takes
// what dozens of instructions do).
constexpr uint64_t kNewStringCost = 16;

void BudgetHook(lua_State* state, lua_Debug* info);

// Sets stop when the quit request has come, the budget is spent or (when readClock) the entry has
// run past its time; true when it is set.
bool ShouldStop(ScriptStateData* data, bool readClock) {
    if (data->stop) return true;
    if (DxQuitRequested()) {
        data->stop = kQuitting;
    } else if (data->instructions >= data->budget) {
        data->stop = data->budgetSpent;
    } else if (readClock) {
        data->unclocked = 0;
        if (ScriptClock::now() >= data->deadline) data->stop = data->timeSpent;
    }
    return data->stop != nullptr;
}

// One instruction can copy megabytes (joining strings with "..", growing a table): what is
// allocated is charged too. Once the chunk must stop, the running thread's hook is set to fire at
// its next instruction, which ends the chunk there. The allocator runs in the thread it serves,
// inside Lua, so setting that hook here is no different from setting it in a hook.
void ChargeAllocation(ScriptStateData* data, uint64_t cost) {
    data->instructions += cost;
    data->unclocked += cost + 1;
    if (data->running && !data->stop && ShouldStop(data, data->unclocked >= kUnitsPerClockRead))
        lua_sethook(data->running, BudgetHook, LUA_MASKCOUNT | LUA_MASKCALL, 1);
}

void* ScriptAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* data = static_cast<ScriptStateData*>(ud);
    const size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        if (ptr) {
            std::free(static_cast<char*>(ptr) - kAllocShift);
            data->used -= old;
        }
        return nullptr;
    }
    // Comparing, hashing or converting a string walks all of it within one instruction: a cap on
    // a string's length bounds every such step.
    if (!ptr && osize == LUA_TSTRING && nsize > data->stringLimit + kStringBlockOverhead) {
        data->refusedString = nsize - kStringBlockOverhead;
        return nullptr;
    }
    if (nsize > old && (nsize - old > data->limit || data->used + (nsize - old) > data->limit)) {
        data->refusedString = 0;
        return nullptr;
    }
    char* base = static_cast<char*>(
        std::realloc(ptr ? static_cast<char*>(ptr) - kAllocShift : nullptr, nsize + kAllocShift));
    if (!base) return nullptr;
    data->used = data->used - old + nsize;
    if (nsize > old) {
        const bool newString = !ptr && osize == LUA_TSTRING;
        ChargeAllocation(data, (nsize - old) / kAllocatedBytesPerCost + (newString ? kNewStringCost : 0));
    }
    return base + kAllocShift;
}

ScriptStateData* StateData(lua_State* state) {
    void* ud = nullptr;
    lua_getallocf(state, &ud);
    return static_cast<ScriptStateData*>(ud);
}

void BudgetHook(lua_State* state, lua_Debug* info);

// Lua reports a refused string as it does the memory cap: the message on top of state
// (a report, a failed load) names the string instead.
void NameRefusedString(lua_State* state, const ScriptStateData* data) {
    if (data->refusedString == 0 || lua_gettop(state) == 0 || lua_type(state, -1) != LUA_TSTRING ||
        std::strcmp(lua_tostring(state, -1), "not enough memory") != 0 || !lua_checkstack(state, 1))
        return;
    char text[160];
    std::snprintf(text, sizeof text, "not enough memory: a string of %zu bytes was refused (at most %zu)",
                  data->refusedString, kScriptStringCap);
    lua_pushstring(state, text);
    lua_replace(state, -2);
}

void InstallHook(lua_State* state, const ScriptStateData* data) {
    // Once the chunk must end, every instruction raises: an error that a pcall catches is
    // raised again at the first instruction after it, so nothing can keep the chunk alive.
    lua_sethook(state, BudgetHook, LUA_MASKCOUNT | LUA_MASKCALL, data->stop ? 1 : kHookInterval);
}

enum class CallKind { Lua, C, Binding };

// A function the game bound is a C closure whose first upvalue is luabind's function object.
CallKind ClassifyCall(lua_State* state, lua_Debug* info) {
    if (!lua_getinfo(state, "f", info)) return CallKind::Lua;
    CallKind kind = CallKind::Lua;
    if (lua_iscfunction(state, -1)) {
        kind = CallKind::C;
        if (lua_getupvalue(state, -1, 1)) {
            if (lua_type(state, -1) == LUA_TUSERDATA) kind = CallKind::Binding;
            lua_pop(state, 1);
        }
    }
    lua_pop(state, 1);
    return kind;
}

[[noreturn]] void RaiseStop(lua_State* state, ScriptStateData* data, const char* detail) {
    InstallHook(state, data);
    if (detail) luaL_error(state, "%s (%s)", data->stop, detail);
    luaL_error(state, "%s", data->stop);
    std::abort();
}

// Count events charge the instructions run; call events charge the values passed and calls into
// C. Both check the quit request; count events and calls into C read the clock too, so that work
// done inside C between two count events stays bounded.
void BudgetHook(lua_State* state, lua_Debug* info) {
    ScriptStateData* data = StateData(state);
    if (!data->stop) {
        bool readClock = true;
        if (info->event == LUA_HOOKCOUNT) {
            data->instructions += kHookInterval;
        } else {
            // In a call hook the stack holds the callee's arguments (and a Lua callee's frame).
            data->instructions += uint64_t(lua_gettop(state)) * kCallValueCost;
            switch (ClassifyCall(state, info)) {
                case CallKind::Binding:
                    data->instructions += kBindingCallCost;
                    // A binding builds its results in C++ before Lua holds them: memory running
                    // out in between would skip their destructors. It starts only with room to
                    // spare.
                    if (data->used + kBindingMemoryHeadroom > data->limit) {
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
        }
        if (!ShouldStop(data, readClock)) return;
    }
    RaiseStop(state, data, nullptr);
}

// Every entry into Lua: the outermost one starts a fresh budget. state runs until the matching
// LeaveScript, which is given what this returns.
lua_State* EnterScript(lua_State* state) {
    ScriptStateData* data = StateData(state);
    if (data->entryDepth++ == 0) {
        data->instructions = 0;
        data->unclocked = 0;
        data->refusedString = 0;
        data->entryStart = ScriptClock::now();
        data->deadline = data->entryStart + std::chrono::milliseconds(data->timeLimitMs);
        data->stop = DxQuitRequested() ? kQuitting : nullptr;
    }
    InstallHook(state, data);
    lua_State* outer = data->running;
    data->running = state;
    return outer;
}

void LeaveScript(lua_State* state, lua_State* outer) {
    ScriptStateData* data = StateData(state);
    if (--data->entryDepth == 0) {
        const double seconds = std::chrono::duration<double>(ScriptClock::now() - data->entryStart).count();
        g_entryPeak.seconds = std::max(g_entryPeak.seconds, seconds);
        g_entryPeak.instructions = std::max(g_entryPeak.instructions, data->instructions);
    }
    data->running = outer;
}

// The collector turns hooks off in the thread it interrupts to run a finaliser, so a script's
// __gc runs in a thread of its own, where the budget reaches it. One thread, made with the state,
// serves every finaliser in turn under a protected call, which leaves it ready for the next even
// after an error: a thread per finaliser would pile up while the state closes (nothing is
// collected then) until the memory cap refuses them all.
char g_finaliserThreadKey;

int MakeFinaliserThread(lua_State* state) {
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
        lua_pushcfunction(state, MakeFinaliserThread);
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

// The finaliser the collector calls; upvalue 1: the script's. The collector calls it under a
// protected call whose error, while the state closes, stays on the closing thread's stack: one
// per failure, until the stack overflows. So it never raises: the first few failures are logged,
// the rest counted. Each finaliser costs what a call into C does; each thread counts its own C
// calls, so finalisers nested through full collections are bounded here.
int GuardedFinaliser(lua_State* state) {
    ScriptStateData* data = StateData(state);
    if (ShouldStop(data, true)) {
        CountFinaliserFailure(data, data->stop);
        return 0;
    }
    if (data->finaliserDepth >= kFinaliserDepthLimit) {
        CountFinaliserFailure(data, "finalisers nested too deep");
        return 0;
    }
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
    lua_State* outer = EnterScript(thread);
    const int status = lua_pcall(thread, 1, 0, 0);
    LeaveScript(thread, outer);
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
    lua_State* outer = EnterScript(thread);
    const int status = lua_resume(thread, state, 1);
    LeaveScript(thread, outer);
    if (status == LUA_OK && lua_gettop(thread) > 0) {
        lua_settop(thread, 1);
        lua_xmove(thread, state, 1);
    } else {
        lua_pushvalue(state, 1);
    }
    return 1;
}

// Upvalue 1: the base library's xpcall.
int GuardedXpcall(lua_State* state) {
    luaL_argcheck(state, lua_gettop(state) >= 2, 2, "value expected");
    lua_pushvalue(state, 2);
    lua_pushcclosure(state, GuardedMessageHandler, 1);
    lua_replace(state, 2);
    return CallOriginal(state);
}

// A full collection walks the whole heap in C: it is charged by the heap's size. Upvalue 1: the
// base library's collectgarbage.
int ChargedCollectgarbage(lua_State* state) {
    const char* option = luaL_optstring(state, 1, "collect");
    if (std::strcmp(option, "collect") == 0 || std::strcmp(option, "step") == 0)
        ChargeScript(state, StateData(state)->used / kHeapBytesPerCost, "collectgarbage");
    return CallOriginal(state);
}

char g_guardCopyKey;

// setmetatable for scripts: a metatable with __gc is replaced by a private copy whose __gc is
// the guarded finaliser; getmetatable still answers the script's own table (through
// __metatable), so the copy and its finaliser stay out of the script's reach.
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
        if (finaliser) {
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
    }
    lua_setmetatable(state, 1);
    return 1;
}

std::jmp_buf* g_PanicJump = nullptr;

int ScriptPanic(lua_State* state) {
    const char* message = lua_tostring(state, -1);
    LogError("talk: unprotected script error: %s", message ? message : "(no message)");
    if (g_PanicJump) std::longjmp(*g_PanicJump, 1);
    std::abort();
}

void TranslateScriptError(lua_State* state, const ScriptError& error) {
    lua_pushlstring(state, error.text.data(), error.text.size());
}

// The open file of one load, owned by a userdata so that a Lua error between opening and
// closing still releases it (through __gc).
struct ChunkSource {
    std::unique_ptr<Velmora::File::SyncReadFile> file;
    char buffer[kScriptReadBlock];
};
constexpr const char* kChunkSourceMeta = "talk.ChunkSource";

int ChunkSourceGc(lua_State* state) {
    auto* source = static_cast<ChunkSource*>(lua_touserdata(state, 1));
    if (source) source->~ChunkSource();
    return 0;
}

// Opens the ".bin" sibling or the file itself; no Lua call in here.
bool OpenChunkSource(ChunkSource& source, const char* name, bool& precompiledName) {
    try {
        const std::u16string wide = ToWString(name);
        if (const char16_t* extension = GetFileExtension(wide.c_str())) {
            const std::u16string binName = std::u16string(wide.c_str(), extension) + u".bin";
            source.file = std::make_unique<Velmora::File::SyncReadFile>(binName);
            if (source.file->IsOpen()) {
                precompiledName = true;
                return true;
            }
        }
        source.file = std::make_unique<Velmora::File::SyncReadFile>(wide);
        if (source.file->IsOpen()) return true;
    } catch (const std::exception& error) {
        LogError("talk: opening the script %s failed: %s", name, error.what());
    }
    source.file.reset();
    return false;
}

bool HasByteOrderMark(ChunkSource& source) {
    unsigned char mark[3] = {};
    try {
        if (source.file->Read(mark, 3) != 3) return false;
    } catch (const std::exception&) {
        return false;
    }
    return mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF;
}

int LoadScriptFileChecked(lua_State* state, const char* name, size_t length) {
    const int top = lua_gettop(state);
    if (!IsSafeScriptPath(name, length, "script")) {
        lua_pushfstring(state, "Error: cannot %s %s: %s", "fopen", name, "Operation not permitted");
        return kScriptFileError;
    }
    lua_pushfstring(state, "@%s", name);
    auto* source = static_cast<ChunkSource*>(lua_newuserdata(state, sizeof(ChunkSource)));
    new (source) ChunkSource();
    luaL_setmetatable(state, kChunkSourceMeta);

    bool precompiledName = false;
    if (!OpenChunkSource(*source, name, precompiledName)) {
        lua_settop(state, top);
        lua_pushfstring(state, "Error: cannot %s %s: %s", "fopen", name, "No such file or directory");
        return kScriptFileError;
    }
    if (!precompiledName && !HasByteOrderMark(*source)) {
        source->file.reset();
        lua_settop(state, top);
        lua_pushfstring(state, "Error: %s is not %s", name, "UTF-8(BOM)");
        return kScriptFileError;
    }
    const int status = lua_load(state, ScriptChunkReader, source, lua_tostring(state, top + 1), "t");
    if (status == LUA_ERRMEM) NameRefusedString(state, StateData(state));
    source->file.reset();
    lua_remove(state, top + 2);
    lua_remove(state, top + 1);
    return status;
}

int HostLoadfile(lua_State* state) {
    size_t length = 0;
    const char* name = luaL_checklstring(state, 1, &length);
    lua_settop(state, 1);
    if (LoadScriptFileChecked(state, name, length) == LUA_OK) return 1;
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

int HostDofile(lua_State* state) {
    size_t length = 0;
    const char* name = luaL_checklstring(state, 1, &length);
    lua_settop(state, 1);
    if (LoadScriptFileChecked(state, name, length) != LUA_OK) return lua_error(state);
    lua_call(state, 0, LUA_MULTRET);
    return lua_gettop(state) - 1;
}

// The base library's load with the mode forced to text; the original is upvalue 1.
int TextOnlyLoad(lua_State* state) {
    if (lua_gettop(state) < 3) lua_settop(state, 3);
    lua_pushliteral(state, "t");
    lua_replace(state, 3);
    return CallOriginal(state);
}

void WrapTextOnly(lua_State* state, const char* name) {
    lua_getglobal(state, name);
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        return;
    }
    lua_pushcclosure(state, TextOnlyLoad, 1);
    lua_setglobal(state, name);
}

void BuildSandbox(lua_State* state, void*) {
    luaL_requiref(state, "_G", luaopen_base, 1);
    luaL_requiref(state, "math", luaopen_math, 1);
    luaL_requiref(state, "table", luaopen_table, 1);
    lua_pop(state, 3);
    OpenChargedTableLibrary(state);
    WrapTextOnly(state, "load");
    WrapTextOnly(state, "loadstring");
    OpenChargedBaseLibrary(state);
    lua_register(state, "loadfile", HostLoadfile);
    lua_register(state, "setmetatable", GuardedSetmetatable);
    lua_getglobal(state, "xpcall");
    lua_pushcclosure(state, GuardedXpcall, 1);
    lua_setglobal(state, "xpcall");
    lua_getglobal(state, "collectgarbage");
    lua_pushcclosure(state, ChargedCollectgarbage, 1);
    lua_setglobal(state, "collectgarbage");
    lua_register(state, "dofile", HostDofile);
    luaL_newmetatable(state, kChunkSourceMeta);
    lua_pushcfunction(state, ChunkSourceGc);
    lua_setfield(state, -2, "__gc");
    lua_pop(state, 1);
    luabind::open(state);
    GuardBindingMetatables(state);
    // Made now, while there is memory: a state at its cap still runs its finalisers at the close.
    lua_pushcfunction(state, MakeFinaliserThread);
    lua_call(state, 0, 0);
    // Script-defined classes would bring luabind's __finalize, a finaliser out of the budget's
    // reach; the scripts use only the classes the game binds.
    lua_pushnil(state);
    lua_setglobal(state, "class");
}

struct ProtectedCall {
    void (*fn)(lua_State*, void*);
    void* context;
    std::string error;
};

bool CallCatching(lua_State* state, ProtectedCall& call) {
    try {
        call.fn(state, call.context);
        return true;
    } catch (const ScriptError& error) {
        call.error = error.text;
    } catch (const luabind::error& error) {
        const char* message = lua_tostring(error.state(), -1);
        call.error = message ? message : "luabind error";
    } catch (const std::exception& error) {
        call.error = error.what();
    } catch (...) {
        call.error = "unknown exception";
    }
    return false;
}

int ProtectedTrampoline(lua_State* state) {
    auto* call = static_cast<ProtectedCall*>(lua_touserdata(state, 1));
    lua_remove(state, 1);
    if (CallCatching(state, *call)) return lua_gettop(state);
    lua_pushlstring(state, call->error.data(), call->error.size());
    return lua_error(state);
}

}  // namespace

void ThrowScriptError(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    throw ScriptError{text};
}

bool IsSafeScriptPath(const char* path, size_t length, const char* what) {
    const char* reason = nullptr;
    if (!path) {
        reason = "no name";
    } else if (std::strlen(path) != length) {
        reason = "a NUL inside";
    } else if (path[0] == '/' || path[0] == '\\' || (length >= 2 && path[1] == ':')) {
        reason = "absolute";
    } else {
        const char* segment = path;
        for (const char* p = path;; ++p) {
            if (*p == '/' || *p == '\\' || *p == '\0') {
                if (p - segment == 2 && segment[0] == '.' && segment[1] == '.') {
                    reason = "a \"..\" segment";
                    break;
                }
                if (*p == '\0') break;
                segment = p + 1;
            }
        }
    }
    if (!reason) return true;
    LogWarning("talk: refused the %s path \"%s\" (%s)", what, path ? path : "", reason);
    return false;
}

bool IsSafeScriptPath(const char* path, const char* what) {
    return IsSafeScriptPath(path, path ? std::strlen(path) : 0, what);
}

lua_State* NewScriptState() {
    auto* data = new ScriptStateData();
    lua_State* state = lua_newstate(ScriptAlloc, data);
    if (!state) {
        delete data;
        LogError("talk: the script state could not be created");
        return nullptr;
    }
    lua_atpanic(state, ScriptPanic);
    luabind::register_exception_handler<ScriptError>(&TranslateScriptError);
    if (!RunScriptProtected(state, BuildSandbox, nullptr)) {
        LogError("talk: the script state could not be prepared: %s", lua_tostring(state, -1));
        CloseScriptState(state);
        return nullptr;
    }
    return state;
}

void CloseScriptState(lua_State* state) {
    if (!state) return;
    ScriptStateData* data = StateData(state);
    // The finalisers still pending run here, outside every other entry: the whole close is
    // one entry, so they share one budget and a quit request stops them all at once.
    EnterScript(state);
    // A script that filled its memory to the cap still has its finalisers called: the close has
    // a margin for their calls' frames.
    data->limit += kReportMargin;
    lua_close(state);
    if (data->finaliserFailures > kLoggedFinaliserFailures)
        LogError("talk: %llu script finalisers failed in all",
                 static_cast<unsigned long long>(data->finaliserFailures));
    delete data;
}

int CallOriginal(lua_State* state) {
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

void ChargeScript(lua_State* state, uint64_t cost, const char* what) {
    ScriptStateData* data = StateData(state);
    if (!ShouldStop(data, true)) {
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

int LoadScriptFile(lua_State* state, const char* name) {
    return LoadScriptFileChecked(state, name, name ? std::strlen(name) : 0);
}

const char* ScriptChunkReader(lua_State*, void* data, size_t* size) {
    auto* source = static_cast<ChunkSource*>(data);
    *size = 0;
    if (!source->file) return nullptr;
    uint32_t got = 0;
    try {
        got = source->file->Read(source->buffer, kScriptReadBlock);
    } catch (const std::exception&) {
        got = 0;
    }
    if (got == 0 || got > kScriptReadBlock) return nullptr;
    *size = got;
    return source->buffer;
}

namespace {

// Levels on the stack above level 0; each lookup walks the stack, so the count is searched for
// (a runaway recursion leaves a deep one).
int CountStackLevels(lua_State* state) {
    lua_Debug info;
    int known = 0, unknown = 1;
    while (lua_getstack(state, unknown, &info)) {
        known = unknown;
        unknown *= 2;
    }
    while (unknown - known > 1) {
        const int middle = known + (unknown - known) / 2;
        if (lua_getstack(state, middle, &info)) {
            known = middle;
        } else {
            unknown = middle;
        }
    }
    return known;
}

std::string FormatScriptError(lua_State* state, int message) {
    // Built outside Lua: the failed thread may have no stack or memory left to build it in.
    std::string out = "ERROR: ";
    if (message > 0 && lua_type(state, message) == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(state, message, &length);
        out.append(text, std::min(length, kReportedMessageBytes));
        if (length > kReportedMessageBytes) out += "...";
    } else {
        out += "(error object is a ";
        out += message > 0 ? luaL_typename(state, message) : "no";
        out += " value)";
    }
    out += "\n\nBacktrace:\n";
    lua_Debug info;
    const int depth = CountStackLevels(state) + 1;
    for (int level = 1; level < depth; ++level) {
        if (level == kBacktraceHeadLevels + 1 && depth - 1 > kBacktraceHeadLevels + kBacktraceTailLevels) {
            out += "...\n";
            level = depth - kBacktraceTailLevels - 1;
            continue;
        }
        if (!lua_getstack(state, level, &info) || !lua_getinfo(state, "nSl", &info)) break;
        out += "#" + std::to_string(level) + " ";
        if (info.name) {
            out += "<";
            out += info.namewhat;
            out += "> \"";
            out += info.name;
            out += "\"";
        } else {
            out += "--";
        }
        out += " (called";
        if (info.currentline > 0) out += " at line " + std::to_string(info.currentline);
        out += " in ";
        if (info.linedefined > 0) {
            out += "function block between line " + std::to_string(info.linedefined) + ".." +
                   std::to_string(info.lastlinedefined) + " of ";
        }
        out += info.short_src;
        out += ")\n";
    }
    return out;
}

}  // namespace

int ScriptErrorHandler(lua_State* state) {
    const int message = lua_gettop(state);
    const std::string text = FormatScriptError(state, message);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    // A thread that died of a stack overflow has no room left: the report is printed, not pushed.
    if (lua_checkstack(state, 1)) {
        if (message > 0) lua_pop(state, 1);
        lua_pushlstring(state, text.data(), text.size());
    }
    return 1;
}

int ReportScriptError(lua_State* state) {
    // A script that died of the memory cap still holds its memory: the report gets a margin.
    ScriptStateData* data = StateData(state);
    const size_t limit = data->limit;
    data->limit = limit + kReportMargin;
    data->stringLimit = kReportMargin;
    NameRefusedString(state, data);
    const int result = ScriptErrorHandler(state);
    data->limit = limit;
    data->stringLimit = kScriptStringCap;
    return result;
}

void SetScriptPanicJump(std::jmp_buf* target) {
    g_PanicJump = target;
}

void SetScriptTimeLimit(int milliseconds) {
    g_scriptTimeLimitMs = milliseconds > 0 ? milliseconds : kScriptTimeLimitMs;
}

void SetScriptInstructionBudget(uint64_t instructions) {
    g_scriptInstructionBudget = instructions > 0 ? instructions : kScriptInstructionBudget;
}

int ResumeScriptThread(lua_State* thread) {
    lua_State* outer = EnterScript(thread);
    const int status = lua_resume(thread, nullptr, 0);
    LeaveScript(thread, outer);
    return status;
}

bool RunScriptProtected(lua_State* state, void (*fn)(lua_State*, void*), void* context) {
    ProtectedCall call{fn, context, {}};
    const int top = lua_gettop(state);
    if (!lua_checkstack(state, 2)) return false;
    lua_pushcfunction(state, ProtectedTrampoline);
    lua_pushlightuserdata(state, &call);
    lua_State* outer = EnterScript(state);
    const int status = lua_pcall(state, 1, LUA_MULTRET, 0);
    LeaveScript(state, outer);
    (void)top;
    return status == LUA_OK;
}

void SetScriptMemoryCap(size_t bytes) {
    g_scriptMemoryCap = bytes ? bytes : kScriptMemoryCap;
}

bool ChargeScriptMemory(lua_State* state, size_t bytes) {
    ScriptStateData* data = StateData(state);
    const size_t room = data->limit - std::min(data->limit, data->used + kChargedMemoryReserve);
    if (bytes > room) return false;
    data->used += bytes;
    return true;
}

void ReleaseScriptMemory(lua_State* state, size_t bytes) {
    StateData(state)->used -= bytes;
}

stScriptEntryPeak ScriptEntryPeak() {
    return g_entryPeak;
}

void ResetScriptEntryPeak() {
    g_entryPeak = stScriptEntryPeak();
}
