// The table library walks tables in C, where the instruction count does not reach: one
// instruction could sort, shift or join a million elements. Each function that walks a table
// is charged for what it touches:
// - insert and remove read the length once and move the elements here, so a __len that answers
//   differently the second time cannot make them run longer than they paid for;
// - concat and unpack are handed explicit bounds, so the library reads no length of its own;
//   concat also pays for the bytes it built;
// - sort runs in Lua (a sort of our own, compiled once for each state), so the count charges its
//   every step and a scenario's stretch can pause in the middle of a long sort and go on in the
//   next frame, comparator included;
// - pack pays for its arguments, maxn for the entries it walks.
// The behaviour, results and error messages stay those of the library.
#include <cstdint>
#include <lua.hpp>
#include <string>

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

// ---- sort ----
// Lua 5.2's own algorithm, written again in Lua so that the count sees every step and a stretch
// can pause inside it: a quicksort on the median of three that recurses into the smaller part.
// Its comparisons, reads and writes come in the library's order, so a sort gives the library's
// order (ties and inconsistent orders included) and raises "invalid order function for sorting"
// exactly where the library does, naming the caller of table.sort as the library's luaL_error
// does. The text is expanded into three sorts that differ in how they read (GET), write (SET)
// and compare (LT): see PushScriptSort.
constexpr char kSortTemplate[] = R"(
local function NAME(t, lo, up, comp, level)
  while lo < up do
    local a, b = GET(lo), GET(up)
    if LT(b, a) then SET(lo, b) SET(up, a) end
    if up - lo == 1 then return end
    local mid = lo + up
    mid = (mid - mid % 2) / 2
    a, b = GET(mid), GET(lo)
    if LT(a, b) then
      SET(mid, b) SET(lo, a)
    else
      b = GET(up)
      if LT(b, a) then SET(mid, b) SET(up, a) end
    end
    if up - lo == 2 then return end
    local p, q = GET(mid), GET(up - 1)
    SET(mid, q) SET(up - 1, p)
    local i, j = lo, up - 1
    while true do
      i = i + 1
      a = GET(i)
      while LT(a, p) do
        if i >= up then error("invalid order function for sorting", level) end
        i = i + 1
        a = GET(i)
      end
      j = j - 1
      b = GET(j)
      while LT(p, b) do
        if j <= lo then error("invalid order function for sorting", level) end
        j = j - 1
        b = GET(j)
      end
      if j < i then break end
      SET(i, b) SET(j, a)
    end
    a, b = GET(up - 1), GET(i)
    SET(up - 1, b) SET(i, a)
    if i - lo < up - i then
      NAME(t, lo, i - 1, comp, level + 1)
      lo = i + 1
    else
      NAME(t, i + 1, up, comp, level + 1)
      up = i - 1
    end
  end
end
)";

// A macro of the template and its expansion, where $1 and $2 stand for its arguments.
struct stSortMacro {
    const char* name;
    const char* expansion;
};

// The template with NAME and each macro's uses expanded (their arguments hold no parentheses).
std::string ExpandSort(const char* name, const stSortMacro (&macros)[3]) {
    std::string text = kSortTemplate;
    for (size_t at = text.find("NAME"); at != std::string::npos; at = text.find("NAME", at))
        text.replace(at, 4, name);
    for (const stSortMacro& macro : macros) {
        const std::string opening = std::string(macro.name) + "(";
        for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at)) {
            const size_t close = text.find(')', at);
            const std::string arguments = text.substr(at + opening.size(), close - at - opening.size());
            const size_t comma = arguments.find(", ");
            std::string expansion = macro.expansion;
            const size_t first = expansion.find("$1");
            if (first != std::string::npos) expansion.replace(first, 2, arguments.substr(0, comma));
            const size_t second = expansion.find("$2");
            if (second != std::string::npos) expansion.replace(second, 2, arguments.substr(comma + 2));
            text.replace(at, close + 1 - at, expansion);
            at += expansion.size();
        }
    }
    return text;
}

// The sorts' places among ScriptSort's upvalues, and the comparison "<" makes (for a sort given no
// comparator whose elements are not all numbers or all strings).
enum eSortUpvalue { kSortByInstruction = 1, kSortIndexing, kSortRaw, kSortLessThan };
// The level error names from the outermost sort: the sort, ScriptSort, then its caller.
constexpr int kSortCallerLevel = 3;

