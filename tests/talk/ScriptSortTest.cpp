// table.sort runs as Lua in the script's state: it gives what the installed Lua 5.2 library's
// sort gives (orders, errors and their texts), and a scenario's stretch pauses inside a long sort
// and goes on in the next frames, each within about a budget.
#include <algorithm>
#include <string>
#include <vector>

#include "talk/ScriptState.h"
#include "talk/TalkLayerFixture.h"

namespace talktest {
namespace {

constexpr int kPatientLimitMs = 60000;

// Run by Lua's own library and by the host's state alike: random tables sorted with and without
// orders, and the error rows, each case one line of the table "out" (its result or error, and how
// many comparisons the order was asked for). The random numbers are the script's own.
constexpr char kSortCases[] = R"(
local seed = 20240611
local function random(n) seed = seed * 16807 % 2147483647 return seed % n end
local lines = {}
local function row(...)
  local parts = {}
  for i = 1, select('#', ...) do parts[i] = tostring((select(i, ...))) end
  lines[#lines + 1] = table.concat(parts, ' ')
end
local asked = 0
local orders = {
  function(a, b) asked = asked + 1 return a > b end,
  function(a, b) asked = asked + 1 return a <= b end,
  function() asked = asked + 1 return random(2) == 0 end,
  function() asked = asked + 1 return random(8) ~= 0 end,
}
local function byKeys(a, b)
  asked = asked + 1
  if a.chapter ~= b.chapter then return a.chapter < b.chapter end
  if a.scene ~= b.scene then return a.scene < b.scene end
  return a.order < b.order
end
local function sortAndShow(t, order, show)
  asked = 0
  local ok, message = pcall(table.sort, t, order)
  local shown = {}
  for i = 1, #t do shown[i] = show and show(t[i]) or t[i] end
  row(ok, message, asked, table.concat(shown, ','))
end
local function values(n, kind)
  local t = {}
  for i = 1, n do
    if kind == 0 then t[i] = random(n + 1)
    elseif kind == 1 then t[i] = random(4)
    elseif kind == 2 then t[i] = random(1000) / 8 - 50
    elseif kind == 3 then t[i] = 'id' .. random(3 * n + 1)
    else t[i] = random(5) == 0 and 0 / 0 or random(50) end
  end
  return t
end
local sizes = {1000, 3000}
for i = 1, 200 do sizes[#sizes + 1] = random(201) end
for _, n in ipairs(sizes) do
  local kind = random(5)
  sortAndShow(values(n, kind))
  if kind < 4 then sortAndShow(values(n, kind), orders[random(#orders) + 1]) end
  local records = {}
  for i = 1, n do
    records[i] = {chapter = random(3), scene = random(4), order = random(n + 1), id = i}
  end
  sortAndShow(records, byKeys, function(r) return r.id end)
end

local less = {__lt = function(a, b) return a.v < b.v end}
local function boxed(...)
  local t = {}
  for i, v in ipairs({...}) do t[i] = setmetatable({v = v}, less) end
  return t
end
local reached = 0
local guarded = {__len = function() return 5 end,
  __index = function() reached = reached + 1 return 0 end,
  __newindex = function(t, k, v) reached = reached + 1 rawset(t, k, v) end}
local function orNil(a, b) return (a or -1) < (b or -1) end
local rows = {
  function() table.sort() end,
  function() table.sort(nil) end,
  function() table.sort('text') end,
  function() table.sort({}, 5) end,
  function() table.sort({3, 1, 2}, {}) end,
  function() table.sort({1, {}}) end,
  function() table.sort({1, 'x', 2}) end,
  function() table.sort({{}, {}}) end,
  function() table.sort({true, false}) end,
  function() table.sort(values(20, 0), function() return true end) end,
  function() table.sort(values(20, 1), function(a, b) return a <= b end) end,
  function() table.sort({3, 2, 1}, function() error('mine') end) end,
  function() table.sort({3, 2, 1}, function(a, b) return a.x < b end) end,
  function() table.sort(boxed(3, 1, 2)) end,
  function() table.sort({setmetatable({}, less), 1}) end,
  function() table.sort(boxed(2, 1), function(a, b) return b < a end) end,
  function() table.sort({setmetatable({}, {__lt = function() error('lt', 0) end}), setmetatable({}, {__lt = function() error('lt', 0) end})}) end,
  function() table.sort(setmetatable({}, {__len = function() return 'x' end})) end,
  function() table.sort(setmetatable({}, {__len = function() return 3 end})) end,
  function() table.sort(setmetatable({}, {__len = function() error('len') end}), 5) end,
}
for i, f in ipairs(rows) do row('row', i, pcall(f)) end
row('row', 'direct', pcall(table.sort))
row('row', 'direct', pcall(table.sort, {}, true))
local t = setmetatable({5, 4, 3, 2, 1, 0}, {__len = function() return 3 end})
table.sort(t)
row('__len', table.concat(t, ',', 1, 6))
t = setmetatable({4, nil, 3, nil, 1}, guarded)
table.sort(t, orNil)
row('__index', reached, t[1], rawget(t, 2), t[3], rawget(t, 4), t[5])
t = setmetatable({4, nil, 3, nil, 1}, guarded)
row('__index', pcall(table.sort, t), reached)
t = {}
for i = 1, 50 do t[i] = random(100) end
local moves = 0
row('moved while sorting', pcall(table.sort, t, function(a, b)
  moves = moves + 1
  t[moves % 50 + 1], t[moves * 7 % 50 + 1] = t[moves * 7 % 50 + 1], t[moves % 50 + 1]
  return a < b
end))
row('moved while sorting', moves, table.concat(t, ','))
t = boxed(5, 9, 1, 7, 3)
table.sort(t)
local shown = {}
for i = 1, #t do shown[i] = t[i].v end
row('__lt', table.concat(shown, ','))
out = lines
)";

// Runs kSortCases in state; its lines.
std::vector<std::string> RunCases(lua_State* state) {
    std::vector<std::string> lines;
    if (luaL_loadbuffer(state, kSortCases, sizeof kSortCases - 1, "=cases") != LUA_OK ||
        lua_pcall(state, 0, 0, 0) != LUA_OK) {
        lines.push_back(std::string("failed: ") + lua_tostring(state, -1));
        return lines;
    }
    lua_getglobal(state, "out");
    const int count = int(lua_rawlen(state, -1));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(state, -1, i);
        lines.push_back(lua_tostring(state, -1));
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    return lines;
}

void RunCasesEntry(lua_State* state, void* lines) {
    *static_cast<std::vector<std::string>*>(lines) = RunCases(state);
}

class ScriptSortTest : public TalkLayerTest {
protected:
    void SetUp() override {
        TalkLayerTest::SetUp();
        SetScriptTimeLimit(kPatientLimitMs);
    }
    // Plays body to its end (the music set to 1), DECIDE held; the frames it took and the most a
    // frame after the first charged.
    void Play(const std::string& body, int& frames, uint64_t& most) {
        StartFirstFrame(body);
        frames = 1;
        // The first frame holds the compile as well, charged its measured time.
        most = 0;
        while (frames < 200 && !layer->IsFinished()) {
            ResetScriptFramePeak();
            Frame({kDecide});
            ++frames;
            most = std::max(most, ScriptFramePeak().units);
        }
    }
};

TEST_F(ScriptSortTest, GivesWhatLuasOwnSortGives) {
    lua_State* stock = luaL_newstate();
    luaL_openlibs(stock);
    const std::vector<std::string> expected = RunCases(stock);
    lua_close(stock);

    SetScriptInstructionBudget(uint64_t(1) << 40);
    lua_State* state = NewScriptState();
    ASSERT_NE(state, nullptr);
    std::vector<std::string> got;
    EXPECT_TRUE(RunScriptProtected(state, RunCasesEntry, &got));
    CloseScriptState(state);

    ASSERT_GT(expected.size(), 500u) << expected.front();
    ASSERT_EQ(got.size(), expected.size()) << got.front();
    int differing = 0;
    for (size_t i = 0; i < expected.size() && differing < 5; ++i) {
        if (got[i] == expected[i]) continue;
        ++differing;
        ADD_FAILURE() << "line " << i + 1 << "\nLua: " << expected[i] << "\nour: " << got[i];
    }
}

int CLevels(lua_State* state) {
    lua_pushinteger(state, ReadLuaThreadCounts(state).cLevels);
    return 1;
}

// A comparator runs one C level above the caller of table.sort, as under Lua's own sort; a __lt
// that "<" calls, two (the comparison is a call of its own): a sort nested in comparators meets the
// bound on C levels no sooner than that.
TEST_F(ScriptSortTest, OrdersRunFewCLevelsUp) {
    lua_State* state = NewScriptState();
    ASSERT_NE(state, nullptr);
    lua_register(state, "levels", CLevels);
    const char* chunk =
        "local base = levels()\n"
        "table.sort({2, 1}, function(a, b) inOrder = levels() - base return a < b end)\n"
        "local lt = {__lt = function(a, b) inLt = levels() - base return false end}\n"
        "table.sort({setmetatable({}, lt), setmetatable({}, lt)})\n";
    EXPECT_TRUE(RunScriptProtected(
        state, [](lua_State* s, void* text) { luaL_dostring(s, static_cast<const char*>(text)); },
        const_cast<char*>(chunk)));
    lua_getglobal(state, "inOrder");
    lua_getglobal(state, "inLt");
    EXPECT_EQ(lua_tointeger(state, -2), 1);
    EXPECT_EQ(lua_tointeger(state, -1), 2);
    CloseScriptState(state);
}

// A scene's tie-free order over 30,000 records, and 30,000 string ids sorted by "<": each pauses
// in the middle and goes on over several frames, each within about a budget, and ends in Lua's
// order.
TEST_F(ScriptSortTest, ALongSortSpansFramesWithinABudgetEach) {
    const std::string build =
        "local t = {}\n"
        "for i = 1, 30000 do\n"
        "  local k = i * 7919 % 30011\n"
        "  t[i] = KEY\n"
        "end\n";
    const struct {
        const char* what;
        std::string key;
        const char* order;
    } cases[] = {
        {"records by chapter, scene and order",
         "{chapter = k % 7, scene = math.floor(k / 7) % 13, order = math.floor(k / 91)}",
         "function(a, b)\n"
         "  if a.chapter ~= b.chapter then return a.chapter < b.chapter end\n"
         "  if a.scene ~= b.scene then return a.scene < b.scene end\n"
         "  return a.order < b.order\n"
         "end"},
        {"string ids", "'line' .. k", "function(a, b) return a < b end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string body = build;
        body.replace(body.find("KEY"), 3, c.key);
        const bool plain = c.key[0] == '\'';
        body += std::string("local order = ") + c.order + "\ntable.sort(t" + (plain ? "" : ", order") +
                ")\n"
                "local sorted = #t == 30000\n"
                "for i = 2, #t do sorted = sorted and not order(t[i], t[i - 1]) end\n"
                "g_ADVObject:changeBGM(sorted and 1 or 0)\n";
        layer.reset();
        int frames = 0;
        uint64_t most = 0;
        Play(body, frames, most);
        EXPECT_TRUE(layer->IsFinished());
        EXPECT_EQ(layer->bgm, std::vector<int32_t>{1}) << Stdout();
        EXPECT_GE(frames, 3);
        EXPECT_LE(most, kScriptInstructionBudget + kScriptInstructionBudget / 10);
        std::fprintf(stderr, "sorting 30,000 %s: %d frames, at most %llu units a frame\n", c.what, frames,
                     static_cast<unsigned long long>(most));
    }
}

// Errors met in the middle of a sort that has paused are Lua's: an order found inconsistent late
// names the line that called table.sort; a sort called from its own comparator without end is
// refused at the bound on C levels. Either ends the scene with its error reported.
TEST_F(ScriptSortTest, ErrorsInALongSortAreLuas) {
    const struct {
        const char* what;
        const char* body;
        const char* message;
    } cases[] = {
        {"an order inconsistent after 200,000 comparisons",
         "local t = {}\n"
         "for i = 1, 30000 do t[i] = i * 7919 % 30011 end\n"
         "local asked = 0\n"
         "table.sort(t, function(a, b) asked = asked + 1 return asked > 200000 or a < b end)\n",
         "ERROR: talk/script/scenario/test.lua:4: invalid order function for sorting"},
        {"a sort in its own comparator",
         "local function order(a, b) table.sort({2, 1}, order) return a < b end\n"
         "table.sort({2, 1}, order)\n",
         "calls nested too deep (more than 190 C levels)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        layer.reset();
        const size_t before = Stdout().size();
        int frames = 0;
        uint64_t most = 0;
        Play(c.body, frames, most);
        EXPECT_TRUE(layer->IsFinished());
        EXPECT_NE(Stdout().find(c.message, before), std::string::npos) << Stdout().substr(before, 2000);
    }
}

}  // namespace
}  // namespace talktest
