// The table library walks tables in C, where the instruction count does not reach: one
// instruction could sort, shift or join a million elements. Each function that walks a table
// is charged, before it starts, for what it will touch:
// - insert and remove read the length once and move the elements here, so a __len that answers
//   differently the second time cannot make them run longer than they paid for;
// - concat and unpack are handed explicit bounds, so the library reads no length of its own;
//   concat also pays for the bytes it built;
// - sort compares through a Lua function when the script gives none, so every comparison is
//   counted as instructions (a crafted order cannot make it run quadratic for free);
// - pack pays for its arguments, maxn for the entries it walks.
// The behaviour, results and error messages stay those of the library.
#include <cstdint>
#include <lua.hpp>

#include "talk/BindingPrices.h"
#include "talk/ScriptHost.h"

namespace {

// maxn charges the entries it has walked in steps of this many.
constexpr int64_t kWalkStep = 1024;

int64_t TableLength(lua_State* state, int index) {
    luaL_checktype(state, index, LUA_TTABLE);
    return luaL_len(state, index);
}

uint64_t RangeLength(int64_t first, int64_t last) {
    return last >= first ? uint64_t(last - first) + 1 : 0;
}

int ChargedInsert(lua_State* state) {
    const int64_t end = TableLength(state, 1) + 1;  // the first empty element
    int64_t position = end;
    switch (lua_gettop(state)) {
        case 2:
            break;
        case 3:
            position = luaL_checkint(state, 2);
            luaL_argcheck(state, 1 <= position && position <= end, 2, "position out of bounds");
            break;
        default:
            return luaL_error(state, "wrong number of arguments to 'insert'");
    }
    ChargeScript(state, RangeLength(position, end) * kElementCost, "table.insert");
    for (int64_t i = end; i > position; --i) {
        lua_rawgeti(state, 1, static_cast<int>(i - 1));
        lua_rawseti(state, 1, static_cast<int>(i));
    }
    lua_rawseti(state, 1, static_cast<int>(position));
    return 0;
}

int ChargedRemove(lua_State* state) {
    const int64_t size = TableLength(state, 1);
    int64_t position = luaL_optint(state, 2, static_cast<int>(size));
    if (position != size)
        luaL_argcheck(state, 1 <= position && position <= size + 1, 1, "position out of bounds");
    ChargeScript(state, RangeLength(position, size) * kElementCost, "table.remove");
    lua_rawgeti(state, 1, static_cast<int>(position));
    for (; position < size; ++position) {
        lua_rawgeti(state, 1, static_cast<int>(position + 1));
        lua_rawseti(state, 1, static_cast<int>(position));
    }
    lua_pushnil(state);
    lua_rawseti(state, 1, static_cast<int>(position));
    return 1;
}

// Upvalue 1: the library's concat.
int ChargedConcat(lua_State* state) {
    luaL_optlstring(state, 2, "", nullptr);
    luaL_checktype(state, 1, LUA_TTABLE);
    const int first = luaL_optint(state, 3, 1);
    const int last = lua_isnoneornil(state, 4) ? luaL_len(state, 1) : luaL_checkint(state, 4);
    ChargeScript(state, RangeLength(first, last) * kJoinedPieceCost, "table.concat");
    lua_settop(state, 2);
    lua_pushinteger(state, first);
    lua_pushinteger(state, last);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, 4, 1);
    ChargeScript(state, lua_rawlen(state, -1) * kJoinedByteCost, "table.concat");
    return 1;
}

// Upvalue 1: the library's unpack.
int ChargedUnpack(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    const int first = luaL_optint(state, 2, 1);
    const int last = lua_isnoneornil(state, 3) ? luaL_len(state, 1) : luaL_checkint(state, 3);
    ChargeScript(state, RangeLength(first, last) * kElementCost, "table.unpack");
    lua_settop(state, 1);
    lua_pushinteger(state, first);
    lua_pushinteger(state, last);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, 3, LUA_MULTRET);
    return lua_gettop(state);
}

// Upvalue 1: the library's sort; upvalue 2: a Lua function comparing with "<".
int ChargedSort(lua_State* state) {
    const int64_t length = TableLength(state, 1);
    if (!lua_isnoneornil(state, 2)) luaL_checktype(state, 2, LUA_TFUNCTION);
    uint64_t comparisons = 0;
    for (int64_t n = length; n > 1; n >>= 1) comparisons += uint64_t(length);
    ChargeScript(state, comparisons * kComparisonCost, "table.sort");
    lua_settop(state, 2);
    if (lua_isnil(state, 2)) {
        lua_pushvalue(state, lua_upvalueindex(2));
        lua_replace(state, 2);
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, 2, 0);
    return 0;
}

// Upvalue 1: the library's pack.
int ChargedPack(lua_State* state) {
    ChargeScript(state, uint64_t(lua_gettop(state)) * kElementCost, "table.pack");
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, 1);
    return 1;
}

int ChargedMaxn(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    lua_Number max = 0;
    int64_t walked = 0;
    lua_pushnil(state);
    while (lua_next(state, 1)) {
        lua_pop(state, 1);
        if (lua_type(state, -1) == LUA_TNUMBER) {
            const lua_Number value = lua_tonumber(state, -1);
            if (value > max) max = value;
        }
        if (++walked % kWalkStep == 0) ChargeScript(state, uint64_t(kWalkStep) * kElementCost, "table.maxn");
    }
    lua_pushnumber(state, max);
    return 1;
}

// Replaces table[name] by fn with the original (and extra upvalues on the stack) as upvalues.
// The table is on top of the stack below the extras.
void Replace(lua_State* state, const char* name, lua_CFunction fn, int extras = 0) {
    lua_getfield(state, -1 - extras, name);
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1 + extras);
        return;
    }
    lua_insert(state, -1 - extras);
    lua_pushcclosure(state, fn, 1 + extras);
    lua_setfield(state, -2, name);
}

}  // namespace

void OpenChargedTableLibrary(lua_State* state) {
    lua_getglobal(state, "table");
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        return;
    }
    lua_pushcfunction(state, ChargedInsert);
    lua_setfield(state, -2, "insert");
    lua_pushcfunction(state, ChargedRemove);
    lua_setfield(state, -2, "remove");
    Replace(state, "concat", ChargedConcat);
    Replace(state, "unpack", ChargedUnpack);
    Replace(state, "pack", ChargedPack);
    lua_getfield(state, -1, "maxn");
    const bool hasMaxn = !lua_isnil(state, -1);
    lua_pop(state, 1);
    if (hasMaxn) {
        lua_pushcfunction(state, ChargedMaxn);
        lua_setfield(state, -2, "maxn");
    }
    static const char kLessThan[] = "local a, b = ... return a < b";
    if (luaL_loadbuffer(state, kLessThan, sizeof kLessThan - 1, "=table.sort") != LUA_OK) lua_error(state);
    Replace(state, "sort", ChargedSort, 1);
    // The base library's unpack is the table library's under another name.
    lua_getglobal(state, "unpack");
    const bool hasUnpack = !lua_isnil(state, -1);
    lua_pop(state, 1);
    if (hasUnpack) {
        lua_getfield(state, -1, "unpack");
        lua_setglobal(state, "unpack");
    }
    lua_pop(state, 1);
}
