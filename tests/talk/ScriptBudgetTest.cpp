// Scripts that try to run for ever or to take the game down: each ends its scenario within
// one frame, reports why, and leaves the layer (and the game) able to go on and to quit.
#include <csignal>
#include <string>
#include <vector>

#include "platform/DxCore.h"
#include "talk/TalkLayerFixture.h"

namespace talktest {
namespace {

class ScriptBudgetTest : public TalkLayerTest {
protected:
    // The scenario ended in its first frame with message in its report, and the layer still runs
    // the next one.
    void ExpectEndsWith(const std::string& body, const char* message) {
        const size_t before = Stdout().size();
        Start(body);
        EXPECT_TRUE(layer->IsFinished());
        EXPECT_FALSE(layer->HasScenario());
        EXPECT_NE(Stdout().find(message, before), std::string::npos) << Stdout().substr(before);
        Start("g_ADVObject:changeBGM(7)");
        ASSERT_FALSE(layer->bgm.empty());
        EXPECT_EQ(layer->bgm.back(), 7);
    }
};

TEST_F(ScriptBudgetTest, ASpentBudgetCannotBeCaughtOrOutrun) {
    const struct {
        const char* what;
        const char* body;
    } cases[] = {
        {"pcall around an endless loop", "while true do pcall(function() while true do end end) end"},
        {"pcall inside pcall", "local function f() while true do end end\n"
                               "while true do pcall(pcall, f) end"},
        {"an error handler that loops", "while true do\n"
                                        "  xpcall(function() while true do end end, function() while true do end end)\n"
                                        "end"},
        {"a binding called for ever", "while true do pcall(g_ADVObject.createCache, g_ADVObject, 'talk/none.png') end"},
        {"a character registered 200,000 times",
         "for i = 1, 200000 do g_ADVObject:regChara('a', 'talk/chara/none', 'A') end"},
        {"a finaliser that loops", "setmetatable({}, {__gc = function() while true do end end})\n"
                                   "collectgarbage()\n"
                                   "while true do pcall(function() end) end"},
    };
    ASSERT_TRUE(MakeLayer());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectEndsWith(c.body, "instructions without waiting");
    }
}

TEST_F(ScriptBudgetTest, RepeatedLoadFailuresAreLoggedOncePerName) {
    std::vector<std::string> warnings;
    SetLogSink([&warnings](eLogLevel level, const std::string& text) {
        if (level != eLogLevel::Info) warnings.push_back(text);
    });
    Start("for i = 1, 1000 do\n"
          "  g_ADVObject:createCache('../outside.png')\n"
          "  g_ADVObject:regChara('a', 'talk/chara/none', 'A')\n"
          "end");
    SetLogSink(nullptr);
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(warnings.size(), 2u);
}

// Finalisers still pending when the state closes run under a budget of their own; their
// failures are logged.
TEST_F(ScriptBudgetTest, FinalisersLeftAtTheEndAreBounded) {
    Start("setmetatable({}, {__gc = function() while true do end end})\n"
          "setmetatable({}, {__gc = function() error('late') end})\n"
          "g_ADVObject:changeBGM(4)");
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
    Start("local mt = {__gc = function() end}\n"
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
    EXPECT_FALSE(MakeLayer());
    EXPECT_NE(Stdout().find("instructions without waiting"), std::string::npos) << Stdout();
    WriteScript("talk/script/scenario/test.lua", "");
    layer->SetScriptPath("talk/script/scenario/test.lua");
    Frame();
    EXPECT_TRUE(layer->IsFinished());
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

// Recursion until Lua's or the C stack's limit, and memory bombs around the game's bindings:
// the scenario ends with its error reported, the process neither aborts nor leaks.
TEST_F(ScriptBudgetTest, RecursionAndMemoryBombsEndTheScenario) {
    const struct {
        const char* what;
        const char* body;
        const char* message;
    } cases[] = {
        {"Lua recursion", "local function f() return 1 + f() end f()", "not enough memory"},
        {"recursion through a metamethod",
         "local t = setmetatable({}, {__index = function(t, k) return t[k] end}) local x = t.x", "C stack overflow"},
        {"recursion through a binding",
         "local t = setmetatable({}, {__index = function(t, k) g_ADVObject:changeBGM(1) return t[k] end})\n"
         "local x = t.x",
         "C stack overflow"},
        {"bound objects made when memory is nearly out",
         "local keep = {}\n"
         "local function fill(size)\n"
         "  local s = 'x' while #s < size do s = s .. s end\n"
         "  local ok = true\n"
         "  while ok do ok = pcall(function() keep[#keep + 1] = s .. #keep end) end\n"
         "end\n"
         "fill(1048576) fill(65536) fill(4096) fill(256)\n"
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
        ExpectEndsWith(c.body, c.message);
    }
}

}  // namespace
}  // namespace talktest
