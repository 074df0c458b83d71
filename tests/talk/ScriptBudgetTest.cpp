// Scripts that try to run for ever or to take the game down: each ends its scenario within
// one frame, reports why, and leaves the layer (and the game) able to go on and to quit.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "platform/DxCore.h"
#include "platform/DxExit.h"
#include "platform/Log.h"
#include "talk/ADVManager.h"
#include "talk/BindingPrices.h"
#include "talk/ScriptMemory.h"
#include "talk/TalkLayerFixture.h"

namespace talktest {
namespace {

constexpr int kPatientLimitMs = 60000;

class ScriptBudgetTest : public TalkLayerTest {
protected:
    // The global spent() gives what the frame has charged so far, for a script to read its own
    // work's units.
    static void RegisterSpent(lua_State* state) {
        lua_register(state, "spent", [](lua_State* s) {
            lua_pushnumber(s, lua_Number(ScriptFrameSpent(s).units));
            return 1;
        });
    }
    // The budget's own accounting is under test: a slow machine must not stop these scripts by
    // the clock first.
    void SetUp() override {
        TalkLayerTest::SetUp();
        SetScriptTimeLimit(kPatientLimitMs);
        // A stretch that never waits pauses each frame: here it ends by its bound in two frames.
        SetScriptStretchBudgets(2);
    }
    // The scenario ended within its first frames (by default its first three) with message in its
    // report, and the layer still runs the next one.
    void ExpectEndsWith(const std::string& body, const char* message, int frames = 3) {
        const size_t before = Stdout().size();
        Start(body);
        for (int frame = 1; frame < frames && !layer->IsFinished(); ++frame) Frame();
        EXPECT_TRUE(layer->IsFinished());
        EXPECT_FALSE(layer->HasScenario());
        EXPECT_NE(Stdout().find(message, before), std::string::npos) << Stdout().substr(before);
        Start("g_ADVObject:changeBGM(7)");
        ASSERT_FALSE(layer->bgm.empty());
        EXPECT_EQ(layer->bgm.back(), 7);
    }
};

// A text that takes Lua's compiler long for its size: every global name in its body is looked up
// through each local of each enclosing function. 60 functions of 180 locals (32 KiB) and names
// after them compile at about 7 ms a KiB past the locals on the machine that wrote this, three
// times what a text may take: such a text is stopped after some 20 KiB of names.
std::string SlowToCompile(int functions = 60, size_t bytes = 128 * 1024) {
    std::string text;
    for (int level = 0; level < functions; ++level) {
        text += "local function f" + std::to_string(level) + "()\nlocal ";
        for (int i = 0; i < 180; ++i) {
            if (i > 0) text += ",";
            text += char('a' + i / 26);
            text += char('A' + i % 26);
        }
        text += "\n";
    }
    while (text.size() < bytes) text += "g=g ";
    for (int level = 0; level < functions; ++level) text += "\nend";
    return text;
}

// Sets the globals "slow", the slow text (as long as a string may be), and "slowPieces", the same
// in pieces of 1 KiB; returns how many pieces.
int SetSlowText(lua_State* state) {
    const std::string slow = SlowToCompile(60, 62 * 1024);
    lua_pushlstring(state, slow.data(), slow.size());
    lua_setglobal(state, "slow");
    lua_newtable(state);
    int pieces = 0;
    for (size_t from = 0; from < slow.size(); from += 1024) {
        lua_pushlstring(state, slow.data() + from, std::min<size_t>(1024, slow.size() - from));
        lua_rawseti(state, -2, ++pieces);
    }
    lua_setglobal(state, "slowPieces");
    return pieces;
}

// A script's reader of the slow text's pieces, counting its calls in "pieces".
constexpr const char* kSlowReader =
    "pieces = 0\n"
    "local function reader() pieces = pieces + 1 return slowPieces[pieces] end\n";

TEST_F(ScriptBudgetTest, ASpentBudgetCannotBeCaughtOrOutrun) {
    const struct {
        const char* what;
        const char* body;
    } cases[] = {
        {"pcall around an endless loop", "while true do pcall(function() while true do end end) end"},
        {"pcall inside pcall",
         "local function f() while true do end end\n"
         "while true do pcall(pcall, f) end"},
        {"an error handler that loops",
         "while true do\n"
         "  xpcall(function() while true do end end, function() while true do end end)\n"
         "end"},
        {"a binding called for ever",
         "while true do pcall(g_ADVObject.createCache, g_ADVObject, 'talk/none.png') end"},
        {"a character registered 200,000 times",
         "for i = 1, 200000 do g_ADVObject:regChara('a', 'talk/chara/none', 'A') end"},
        {"a finaliser that loops",
         "setmetatable({}, {__gc = function() while true do end end})\n"
         "collectgarbage()\n"
         "while true do pcall(function() end) end"},
        {"a length that lies",
         "local t = setmetatable({}, {__len = function() return 2147483646 end})\n"
         "while true do pcall(table.insert, t, 1, 0) pcall(table.remove, t, 1) end"},
    };
    ASSERT_TRUE(MakeLayer());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectEndsWith(c.body, "instructions without waiting");
    }
}

// Work done inside C, where one instruction can touch a hundred thousand elements or copy the
// longest string, is charged for what it touches: three rounds of each cost at least three times
// the work's share on top of the set-up (with a budget that lets them all run).
TEST_F(ScriptBudgetTest, WorkDoneInsideCIsCharged) {
    const std::string big = "local t = {} for i = 1, 100000 do t[i] = i end\n";
    const struct {
        const char* what;
        std::string setUp;
        const char* round;
        uint64_t least;
    } cases[] = {
        {"sort", big, "table.sort(t)", 1000000},
        {"sort with a comparator", big, "table.sort(t, function(a, b) return a > b end)", 1000000},
        {"insert and remove at the front", big, "table.insert(t, 1, 0) table.remove(t, 1)", 600000},
        {"concat", "local t = {} for i = 1, 5000 do t[i] = 'line ' .. i end\n",
         "local s = table.concat(t, ',')", 60000},
        {"unpack", big, "local n = select('#', table.unpack(t))", 300000},
        {"the base library's unpack", big, "local a = select(2, unpack(t))", 300000},
        {"full collections of a big heap", big, "collectgarbage()", 200000},
        {"joining the longest strings", "local s = 'x' for i = 1, 15 do s = s .. s end\n", "local y = s .. s",
         8000},
        {"a refused allocation, after which Lua collects the whole heap",
         big + "local s = 'x' for i = 1, 16 do s = s .. s end\n", "pcall(function() return s .. s end)",
         200000},
        {"print of a long line", "local s = 'x' for i = 1, 13 do s = s .. s end\n", "print(s)", 30000},
        {"load of a long text", "local s = ' ' for i = 1, 15 do s = s .. s end\n", "load(s, '=x')", 30000},
        {"tonumber of a long number", "local s = '1' for i = 1, 15 do s = s .. s end\n",
         "local n = tonumber(s)", 8000},
    };
    SetScriptInstructionBudget(uint64_t(1) << 40);
    ASSERT_TRUE(MakeLayer());
    // The rounds' units are read by the script itself, around them, so nothing else the frame
    // charges (a compile's time among it) comes into the figure.
    RegisterSpent(layer->LuaState());
    const auto charged = [this](const std::string& body, int rounds) {
        lua_State* state = layer->LuaState();
        lua_pushinteger(state, rounds);
        lua_setglobal(state, "rounds");
        const size_t before = Stdout().size();
        Start(body);
        EXPECT_TRUE(layer->IsFinished());
        EXPECT_EQ(Stdout().find("ERROR:", before), std::string::npos) << Stdout().substr(before, 2000);
        lua_getglobal(state, "used");
        const uint64_t used = uint64_t(lua_tonumber(state, -1));
        lua_pop(state, 1);
        return used;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string body = c.setUp + "local before = spent() for i = 1, rounds do " + c.round +
                                 " end used = spent() - before";
        const uint64_t setUp = charged(body, 0);
        const uint64_t rounds = charged(body, 3);
        EXPECT_GE(rounds - setUp, 3 * c.least);
    }
}

// A set-up that makes many small objects is charged at least the time bench_talk_prices measured
// its allocations (and the collector's steps and sweep they bring about) to take, beyond the loop's
// own instructions, and not three times that with the instructions: in a heap that held as much
// before, and, for tables kept, in memory new to it, whose pages the system faults in as well.
TEST_F(ScriptBudgetTest, AllocationHeavySetUpsAreChargedTheirCollectorsTime) {
    constexpr int kObjects = 20000;
    const struct {
        const char* what;
        const char* pass;
        // Units of time a pass measured beyond the same loop making nothing, and its instructions.
        double measured;
        int instructions;
        bool newMemory;
    } cases[] = {
        {"tables {} kept", "t[i] = {}", 20, 3, false},
        {"tables {x, y} kept", "t[i] = {x = i, y = i}", 61, 5, false},
        {"closures kept", "t[i] = function() return i end", 46, 3, false},
        {"tables {x, y} dropped", "local x = {x = i, y = i}", 56, 4, false},
        {"short strings dropped", "local x = a[i % 300 + 1] .. b[i % 331 + 1]", 68, 8, false},
        // 88 bytes a pass at 2.5 units a byte.
        {"tables {i, i} kept in new memory", "t[i] = {i, i}", 220, 4, true},
    };
    SetScriptInstructionBudget(uint64_t(1) << 40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!layer || c.newMemory) {
            ASSERT_TRUE(MakeLayer());
            RegisterSpent(layer->LuaState());
            // Some 10 MiB held and dropped: every row but the last runs in memory the heap held.
            if (!c.newMemory) Start("local w = {} for i = 1, 80000 do w[i] = {x = i, y = i} end");
        }
        const size_t before = Stdout().size();
        Start(std::string("local a, b = {}, {} for i = 1, 300 do a[i] = 'a' .. i end\n"
                          "for i = 1, 331 do b[i] = 'b' .. i end\n"
                          "collectgarbage()\n"
                          "local t, before = {}, spent()\n"
                          "for i = 1, ") +
              std::to_string(kObjects) + " do " + c.pass + " end\nused = spent() - before");
        EXPECT_TRUE(layer->IsFinished());
        EXPECT_EQ(Stdout().find("ERROR:", before), std::string::npos) << Stdout().substr(before, 2000);
        lua_getglobal(layer->LuaState(), "used");
        const double used = lua_tonumber(layer->LuaState(), -1);
        lua_pop(layer->LuaState(), 1);
        EXPECT_GE(used, kObjects * c.measured);
        EXPECT_LE(used, 3 * kObjects * (c.measured + c.instructions));
    }
}

