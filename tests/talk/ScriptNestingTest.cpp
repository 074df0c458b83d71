// What the host reads of Lua's own counts in a thread (the C levels its running calls take, and
// how many of them cannot be yielded across), checked against what the installed Lua does: a
// library of another layout fails here first.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "talk/ScriptState.h"

namespace talktest {
namespace {

stLuaThreadCounts g_probed;

int Probe(lua_State* state) {
    g_probed = ReadLuaThreadCounts(state);
    return 0;
}

int TryYield(lua_State* state) {
    return lua_yield(state, 0);
}

TEST(ScriptNestingTest, ThreadCountsAreLuasOwn) {
    const struct {
        const char* what;
        const char* code;
        int levels;
        bool yields;
    } cases[] = {
        {"the chunk", "probe() tryyield()", 1, true},
        {"pcall", "pcall(function() probe() tryyield() end)", 2, true},
        {"pcall of pcall", "pcall(pcall, function() probe() tryyield() end)", 3, true},
        {"xpcall", "xpcall(function() probe() tryyield() end, print)", 2, true},
        {"a loaded chunk", "load('probe() tryyield()')()", 1, true},
        {"__index from Lua",
         "local t = setmetatable({}, {__index = function() probe() tryyield() end}) local x = t.x", 2, true},
        {"a for iterator",
         "for x in function(s, c) if c then return nil end probe() tryyield() return 1 end do end", 2, true},
        {"table.sort's comparator", "table.sort({2, 1}, function(a, b) probe() tryyield() return a < b end)",
         2, false},
        {"__tostring through tostring",
         "tostring(setmetatable({}, {__tostring = function() probe() tryyield() return '' end}))", 2, false},
    };
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    ASSERT_TRUE(LuaThreadLayoutMatches(state));
    // A copy that read the two counts swapped would pass a call's check (both grow by one): a fresh
    // thread tells them apart.
    EXPECT_FALSE(LuaThreadLayoutMatches(state, [](lua_State* thread) {
        const stLuaThreadCounts counts = ReadLuaThreadCounts(thread);
        return stLuaThreadCounts{counts.unyieldable, counts.cLevels};
    }));
    lua_register(state, "probe", Probe);
    lua_register(state, "tryyield", TryYield);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lua_State* thread = lua_newthread(state);
        ASSERT_EQ(luaL_loadstring(thread, c.code), LUA_OK);
        g_probed = {-1, -1};
        const int status = lua_resume(thread, nullptr, 0);
        EXPECT_EQ(g_probed.cLevels, c.levels);
        EXPECT_EQ(g_probed.unyieldable == 0, c.yields);
        EXPECT_EQ(status == LUA_YIELD, c.yields) << (status == LUA_YIELD ? "" : lua_tostring(thread, -1));
        lua_pop(state, 1);
    }
    lua_close(state);
}

}  // namespace
}  // namespace talktest
