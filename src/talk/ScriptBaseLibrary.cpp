// The base library's functions whose work grows with their operands, charged before they start:
// - print writes to standard output, which a terminal drains slowly and a file keeps for ever:
//   each byte is charged, and one call writes at most kPrintedLineBytes of its line;
// - load and loadstring pay for the text they compile, a piece at a time when a function hands
//   it over;
// - tonumber pays for the string it converts.
// Results and error messages stay those of the library.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <lua.hpp>

#include "talk/BindingPrices.h"
#include "talk/ScriptHost.h"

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

// The reader a script gave to load, charged for each piece it returns. Upvalue 1: the reader.
int ChargedChunkPiece(lua_State* state) {
    lua_settop(state, 0);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_call(state, 0, 1);
    if (lua_type(state, -1) == LUA_TSTRING)
        ChargeScript(state, lua_rawlen(state, -1) * kLoadedByteCost, "load");
    return 1;
}

// Upvalue 1: the load it stands for.
int ChargedLoad(lua_State* state) {
    ChargeScript(state, kLoadCost, "load");
    if (lua_type(state, 1) == LUA_TSTRING) {
        ChargeScript(state, lua_rawlen(state, 1) * kLoadedByteCost, "load");
    } else if (lua_type(state, 1) == LUA_TFUNCTION) {
        lua_pushvalue(state, 1);
        lua_pushcclosure(state, ChargedChunkPiece, 1);
        lua_replace(state, 1);
    }
    return CallOriginal(state);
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