// The collector's frees are charged only inside an entry: the host's own collection between
// entries leaves the frame's units as they were.
TEST_F(ScriptBudgetTest, FreesOutsideAnEntryAreNotCharged) {
    Start("junk = {} for i = 1, 20000 do junk[i] = {i} end g_ADVObject:wait(1)");
    for (int frame = 0; frame < 10 && layer->stretchPaused; ++frame) Frame();
    ASSERT_FALSE(layer->stretchPaused);
    lua_State* state = layer->LuaState();
    lua_pushnil(state);
    lua_setglobal(state, "junk");
    ScriptFrame frame(state);
    const uint64_t before = ScriptFrameSpent(state).units;
    const size_t heap = ScriptAccount(state)->Used();
    CollectScriptGarbage(state);
    EXPECT_LT(ScriptAccount(state)->Used() + 20000 * 56, heap);
    EXPECT_EQ(ScriptFrameSpent(state).units, before);
}

// The table functions behave as the library's: results, bounds and errors.
TEST_F(ScriptBudgetTest, ChargedTableFunctionsKeepTheirResults) {
    Start(
        "local function check(ok) g_ADVObject:changeBGM(ok and 1 or 0) end\n"
        "local t = {5, 3, 9, 1}\n"
        "table.sort(t) check(table.concat(t, ',') == '1,3,5,9')\n"
        "table.sort(t, function(a, b) return a > b end) check(table.concat(t, '-', 2, 3) == '5-3')\n"
        "table.insert(t, 7) table.insert(t, 1, 0) check(table.concat(t, ',') == '0,9,5,3,1,7')\n"
        "check(table.remove(t) == 7 and table.remove(t, 1) == 0 and #t == 4)\n"
        "check(table.remove({}) == nil)\n"
        "check(select('#', table.unpack(t)) == 4 and select(2, unpack(t, 2, 3)) == 3)\n"
        "check(table.pack(1, nil, 3).n == 3)\n"
        "check(not pcall(table.insert, t, 9, 1) and not pcall(table.insert, t, 1, 2, 3))\n"
        "check(not pcall(table.remove, t, 7) and not pcall(table.sort, {1, 'a'}))\n"
        "check(not pcall(table.concat, {1, {}}))\n"
        "check(table.maxn == nil or table.maxn({[1] = 1, [10.5] = 2}) == 10.5)\n"
        "check(collectgarbage('count') > 0)");
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(layer->bgm, std::vector<int32_t>(12, 1)) << Stdout();
}

