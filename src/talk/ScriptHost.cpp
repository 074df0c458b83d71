#include "talk/ScriptHost.h"

#include <lua.hpp>
#include <luabind/exception_handler.hpp>
#include <luabind/luabind.hpp>

#include <algorithm>
#include <csetjmp>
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
#include "talk/BindingPrices.h"
#include "talk/ScriptState.h"

namespace {

constexpr size_t kReportMargin = size_t(4) << 20;
// An error report shows this much of the message and of the backtrace's two ends.
constexpr size_t kReportedMessageBytes = 16 * 1024;
constexpr int kBacktraceHeadLevels = 12;
constexpr int kBacktraceTailLevels = 10;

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
// closing still releases it (through __gc). The block read last is handed to the compile a piece
// at a time.
struct ChunkSource {
    std::unique_ptr<Velmora::File::SyncReadFile> file;
    char buffer[kScriptReadBlock];
    size_t filled = 0;
    size_t handed = 0;
    stCompileMeter meter;
};
constexpr const char* kChunkSourceMeta = "talk.ChunkSource";

int ChunkSourceGc(lua_State* state) {
    auto* source = static_cast<ChunkSource*>(lua_touserdata(state, 1));
    if (source) source->~ChunkSource();
    return 0;
}

// Reads the next block of the file (none at its end or on a read error), with the clock stopped.
void ReadBlock(ChunkSource& source) {
    PauseScriptClock reading;
    uint32_t got = 0;
    try {
        got = source.file->Read(source.buffer, kScriptReadBlock);
    } catch (const std::exception&) {
        got = 0;
    }
    source.filled = got <= kScriptReadBlock ? got : 0;
    source.handed = 0;
}

// Hands the compile the file a piece at a time. The checks between pieces may raise: no C++ object
// lives here while they run.
const char* ScriptChunkReader(lua_State* state, void* data, size_t* size) {
    auto* source = static_cast<ChunkSource*>(data);
    *size = 0;
    if (!source->file) return nullptr;
    CheckCompile(state, source->meter);
    if (source->handed == source->filled) ReadBlock(*source);
    const size_t piece = std::min(source->filled - source->handed, kScriptCompilePiece);
    if (piece == 0) return nullptr;
    const char* bytes = source->buffer + source->handed;
    source->handed += piece;
    *size = piece;
    PieceHanded(state, source->meter, piece);
    return bytes;
}

// Opens the ".bin" sibling or the file itself; no Lua call in here.
bool OpenChunkSource(ChunkSource& source, const char* name, bool& precompiledName) {
    PauseScriptClock opening;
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
    // The error of a compile stopped between pieces names the file.
    source->meter.what = lua_tostring(state, top + 1) + 1;
    const int status = LoadHoldingCollector(state, ScriptChunkReader, source, lua_tostring(state, top + 1));
    EndCompile(state, source->meter);
    if (status == LUA_ERRMEM) NameRefusedString(state, StateData(state));
    source->file.reset();
    lua_remove(state, top + 2);
    lua_remove(state, top + 1);
    return status;
}

// A script's loadfile or dofile opens its files with the clock stopped: it pays for each open and
// each byte of the name the file layer walks.
void ChargeScriptOpens(lua_State* state, size_t length, const char* what) {
    ChargeScript(state, ScriptFileOpensUnits(length), what);
}

int HostLoadfile(lua_State* state) {
    size_t length = 0;
    const char* name = luaL_checklstring(state, 1, &length);
    ChargeScriptOpens(state, length, "loadfile");
    lua_settop(state, 1);
    if (LoadScriptFileChecked(state, name, length) == LUA_OK) return 1;
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

// What dofile gives back once its chunk has run, at once or after waiting.
int DofileResults(lua_State* state) {
    return lua_gettop(state) - 1;
}

// The chunk runs with a continuation, as in Lua's own dofile: a scenario split into files waits in
// them as in its main file.
int HostDofile(lua_State* state) {
    size_t length = 0;
    const char* name = luaL_checklstring(state, 1, &length);
    ChargeScriptOpens(state, length, "dofile");
    lua_settop(state, 1);
    if (LoadScriptFileChecked(state, name, length) != LUA_OK) return lua_error(state);
    lua_callk(state, 0, LUA_MULTRET, 0, DofileResults);
    return DofileResults(state);
}

// The base library's load with the mode forced to text; the original is upvalue 1.
int TextOnlyLoad(lua_State* state) {
    if (lua_gettop(state) < 3) lua_settop(state, 3);
    lua_pushliteral(state, "t");
    lua_replace(state, 3);
    return CallOriginal(state);
}

void BuildSandbox(lua_State* state, void*) {
    luaL_requiref(state, "_G", luaopen_base, 1);
    luaL_requiref(state, "math", luaopen_math, 1);
    luaL_requiref(state, "table", luaopen_table, 1);
    lua_pop(state, 3);
    OpenChargedTableLibrary(state);
    WrapGlobal(state, "load", TextOnlyLoad);
    WrapGlobal(state, "loadstring", TextOnlyLoad);
    OpenChargedBaseLibrary(state);
    OpenGuardedBaseFunctions(state);
    lua_register(state, "loadfile", HostLoadfile);
    lua_register(state, "dofile", HostDofile);
    luaL_newmetatable(state, kChunkSourceMeta);
    lua_pushcfunction(state, ChunkSourceGc);
    lua_setfield(state, -2, "__gc");
    lua_pop(state, 1);
    luabind::open(state);
    GuardBindingMetatables(state);
    // Made now, while there is memory: a state at its cap still runs its finalisers at the close.
    MakeFinaliserThread(state);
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

namespace {

// "the script ran 2 million instructions without waiting", or the exact count when it is not
// whole millions.
void WordInstructions(char (&text)[96], uint64_t units) {
    if (units % 1000000 == 0) {
        std::snprintf(text, sizeof text, "the script ran %llu million instructions without waiting",
                      static_cast<unsigned long long>(units / 1000000));
    } else {
        std::snprintf(text, sizeof text, "the script ran %llu instructions without waiting",
                      static_cast<unsigned long long>(units));
    }
}

}  // namespace

ScriptStateData::ScriptStateData()
    : account(new ScriptMemoryAccount(ScriptMemoryCap(), kScriptImageBytes)),
      budget(ScriptInstructionBudget()),
      timeLimitMs(ScriptTimeLimitMs()),
      stretchBudgets(ScriptStretchBudgets()) {
    WordInstructions(budgetSpent, budget);
    WordInstructions(unpausableSpent, budget * kScriptUnpausableBudgets);
    std::strncat(unpausableSpent, ", inside a call that cannot pause",
                 sizeof unpausableSpent - std::strlen(unpausableSpent) - 1);
    WordInstructions(stretchSpent, budget * stretchBudgets);
    // Worded as the budget's error: the same fault, seen by the clock.
    std::snprintf(timeSpent, sizeof timeSpent, "the script ran for more than %d ms without waiting",
                  timeLimitMs);
    std::snprintf(stretchTimeSpent, sizeof stretchTimeSpent,
                  "the script ran for more than %d ms without waiting", kScriptStretchClocks * timeLimitMs);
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
    // The bound on C levels reads Lua's own count from the thread: a library of another layout
    // would make it read nonsense.
    if (!LuaThreadLayoutMatches(state)) {
        LogError(
            "talk: the installed Lua library's threads are not laid out as Lua 5.2.4's; no script can run");
        lua_close(state);
        delete data;
        return nullptr;
    }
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
    // The finalisers still pending run here, outside every other entry: the whole close is one
    // frame, so they share one budget and a quit request stops them all at once. A frame the
    // host still has open on the state ends with it.
    if (data->frame) data->frame->Forget();
    data->frame = nullptr;
    const stScriptEntry entry = EnterScript(state);
    // lua_close frees the main thread: nothing the ticker reads may point at it meanwhile. Each
    // finaliser's entry names its own thread while it runs.
    data->running.store(nullptr);
    data->closing = true;
    // A script that filled its memory to the cap still has its finalisers called: the close has
    // a margin for their calls' frames.
    data->account->RaiseLimit(kReportMargin);
    lua_close(state);
    EndOutermostEntry(data);
    // The caller's effect payer is its own again.
    SwapEffectPayer(entry.payer);
    LogFinaliserFailures(data);
    delete data;
}

void WrapGlobal(lua_State* state, const char* name, int (*fn)(lua_State*)) {
    lua_getglobal(state, name);
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        return;
    }
    lua_pushcclosure(state, fn, 1);
    lua_setglobal(state, name);
}

int CallOriginal(lua_State* state) {
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

int LoadScriptFile(lua_State* state, const char* name) {
    return LoadScriptFileChecked(state, name, name ? std::strlen(name) : 0);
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
    data->account->RaiseLimit(kReportMargin);
    data->reportMargin += kReportMargin;
    data->stringLimit = kReportMargin;
    NameRefusedString(state, data);
    const int result = ScriptErrorHandler(state);
    data->account->LowerLimit(kReportMargin);
    data->reportMargin -= kReportMargin;
    data->stringLimit = kScriptStringCap;
    return result;
}

void CollectScriptGarbage(lua_State* state) {
    if (!lua_checkstack(state, 2)) return;
    // The collection is the host's; the finalisers it runs enter under the frame's budget. An
    // error out of a finaliser the game bound must not reach the panic handler.
    const lua_Hook hook = lua_gethook(state);
    const int mask = lua_gethookmask(state);
    const int count = lua_gethookcount(state);
    lua_sethook(state, nullptr, 0, 0);
    lua_pushcfunction(state, [](lua_State* s) {
        lua_gc(s, LUA_GCCOLLECT, 0);
        return 0;
    });
    if (lua_pcall(state, 0, 0, 0) != LUA_OK) {
        LogError("talk: collecting the script's garbage failed: %s",
                 lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : "(no message)");
        lua_pop(state, 1);
    }
    lua_sethook(state, hook, mask, count);
}

void SetScriptPanicJump(std::jmp_buf* target) {
    g_PanicJump = target;
}

bool RunScriptProtected(lua_State* state, void (*fn)(lua_State*, void*), void* context) {
    ProtectedCall call{fn, context, {}};
    const int top = lua_gettop(state);
    if (!lua_checkstack(state, 2)) return false;
    lua_pushcfunction(state, ProtectedTrampoline);
    lua_pushlightuserdata(state, &call);
    const stScriptEntry entry = EnterScript(state);
    const int status = lua_pcall(state, 1, LUA_MULTRET, 0);
    LeaveScript(state, entry);
    (void)top;
    return status == LUA_OK;
}