// The library's comparison of a sort given no comparator: its errors carry no position.
int SortLessThan(lua_State* state) {
    lua_pushboolean(state, lua_compare(state, 1, 2, LUA_OPLT));
    return 1;
}

// Whether the elements 1 to length are all numbers or all strings, which "<" orders without a
// metamethod and without an error: read raw, charged for each element read.
bool ComparedByInstruction(lua_State* state, int length) {
    int kind = LUA_TNONE;
    bool same = true;
    int64_t read = 0;
    for (int i = 1; same && i <= length; ++i) {
        lua_rawgeti(state, 1, i);
        const int type = lua_type(state, -1);
        lua_pop(state, 1);
        if (i == 1) kind = type;
        same = type == kind && (type == LUA_TNUMBER || type == LUA_TSTRING);
        if (++read == kWalkStep) {
            ChargeScript(state, uint64_t(read) * kElementCost, "table.sort");
            read = 0;
        }
    }
    ChargeScript(state, uint64_t(read) * kElementCost, "table.sort");
    return same;
}

// What ScriptSort gives back once a sort that paused has ended.
int SortDone(lua_State*) {
    return 0;
}

// table.sort: the library's checks and length, then one of the sorts, called so that the stretch
// can pause inside it. Elements all numbers or all strings, with no comparator, are compared by the
// instruction: no script runs meanwhile, so the elements are read as t[i]. Otherwise the script's
// comparator (or SortLessThan, whose metamethods are scripts too) runs between the reads: a table
// with no metatable is indexed as t[i], which reads and writes it raw (unless the comparator gives
// it a metatable with __index or __newindex and leaves holes in it), and one with a metatable
// through rawget and rawset, which cost a call each.
int ScriptSort(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    const int length = luaL_len(state, 1);
    const bool ordered = !lua_isnoneornil(state, 2);
    if (ordered) luaL_checktype(state, 2, LUA_TFUNCTION);
    lua_settop(state, 2);
    int sort = kSortIndexing;
    if (!ordered) {
        if (ComparedByInstruction(state, length)) {
            sort = kSortByInstruction;
        } else {
            lua_pushvalue(state, lua_upvalueindex(kSortLessThan));
            lua_replace(state, 2);
        }
    }
    if (sort == kSortIndexing && lua_getmetatable(state, 1)) {
        lua_pop(state, 1);
        sort = kSortRaw;
    }
    lua_pushvalue(state, lua_upvalueindex(sort));
    lua_pushvalue(state, 1);
    lua_pushinteger(state, 1);
    lua_pushinteger(state, length);
    lua_pushvalue(state, 2);
    lua_pushinteger(state, kSortCallerLevel);
    lua_callk(state, 5, 0, 0, SortDone);
    return 0;
}

// Pushes table.sort: ScriptSort over the three sorts, compiled here from one chunk whose only
// names are its locals and what it is handed (the base library's rawget, rawset and error, taken
// now), so that no script can reach or replace them.
void PushScriptSort(lua_State* state) {
    const std::string text =
        "local rawget, rawset, error = ...\n" +
        ExpandSort("byInstruction", {{"GET", "t[$1]"}, {"SET", "t[$1] = $2"}, {"LT", "$1 < $2"}}) +
        ExpandSort("byIndexing", {{"GET", "t[$1]"}, {"SET", "t[$1] = $2"}, {"LT", "comp($1, $2)"}}) +
        ExpandSort("byRaw",
                   {{"GET", "rawget(t, $1)"}, {"SET", "rawset(t, $1, $2)"}, {"LT", "comp($1, $2)"}}) +
        "return byInstruction, byIndexing, byRaw\n";
    if (luaL_loadbuffer(state, text.data(), text.size(), "=table.sort") != LUA_OK) lua_error(state);
    lua_newtable(state);
    lua_setupvalue(state, -2, 1);
    lua_getglobal(state, "rawget");
    lua_getglobal(state, "rawset");
    lua_getglobal(state, "error");
    lua_call(state, 3, 3);
    lua_pushcfunction(state, SortLessThan);
    lua_pushcclosure(state, ScriptSort, 4);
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
    lua_getfield(state, -1, "sort");
    const bool hasSort = !lua_isnil(state, -1);
    lua_pop(state, 1);
    if (hasSort) {
        PushScriptSort(state);
        lua_setfield(state, -2, "sort");
    }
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