// The options that would retune the collector (a pause of 0 runs a whole cycle at every
// allocation) or stop it (a stopped collector makes no emergency collection either) are refused;
// the others answer as the library's.
TEST_F(ScriptBudgetTest, CollectorTuningIsNotOffered) {
    Start(
        "local function check(ok) g_ADVObject:changeBGM(ok and 1 or 0) end\n"
        "for _, option in ipairs({'setpause', 'setstepmul', 'generational', 'incremental', 'stop', "
        "'restart'}) do\n"
        "  check(not pcall(collectgarbage, option, 0))\n"
        "end\n"
        "check(collectgarbage('count') > 0 and collectgarbage('isrunning'))\n"
        "check(collectgarbage() == 0 and collectgarbage('step') ~= nil)\n"
        "collectgarbage('stop')");
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(layer->bgm, std::vector<int32_t>(8, 1)) << Stdout();
    EXPECT_NE(Stdout().find("collectgarbage: the option 'stop' is not offered to scripts"),
              std::string::npos);
    EXPECT_EQ(lua_gc(layer->LuaState(), LUA_GCISRUNNING, 0), 1);
}

int g_finalisersRun = 0;

// A finaliser that the collector runs outside every frame (here a collection the test starts
// after the update) is an entry of its own: what stopped the frame before it does not stop it.
TEST_F(ScriptBudgetTest, AFinaliserBetweenEntriesHasABudgetOfItsOwn) {
    ASSERT_TRUE(MakeLayer());
    RegisterCallCounter(layer->LuaState(), "ran", &g_finalisersRun);
    ExpectEndsWith("keep = setmetatable({}, {__gc = function() ran() end}) while true do end",
                   "instructions without waiting");
    EXPECT_EQ(g_finalisersRun, 0);
    lua_pushnil(layer->LuaState());
    lua_setglobal(layer->LuaState(), "keep");
    lua_gc(layer->LuaState(), LUA_GCCOLLECT, 0);
    EXPECT_EQ(g_finalisersRun, 1);
}

// A stretch that never waits pauses each frame, each spending about one budget, and ends by the
// stretch's bound (250 budgets, here of 40,000 units, of its own work: the state's
// preparation, its compiles' allocations marked by the collector, needs more than 20,000).
TEST_F(ScriptBudgetTest, AStretchThatNeverWaitsEndsByItsBound) {
    constexpr uint64_t kBudget = 40000;
    SetScriptInstructionBudget(kBudget);
    SetScriptStretchBudgets(0);
    ASSERT_TRUE(MakeLayer());
    ResetScriptFramePeak();
    StartFirstFrame("while true do end");
    int frames = 1;
    uint64_t most = ScriptFramePeak().units;
    for (; frames < 400 && !layer->IsFinished(); ++frames) {
        ResetScriptFramePeak();
        Frame({kDecide});
        most = std::max(most, ScriptFramePeak().units);
    }
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_NE(Stdout().find("the script ran 10 million instructions without waiting"), std::string::npos)
        << Stdout();
    // Each frame's resume is paid for from its share too.
    EXPECT_GE(frames, int(kScriptStretchBudgets));
    EXPECT_LE(frames, int(kScriptStretchBudgets * kBudget / (kBudget - kScriptResumeUnits)) + 2);
    // A count event's period past the budget.
    EXPECT_LE(most, kBudget + 1100u);
}

