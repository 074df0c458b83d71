// The base library's functions whose work grows with their operands, charged before they start:
// - print writes to standard output, which a terminal drains slowly and a file keeps for ever:
//   each byte is charged, and one call writes at most kPrintedLineBytes of its line;
// - load and loadstring pay for the text they compile: its bytes and a chunk's price up front,
//   then the compile's time beyond that, checked between pieces of at most kScriptCompilePiece
//   (a string is sliced, and so is each piece a function hands over), like a file's compile;
// - tonumber pays for the string it converts.
// Results and error messages stay those of the library.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <lua.hpp>

#include "talk/BindingPrices.h"
#include "talk/ScriptState.h"

namespace {

constexpr size_t kPrintedLineBytes = 16 * 1024;

int ChargedPrint(lua_State* state) {
    const int count = lua_gettop(state);
    lua_getglobal(state, "tostring");
    size_t room = kPrintedLineBytes;
    bool cut = false;
    for (int i = 1; i <= count; ++i) {
        lua_pushvalue(state, -1);
        lua_pushvalue(state, i);
        lua_call(state, 1, 1);
        size_t length = 0;
        const char* text = lua_tolstring(state, -1, &length);
        if (!text) return luaL_error(state, "'tostring' must return a string to 'print'");
        ChargeScript(state, (length + 1) * kPrintedByteCost, "print");
        if (i > 1 && room > 0) {
            std::fputc('\t', stdout);
            --room;
        }
        const size_t shown = std::min(length, room);
        std::fwrite(text, 1, shown, stdout);
        room -= shown;
        if (shown < length && !cut) {
            std::fputs("...", stdout);
            cut = true;
        }
        lua_pop(state, 1);
    }
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return 0;
}

// A string handed to the compile a piece at a time.
struct stStringChunk {
    const char* bytes;
    size_t left;
    stCompileMeter meter;
};

const char* StringChunkReader(lua_State* state, void* data, size_t* size) {
    auto* chunk = static_cast<stStringChunk*>(data);
    CheckCompile(state, chunk->meter);
    const size_t piece = std::min(chunk->left, kScriptCompilePiece);
    const char* bytes = chunk->bytes;
    chunk->bytes += piece;
    chunk->left -= piece;
    *size = piece;
    PieceHanded(state, chunk->meter, piece);
    return piece ? bytes : nullptr;
}

// What load gives for the compile's status: the chunk, its environment (4) set when given, or nil
// and the message.
int LoadResults(lua_State* state, int status, int top) {
    if (status != LUA_OK) {
        lua_pushnil(state);
        lua_insert(state, -2);
        return 2;
    }
    if (top >= 4) {
        lua_pushvalue(state, 4);
        if (!lua_setupvalue(state, -2, 1)) lua_pop(state, 1);
    }
    return 1;
}

// Lua's load of a string, in text mode (1: the text, 2: its chunk name, 4: its environment).
int LoadString(lua_State* state) {
    const int top = lua_gettop(state);
    size_t length = 0;
    const char* text = lua_tolstring(state, 1, &length);
    ChargeScript(state, kLoadCost + length * kLoadedByteCost, "load");
    const char* name = luaL_optstring(state, 2, text);
    stStringChunk chunk{text, length, {"load", kLoadCost + length * kLoadedByteCost}};
    const int status = LoadHoldingCollector(state, StringChunkReader, &chunk, name);
    EndCompile(state, chunk.meter);
    return LoadResults(state, status, top);
}

constexpr int kReaderPieceSlot = 5;

// Lua's reader for load from a function: the function at 1 (ChargedChunkPiece) hands over each
// piece, which the slot after the arguments keeps while the parser reads it.
const char* FunctionChunkReader(lua_State* state, void*, size_t* size) {
    luaL_checkstack(state, 2, "too many nested functions");
    lua_pushvalue(state, 1);
    lua_call(state, 0, 1);
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(state, -1)) luaL_error(state, "reader function must return a string");
    lua_replace(state, kReaderPieceSlot);
    return lua_tolstring(state, kReaderPieceSlot, size);
}

// What the reader a script gave to load hands over next: the rest of its last piece, or its next
// piece, charged for its bytes (upvalue 1: the reader, 2: the compile's meter, 3: the last piece,
// 4: how much of it was handed over).
int ChargedChunkPiece(lua_State* state) {
    auto* meter = static_cast<stCompileMeter*>(lua_touserdata(state, lua_upvalueindex(2)));
    CheckCompile(state, *meter);
    lua_settop(state, 0);
    lua_pushvalue(state, lua_upvalueindex(3));
    size_t handed = size_t(lua_tointeger(state, lua_upvalueindex(4)));
    if (lua_type(state, 1) != LUA_TSTRING || handed >= lua_rawlen(state, 1)) {
        lua_settop(state, 0);
        lua_pushvalue(state, lua_upvalueindex(1));
        lua_call(state, 0, 1);
        // Anything else is the library's to take or refuse.
        if (lua_type(state, 1) != LUA_TSTRING) return 1;
        const uint64_t units = lua_rawlen(state, 1) * kLoadedByteCost;
        ChargeScript(state, units, "load");
        meter->prepaid += units;
        lua_pushvalue(state, 1);
        lua_replace(state, lua_upvalueindex(3));
        handed = 0;
    }
    size_t length = 0;
    const char* bytes = lua_tolstring(state, 1, &length);
    const size_t piece = std::min(length - handed, kScriptCompilePiece);
    if (piece < length) lua_pushlstring(state, bytes + handed, piece);
    lua_pushinteger(state, lua_Integer(handed + piece));
    lua_replace(state, lua_upvalueindex(4));
    PieceHanded(state, *meter, piece);
    return 1;
}

// Upvalue 1: the load it stands for.
int ChargedLoad(lua_State* state) {
    const int type = lua_type(state, 1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) return LoadString(state);
    ChargeScript(state, kLoadCost, "load");
    if (type != LUA_TFUNCTION) return CallOriginal(state);
    // Lua's load from a reader, in text mode.
    const int top = lua_gettop(state);
    const char* name = luaL_optstring(state, 2, "=(load)");
    lua_pushvalue(state, 1);
    auto* meter = static_cast<stCompileMeter*>(lua_newuserdata(state, sizeof(stCompileMeter)));
    *meter = stCompileMeter{"load", kLoadCost};
    lua_pushnil(state);
    lua_pushinteger(state, 0);
    lua_pushcclosure(state, ChargedChunkPiece, 4);
    lua_replace(state, 1);
    lua_settop(state, kReaderPieceSlot);
    const int status = LoadHoldingCollector(state, FunctionChunkReader, nullptr, name);
    EndCompile(state, *meter);
    return LoadResults(state, status, top);
}

// Upvalue 1: the library's tonumber.
int ChargedTonumber(lua_State* state) {
    if (lua_type(state, 1) == LUA_TSTRING)
        ChargeScript(state, lua_rawlen(state, 1) / kConvertedBytesPerCost, "tonumber");
    return CallOriginal(state);
}

}  // namespace

void OpenChargedBaseLibrary(lua_State* state) {
    lua_register(state, "print", ChargedPrint);
    WrapGlobal(state, "load", ChargedLoad);
    WrapGlobal(state, "loadstring", ChargedLoad);
    WrapGlobal(state, "tonumber", ChargedTonumber);
}