// Where Lua cannot yield (a C function calls the script back), the budget stops the script in its
// frame, as before stretches could pause.
TEST_F(ScriptBudgetTest, WhereItCannotPauseTheBudgetStopsTheScriptInItsFrame) {
    const struct {
        const char* what;
        const char* body;
    } cases[] = {
        {"a sort's comparator inside tostring's __tostring",
         "tostring(setmetatable({}, {__tostring = function()\n"
         "  table.sort({3, 2, 1}, function(a, b) while true do end end)\n"
         "end}))"},
        {"a load reader", "load(function() while true do end end)"},
        {"tostring's __tostring",
         "tostring(setmetatable({}, {__tostring = function() while true do end end}))"},
        {"xpcall's message handler", "xpcall(error, function() while true do end end)"},
    };
    ASSERT_TRUE(MakeLayer());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectEndsWith(
            c.body, "the script ran 8 million instructions without waiting, inside a call that cannot pause",
            1);
    }
}

// Time a binding spends loading files is not the script's: three loads that each take longer
// than the whole limit stop nothing.
TEST_F(ScriptBudgetTest, LoadingFilesStopsTheClock) {
    SetScriptTimeLimit(50);
    images->loadMilliseconds = 80;
    ASSERT_TRUE(MakeLayer());
    Start("for i = 1, 3 do g_ADVObject:createCache('talk/slow' .. i .. '.png') end g_ADVObject:changeBGM(4)");
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(layer->bgm, std::vector<int32_t>{4}) << Stdout();
    EXPECT_EQ(Stdout().find("ERROR:"), std::string::npos) << Stdout();
}

TEST_F(ScriptBudgetTest, RepeatedLoadFailuresAreLoggedOncePerName) {
    std::vector<std::string> warnings;
    SetLogSink([&warnings](eLogLevel level, const std::string& text) {
        if (level != eLogLevel::Info) warnings.push_back(text);
    });
    Start(
        "for i = 1, 20 do\n"
        "  g_ADVObject:createCache('../outside.png')\n"
        "  g_ADVObject:regChara('a', 'talk/chara/none', 'A')\n"
        "end");
    SetLogSink(nullptr);
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(warnings.size(), 2u);
}

// Finalisers still pending when the state closes share one budget; their failures are logged.
TEST_F(ScriptBudgetTest, FinalisersLeftAtTheEndAreBounded) {
    // Both stay reachable until the state closes: a collection during the scenario would run
    // the looping one early and end the scenario instead.
    Start(
        "keepLoop = setmetatable({}, {__gc = function() while true do end end})\n"
        "keepLate = setmetatable({}, {__gc = function() error('late') end})\n"
        "g_ADVObject:changeBGM(4)");
    ASSERT_FALSE(layer->bgm.empty());
    EXPECT_EQ(layer->bgm.back(), 4);
    std::vector<std::string> errors;
    SetLogSink([&errors](eLogLevel level, const std::string& text) {
        if (level == eLogLevel::Error) errors.push_back(text);
    });
    layer.reset();
    SetLogSink(nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE((errors[0] + errors[1]).find("instructions without waiting"), std::string::npos);
    EXPECT_NE((errors[0] + errors[1]).find("late"), std::string::npos);
}

// The script cannot reach past the guard: the metatable it reads back is its own, it cannot
// swap the finaliser afterwards, and luabind's script classes (whose __finalize would run
// outside the budget) are not there.
TEST_F(ScriptBudgetTest, FinaliserGuardStaysOutOfTheScriptsReach) {
    Start(
        "local mt = {__gc = function() end}\n"
        "local t = setmetatable({}, mt)\n"
        "if getmetatable(t) == mt then g_ADVObject:changeBGM(1) end\n"
        "getmetatable(t).__gc = function() while true do end end\n"
        "t = nil collectgarbage()\n"
        "if class == nil then g_ADVObject:changeBGM(2) end\n"
        "local p = setmetatable({}, {__metatable = 'locked'})\n"
        "if not pcall(setmetatable, p, {}) then g_ADVObject:changeBGM(3) end");
    EXPECT_EQ(layer->bgm, (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(ScriptBudgetTest, EndlessLibraryScriptFailsTheSetUp) {
    WriteScript("talk/script/lib.lua", "while true do pcall(function() while true do end end) end");
    std::vector<std::string> errors;
    SetLogSink([&errors](eLogLevel level, const std::string& text) {
        if (level == eLogLevel::Error) errors.push_back(text);
    });
    // The game's manager logs the one reason, naming the script.
    ADVManager::Create();
    ADVManager::Destroy();
    SetLogSink(nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("talk/script/lib.lua"), std::string::npos) << errors.back();
    EXPECT_NE(errors.back().find("instructions without waiting"), std::string::npos) << errors.back();
    for (const std::string& line : errors)
        EXPECT_EQ(line.find("library scripts missing"), std::string::npos) << line;

    EXPECT_FALSE(MakeLayer());
    EXPECT_NE(Stdout().find("instructions without waiting"), std::string::npos) << Stdout();
    WriteScript("talk/script/scenario/test.lua", "");
    layer->SetScriptPath("talk/script/scenario/test.lua");
    Frame();
    EXPECT_TRUE(layer->IsFinished());
}

int g_finalisersStarted = 0;

// A state left with 100 finalisers that each loop: its close pays one budget for them all,
// and none at all once the game is quitting. The log names a few and counts the rest.
TEST_F(ScriptBudgetTest, FinalisersAtTheCloseShareOneBudget) {
    for (const bool quitting : {false, true}) {
        SCOPED_TRACE(quitting);
        lua_State* state = NewScriptState();
        ASSERT_NE(state, nullptr);
        g_finalisersStarted = 0;
        lua_register(state, "started", [](lua_State*) {
            ++g_finalisersStarted;
            return 0;
        });
        ASSERT_TRUE(RunScriptProtected(
            state,
            [](lua_State* s, void*) {
                if (luaL_dostring(
                        s,
                        "keep = {}\n"
                        "for i = 1, 100 do\n"
                        "  keep[i] = setmetatable({}, {__gc = function() started() while true do end end})\n"
                        "end") != LUA_OK)
                    lua_error(s);
            },
            nullptr));
        std::vector<std::string> errors;
        SetLogSink([&errors](eLogLevel level, const std::string& text) {
            if (level == eLogLevel::Error) errors.push_back(text);
        });
        if (quitting) DxRequestQuit();
        CloseScriptState(state);
        SetLogSink(nullptr);
        EXPECT_EQ(g_finalisersStarted, quitting ? 0 : 1);
        ASSERT_EQ(errors.size(), 9u);
        EXPECT_NE(errors[0].find(quitting ? "the game is quitting" : "instructions without waiting"),
                  std::string::npos)
            << errors[0];
        EXPECT_EQ(errors.back(), "talk: 100 script finalisers failed in all");
    }
}

// A quit request that comes while a script works inside C (here sent by a call the script
// makes) stops it at its next call, not after the next 100,000 instructions. The signal's flag
// stays up until the next test.
class ScriptQuitTest : public TalkLayerTest {
protected:
    void ExpectStopsAtTheNextCall(const char* body) {
        ASSERT_EQ(DxInitLibrary(), 0);
        ASSERT_TRUE(MakeLayer());
        lua_State* state = layer->LuaState();
        lua_register(state, "quit", [](lua_State*) {
            std::raise(SIGTERM);
            return 0;
        });
        lua_pushinteger(state, 0);
        lua_setglobal(state, "n");
        Start(body);
        // The set-up before the quit may take more than a frame's share (its allocation priced
        // with the collector's work), or half the clock on a loaded machine: it goes on.
        for (int frame = 1; frame < 10 && !layer->IsFinished(); ++frame) Frame();
        EXPECT_TRUE(layer->IsFinished());
        EXPECT_NE(Stdout().find("the game is quitting"), std::string::npos) << Stdout();
        lua_getglobal(state, "n");
        EXPECT_LE(lua_tointeger(state, -1), 1);
        lua_pop(state, 1);
        layer.reset();
        DxShutdownLibrary();
    }
};

// A quit that comes while the scenario compiles stops the compile at its next piece: the error
// names the file, where a compile left to run for seconds would end with the text compiled and the
// quit raised at its first instruction. The budget and the clock are out of the way; the quit
// comes from another thread once the compile has read its 20th piece, among the locals that cost
// little to compile.
TEST_F(ScriptQuitTest, ACompileStopsAtTheNextPiece) {
    ASSERT_EQ(DxInitLibrary(), 0);
    SetScriptInstructionBudget(uint64_t(1) << 50);
    SetScriptTimeLimit(600000);
    ASSERT_TRUE(MakeLayer());
    const std::string slow = SlowToCompile(60, 512 * 1024);
    WriteScript("talk/script/scenario/test.lua", slow);
    const uint64_t before = ScriptCompilePieces();
    std::thread quit([before] {
        while (ScriptCompilePieces() < before + 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::raise(SIGTERM);
    });
    layer->SetScriptPath("talk/script/scenario/test.lua");
    Frame();
    quit.join();
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_NE(Stdout().find("the game is quitting (talk/script/scenario/test.lua)"), std::string::npos)
        << Stdout();
    EXPECT_LT(ScriptCompilePieces() - before, slow.size() / 1024 / 2);
    layer.reset();
    DxShutdownLibrary();
}

TEST_F(ScriptQuitTest, TableFunctionsStopAtTheNextCall) {
    ExpectStopsAtTheNextCall(
        "local t = {} for i = 1, 100000 do t[i] = i end\n"
        "quit() while true do n = n + 1 table.insert(t, 1, 0) table.remove(t, 1) end");
}

TEST_F(ScriptQuitTest, PcallOfErrorStopsAtTheNextCall) {
    ExpectStopsAtTheNextCall("quit() while true do n = n + 1 pcall(error, 'x') end");
}

TEST_F(ScriptQuitTest, JoiningBigStringsStopsAtTheNextAllocation) {
    ExpectStopsAtTheNextCall(
        "local s = 'x' for i = 1, 15 do s = s .. s end\n"
        "quit() while true do n = n + 1 local y = s .. s end");
}

// A compile is bounded by its text: the time it takes is charged, and between pieces of 1 KiB it is
// checked against what the text read so far may take. A text made to compile slowly, whether the
// scenario itself, a string or a reader's pieces given to load, ends its scenario in its frame with
// the compile's error before the compiler has read it all, charged what the text it read allows
// (and one piece more), whatever its whole size.
TEST_F(ScriptBudgetTest, ASlowCompileIsStoppedByItsText) {
    const struct {
        const char* what;
        std::string body;
        const char* named;
    } cases[] = {
        {"the scenario", SlowToCompile(60, 256 * 1024), "(talk/script/scenario/test.lua)"},
        // load gives nil and the error; the stop ends the script at its next instruction.
        {"a string", "local f = load(slow) g_ADVObject:changeBGM(1)", ""},
        {"a reader", std::string(kSlowReader) + "local f = load(reader) g_ADVObject:changeBGM(1)", ""},
    };
    ASSERT_TRUE(MakeLayer());
    lua_State* state = layer->LuaState();
    const int kPieces = SetSlowText(state);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        layer->bgm.clear();
        ResetScriptFramePeak();
        const size_t before = Stdout().size();
        const uint64_t piecesBefore = ScriptCompilePieces();
        Start(c.body);
        EXPECT_TRUE(layer->IsFinished());
        EXPECT_TRUE(layer->bgm.empty());
        const std::string report = Stdout().substr(before);
        const size_t at = report.find("the compile ran ");
        ASSERT_NE(at, std::string::npos) << report;
        EXPECT_NE(report.find(c.named, at), std::string::npos) << report;
        long long ran = 0, allowed = 0, kib = 0;
        ASSERT_EQ(
            std::sscanf(report.c_str() + at, "the compile ran %lld ms, more than the %lld ms its %lld KiB",
                        &ran, &allowed, &kib),
            3)
            << report;
        EXPECT_EQ(allowed, kScriptCompileFloorMs + kib * kScriptCompileNsPerKiB / 1000000);
        EXPECT_GE(ran, allowed);
        // The scenario's own text is short but for its first row, whose text is the longest.
        const uint64_t pieces = ScriptCompilePieces() - piecesBefore;
        EXPECT_LT(pieces, uint64_t(kPieces));
        EXPECT_LE(uint64_t(kib), pieces);
        // What it was charged is what its text allowed, and the last piece.
        const uint64_t allowedUnits = uint64_t(allowed) * 1000000000 / kUnitPicoseconds;
        EXPECT_GE(ScriptFramePeak().stretchUnits, allowedUnits);
        EXPECT_LE(ScriptFramePeak().stretchUnits, 2 * allowedUnits);
    }
}

TEST_F(ScriptBudgetTest, QuitSignalEndsARunningScript) {
    ASSERT_EQ(DxInitLibrary(), 0);
    ASSERT_TRUE(MakeLayer());
    std::raise(SIGTERM);
    const size_t before = Stdout().size();
    Start("while true do pcall(function() while true do end end) end");
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_NE(Stdout().find("the game is quitting", before), std::string::npos) << Stdout().substr(before);
    layer.reset();
    DxShutdownLibrary();
}

// Recursion, whatever it goes through, and memory bombs around the game's bindings: the
// scenario ends with its error reported, the process neither aborts nor leaks. Plain recursion
// and recursion through __call take no C level: they run until Lua's own stack is full. Each refused
// allocation is charged a full collection, so the bombs get a budget that pays for the refusals
// on their way to the cap.
TEST_F(ScriptBudgetTest, RecursionAndMemoryBombsEndTheScenario) {
    SetScriptInstructionBudget(200000000);
    const struct {
        const char* what;
        const char* body;
        const char* message;
    } cases[] = {
        {"Lua recursion",
         "local function f(n) if n % 10000 == 0 then g_ADVObject:wait(1) end return 1 + f(n + 1) end f(1)",
         "stack overflow"},
        {"recursion through __call",
         "local t = setmetatable({}, {__call = function(self, n)\n"
         "  if n % 10000 == 0 then g_ADVObject:wait(1) end return 1 + self(n + 1)\n"
         "end}) t(1)",
         "stack overflow"},
        {"recursion through a metamethod",
         "local t = setmetatable({}, {__index = function(t, k) return t[k] end}) local x = t.x",
         "calls nested too deep (more than 190 C levels)"},
        {"recursion through a binding",
         "local n = 0\n"
         "local t = setmetatable({}, {__index = function(t, k)\n"
         "  n = n + 1 if n % 4 == 0 then g_ADVObject:changeBGM(1) end return t[k]\n"
         "end})\n"
         "local x = t.x",
         "calls nested too deep (more than 190 C levels)"},
        {"bound objects made when memory is nearly out",
         "local keep = {}\n"
         "local function fill(size)\n"
         "  local s = 'x' while #s < size do s = s .. s end\n"
         "  local ok = true\n"
         "  while ok do\n"
         "    ok = pcall(function() keep[#keep + 1] = s .. #keep end)\n"
         "    if #keep % 64 == 0 then g_ADVObject:wait(1) end\n"
         "  end\n"
         "end\n"
         "fill(32768) fill(4096) fill(256)\n"
         "while true do\n"
         "  keep[#keep + 1] = CADVPoint(1, 2)\n"
         "  keep[#keep + 1] = g_ADVObject:getCharDrawObjByPos(1)\n"
         "  keep[#keep + 1] = DrawEffect()\n"
         "end",
         "not enough memory"},
    };
    ASSERT_TRUE(MakeLayer());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectEndsWith(c.body, c.message, 100);
    }
}

// __index functions nested 197 deep, the innermost making a full collection, reached through a
// pcall with a bound object dropped just before: unbounded, the collection runs luabind's
// finaliser at Lua's 200 C levels, its lookup of __finalize overflows and the object is never
// destroyed. Nesting stops well before, so the object is destroyed (its reserve given back). The
// count comes back after the errors caught deep inside the nesting.
TEST_F(ScriptBudgetTest, DeepNestingLeavesRoomForABoundObjectsFinaliser) {
    ASSERT_TRUE(MakeLayer());
    const size_t charged = ScriptAccount(layer->LuaState())->Charged(eScriptPool::Memory);
    Start(
        "collectgarbage()\n"
        "local t = setmetatable({}, {__index = function() collectgarbage() return 1 end})\n"
        "for i = 1, 196 do\n"
        "  local inner = t t = setmetatable({}, {__index = function(_, k) return inner[k] end})\n"
        "end\n"
        "local function deep(n) if n == 0 then return pcall(function() return t.x end) end "
        "return (deep(n - 1)) end\n"
        "local e = DrawEffect(1024) e = nil\n"
        "for i = 1, 5 do deep(100) end\n"
        "g_ADVObject:changeBGM(1)\n"
        "local x = t.x");
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(layer->bgm, std::vector<int32_t>{1});
    EXPECT_NE(Stdout().find("calls nested too deep (more than 190 C levels)"), std::string::npos) << Stdout();
    EXPECT_EQ(ScriptAccount(layer->LuaState())->Charged(eScriptPool::Memory), charged);
}

// A recursion through pcall goes as deep as the C levels allow (each call pcall makes takes one),
// about the bound; a bound object dropped at the deepest level where a collection can still be
// called is destroyed by it (its reserve given back): Lua never runs out of its own C levels
// under luabind's finaliser.
TEST_F(ScriptBudgetTest, ABoundObjectDroppedAtTheDeepestPcallIsDestroyed) {
    ASSERT_TRUE(MakeLayer());
    lua_State* state = layer->LuaState();
    const size_t charged = ScriptAccount(state)->Charged(eScriptPool::Memory);
    Start(
        "collectgarbage()\n"
        "keep, deepest, collected = DrawEffect(1024), 0, 0\n"
        "local function down(n)\n"
        "  deepest = n\n"
        "  pcall(down, n + 1)\n"
        "  if collected == 0 then keep = nil if pcall(collectgarbage) then collected = n end end\n"
        "end\n"
        "down(1) g_ADVObject:changeBGM(1)");
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(layer->bgm, std::vector<int32_t>{1}) << Stdout();
    EXPECT_EQ(Stdout().find("C stack overflow"), std::string::npos) << Stdout();
    lua_getglobal(state, "deepest");
    lua_getglobal(state, "collected");
    const lua_Integer deepest = lua_tointeger(state, -2);
    // The collection's own call takes a level or two (it is guarded).
    EXPECT_GE(lua_tointeger(state, -1), deepest - 2);
    lua_pop(state, 2);
    EXPECT_GE(deepest, kScriptCLevelLimit - 10);
    EXPECT_LE(deepest, kScriptCLevelLimit);
    EXPECT_EQ(ScriptAccount(state)->Charged(eScriptPool::Memory), charged);
}

// A pcall made before a wait catches an error raised after it, in a later frame: the calls the
// error unwound leave the count of C levels as it is without the wait, so nested pcalls are refused
// at the same depth with the bound's error (never Lua's "C stack overflow"), and a bound object
// dropped at the deepest level is still destroyed, its reserve given back.
TEST_F(ScriptBudgetTest, ACatchAcrossAWaitKeepsTheLevelsExact) {
    const struct {
        const char* what;
        const char* raise;
        int depth;
    } cases[] = {
        {"caught in its frame", "error('stale')", 40},
        {"caught after a wait", "g_ADVObject:wait(1) error('stale')", 40},
        {"caught after a wait, one deeper", "g_ADVObject:wait(1) error('stale')", 41},
    };
    ASSERT_TRUE(MakeLayer());
    lua_State* state = layer->LuaState();
    const size_t charged = ScriptAccount(state)->Charged(eScriptPool::Memory);
    std::vector<lua_Integer> depths;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = Stdout().size();
        layer->bgm.clear();
        Start(
            "collectgarbage()\n"
            "local function rec(n) if n == 0 then " +
            std::string(c.raise) + " end local r = rec(n - 1) return r end\n" + "local caught = pcall(rec, " +
            std::to_string(c.depth) +
            ")\n"
            "keep, deepest, collected, refusal = DrawEffect(1024), 0, 0, nil\n"
            "local function down(n)\n"
            "  deepest = n\n"
            "  local ok, e = pcall(down, n + 1)\n"
            "  if not ok and not refusal then refusal = e end\n"
            "  if collected == 0 then keep = nil if pcall(collectgarbage) then collected = n end end\n"
            "end\n"
            "if not caught then down(1) end g_ADVObject:changeBGM(1)");
        for (int frame = 0; frame < 10 && !layer->IsFinished(); ++frame) Frame();
        EXPECT_TRUE(layer->IsFinished());
        EXPECT_EQ(layer->bgm, std::vector<int32_t>{1}) << Stdout().substr(before);
        EXPECT_EQ(Stdout().find("C stack overflow", before), std::string::npos) << Stdout().substr(before);
        lua_getglobal(state, "deepest");
        lua_getglobal(state, "refusal");
        depths.push_back(lua_tointeger(state, -2));
        const char* refusal = lua_tostring(state, -1);
        EXPECT_NE(std::string(refusal ? refusal : "").find("calls nested too deep (more than 190 C levels)"),
                  std::string::npos);
        lua_pop(state, 2);
        EXPECT_EQ(ScriptAccount(state)->Charged(eScriptPool::Memory), charged);
    }
    ASSERT_EQ(depths.size(), 3u);
    EXPECT_GE(depths[0], kScriptCLevelLimit - 10);
    EXPECT_EQ(depths[1], depths[0]);
    EXPECT_EQ(depths[2], depths[0]);
}

// The count of C levels costs the same at any depth: plain recursion 45,000 deep under every
// pcall level a script can reach runs in one stretch, charged what it is charged with no pcall
// below it (the script reads its units around the recursion).
TEST_F(ScriptBudgetTest, DeepRecursionUnderTheDeepestPcallCostsWhatItDoesAlone) {
    const char* const kRecursion =
        "local function plain(n) if n == 0 then return 0 end return 1 + plain(n - 1) end\n"
        "local function measured()\n"
        // The stack grown once first: memory new to the heap is charged on top, once.
        "  plain(45000)\n"
        // The earlier case's thread and stack, freed in this one's steps, would be charged here.
        "  collectgarbage()\n"
        "  local before = spent() done = plain(45000) used = spent() - before\n"
        "end\n";
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"alone", std::string(kRecursion) + "measured() g_ADVObject:wait(1)"},
        {"under the deepest pcall", std::string(kRecursion) +
                                        "local function under(n)\n"
                                        "  if pcall(under, n + 1) then return true end\n"
                                        "  if not done then measured() end\n"
                                        "  return true\n"
                                        "end\n"
                                        "under(1) g_ADVObject:wait(1)"},
    };
    // The stack's growth is charged the collector's marking and its first growth the memory new to
    // the heap too: the recursions need several budgets.
    SetScriptInstructionBudget(16 * kScriptInstructionBudget);
    ASSERT_TRUE(MakeLayer());
    lua_State* state = layer->LuaState();
    RegisterSpent(state);
    std::vector<uint64_t> units;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.body);
        EXPECT_FALSE(layer->IsFinished()) << Stdout();
        lua_getglobal(state, "done");
        lua_getglobal(state, "used");
        EXPECT_EQ(lua_tointeger(state, -2), 45000);
        units.push_back(uint64_t(lua_tonumber(state, -1)));
        lua_pop(state, 2);
        lua_pushnil(state);
        lua_setglobal(state, "done");
    }
    ASSERT_EQ(units.size(), 2u);
    EXPECT_LT(units[1], 4 * kScriptInstructionBudget);
    // The same calls and instructions; the deeper stack's growth allocates a little more.
    EXPECT_LT(units[1], units[0] + units[0] / 50);
}

// Every binding that takes a script object, handed a table whose __index raises or runs out
// the budget: the calls fail or go on, and nothing of the C++ side is left behind (a Lua error
// that jumped over a binding's locals would leak them).
class ScriptBindingLeakTest : public TalkLayerTest {
protected:
    void SetUp() override {
        TalkLayerTest::SetUp();
        SetScriptTimeLimit(kPatientLimitMs);
        SetScriptStretchBudgets(2);
    }
};

TEST_F(ScriptBindingLeakTest, MetamethodsThatRaiseLeaveNothingBehind) {
    const char* const indexes[] = {"function() error('raised') end", "function() while true do end end"};
    ASSERT_TRUE(MakeLayer());
    for (const char* index : indexes) {
        SCOPED_TRACE(index);
        Start(std::string("local bad = setmetatable({}, {__index = ") + index + "})\n" +
              "local adv = g_ADVObject\n"
              "for i = 1, 200 do\n"
              "  pcall(adv.messageMulti, adv, 'a;b;c', 'text', bad)\n"
              "  pcall(adv.messageWithVoiceMulti, adv, 'a;b;c', 'text', 1, bad)\n"
              "  pcall(adv.ReleaseImage, adv, bad)\n"
              "  pcall(function() return bad[1] end)\n"
              "end\n"
              "pcall(adv.setSelectMessage, adv, bad)\n");
        // The empty selection waits for a decide; the work before it may span frames.
        for (int frame = 0; frame < 10 && !layer->IsFinished(); ++frame) Frame({kDecide});
        EXPECT_TRUE(layer->IsFinished());
        Start("g_ADVObject:changeBGM(5)");
        ASSERT_FALSE(layer->bgm.empty());
        EXPECT_EQ(layer->bgm.back(), 5);
    }
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace
}  // namespace talktest
