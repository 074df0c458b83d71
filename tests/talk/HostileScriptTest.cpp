// Hostile scenarios played through the game's talk layer: each ends in a logged script error,
// the layer plays the next scenario, and no entry into Lua runs past the wall-clock limit by the
// host's own measure.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/DxExit.h"
#include "platform/Log.h"
#include "talk/GameTalkFixture.h"

namespace talktest {
namespace {

// The limit is a backstop read every thousand instructions or so: a stop lands a little past
// it, and a loaded machine (or a sanitizer) stretches that.
constexpr double kLimitSeconds = kScriptTimeLimitMs / 1000.0;
constexpr double kStopSlackSeconds = 0.5;
// Catches a hang, not a slow machine.
constexpr double kHangSeconds = 60;

// A string of 2^n bytes, built by doubling.
std::string Doubled(const char* name, int n, const char* seed = "x") {
    return std::string("local ") + name + " = '" + seed + "' for i = 1, " + std::to_string(n) + " do " +
           name + " = " + name + " .. " + name + " end\n";
}

const std::string kLongest = Doubled("s", 16);  // the longest string a script may build

struct stHostileCase {
    const char* name;
    std::string script;
    // Part of the error the report and the log show.
    const char* expected;
};

const stHostileCase kHostileCases[] = {
    {"doubling a string past its cap", Doubled("s", 23),
     "a string of 131072 bytes was refused (at most 65536)"},
    {"the longest strings compared with <", kLongest + "while not (s < s) do end", "without waiting"},
    {"two equal long strings compared with ==",
     Doubled("h", 15) + "local a, b = h .. h, h .. h\nwhile a == b do end", "without waiting"},
    {"a long string joined again and again", Doubled("h", 15) + "while true do local y = h .. h end",
     "without waiting"},
    {"load of a long string", Doubled("s", 16, " ") + "while true do load(s, '=x') end", "without waiting"},
    {"load from a reader that never ends", Doubled("s", 16, " ") + "load(function() return s end, '=x')",
     "without waiting"},
    {"tonumber of a long string", Doubled("s", 16, "1") + "while true do local n = tonumber(s) end",
     "without waiting"},
    {"print of a long string in a loop", kLongest + "while true do print(s) end", "without waiting"},
    {"a memory bomb inside pcall",
     "while true do pcall(function() local t = {} for i = 1, 1e9 do t[i] = {i} end end) end",
     "without waiting"},
    {"a memory bomb of strings inside pcall",
     Doubled("h", 15) + "local keep = {} while true do pcall(function() while true do keep[#keep + 1] = h .. "
                        "#keep end end) end",
     "without waiting"},
    {"endless tail calls through __call",
     "local t = setmetatable({}, {__call = function(self) return self() end}) t()", "without waiting"},
    {"deep recursion through __call",
     "local t = setmetatable({}, {__call = function(self) return 1 + self() end}) t()", "without waiting"},
    {"30 million instructions, then a wait, every frame",
     "while true do for i = 1, 15000000 do end g_ADVObject:wait(1) end", "without waiting"},
    {"select over everything unpack gives",
     "local t = {} for i = 1, 200000 do t[i] = i end\n"
     "local n = 0 while true do n = n + select('#', unpack(t)) end",
     "without waiting"},
    {"a vararg of many values passed on",
     "local t = {} for i = 1, 200000 do t[i] = i end\n"
     "local function f(...) return select(2, ...) end while true do f(unpack(t)) end",
     "without waiting"},
    // A bound object on the right of an operator that neither operand defines.
    {"a number minus the talk layer", "local x = 1 - g_ADVObject", "(__sub)"},
    {"a string joined to the talk layer", "local x = 'x' .. g_ADVObject", "(__concat)"},
    {"a number modulo the talk layer", "local x = 5 % g_ADVObject", "(__mod)"},
    {"a number less than a point", "local p = CADVPoint(0, 0) local x = 1 < p", "(__lt)"},
    {"a number at most a point", "local p = CADVPoint(0, 0) local x = 1 <= p", "(__le)"},
    {"a number to the power of a point", "local p = CADVPoint(0, 0) local x = 2 ^ p", "(__pow)"},
    // What the game keeps outside the Lua heap for a script.
    {"image names longer than any file's",
     Doubled("s", 15) +
         "local n = 0 while true do for i = 1, 50 do n = n + 1 g_ADVObject:createCache(s .. n) end "
         "g_ADVObject:wait(1) end",
     "is longer than the 1024 a name may have"},
    {"character folders longer than any file's",
     Doubled("s", 15) +
         "local n = 0 while true do for i = 1, 50 do n = n + 1 g_ADVObject:regChara('a', s .. n, 'A') "
         "end g_ADVObject:wait(1) end",
     "is longer than the 1024 a name may have"},
};

class HostileScriptTest : public GameTalkTest {
protected:
    void SetUp() override {
        GameTalkTest::SetUp();
        SetLogSink([this](eLogLevel level, const std::string& text) {
            if (level == eLogLevel::Error) errors.push_back(text);
        });
    }
    void TearDown() override {
        SetLogSink(nullptr);
        GameTalkTest::TearDown();
    }
    // Plays the scenario until it ends (a hostile one ends in its first frame or soon after);
    // false when it is still running after a generous number of frames.
    bool PlayToTheEnd(const std::string& script, const char* name) {
        WriteScript(name, script);
        game->SetScriptPath(name);
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 10; ++frame) {
            GameFrame();
            if (game->IsFinished()) break;
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
                kHangSeconds)
                break;
        }
        return game->IsFinished();
    }
    std::vector<std::string> errors;
};

TEST_F(HostileScriptTest, EachEndsInItsErrorWithinTheLimitAndTheLayerGoesOn) {
    for (const stHostileCase& c : kHostileCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(MakeGame());
        errors.clear();
        ResetScriptEntryPeak();
        const size_t before = Stdout().size();
        ASSERT_TRUE(PlayToTheEnd(c.script, "talk/script/scenario/hostile.lua"));
        const std::string report = Stdout().substr(before);
        EXPECT_NE(report.find(std::string("ERROR: ")), std::string::npos) << report.substr(0, 2000);
        EXPECT_NE(report.find(c.expected), std::string::npos) << report.substr(0, 2000);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("hostile.lua ended with an error"), std::string::npos) << errors.back();
        EXPECT_NE(errors.back().find(c.expected), std::string::npos) << errors.back();
        EXPECT_LT(ScriptEntryPeak().seconds, kLimitSeconds + kStopSlackSeconds);

        hooks->calls.clear();
        ASSERT_TRUE(PlayToTheEnd("g_ADVObject:changeBGM(7)", "talk/script/scenario/next.lua"));
        EXPECT_NE(std::find(hooks->calls.begin(), hooks->calls.end(), "PlayBgm 7"), hooks->calls.end());
        game.reset();
    }
}

// A literal past the string cap fails the scenario's load, with the reason named.
TEST_F(HostileScriptTest, ALiteralPastTheStringCapFailsTheLoad) {
    ASSERT_TRUE(MakeGame());
    const std::string literal(kScriptStringCap + 1, 'x');
    ASSERT_TRUE(PlayToTheEnd("local s = '" + literal + "'", "talk/script/scenario/hostile.lua"));
    EXPECT_NE(Stdout().find("a string of 65537 bytes was refused (at most 65536)"), std::string::npos)
        << Stdout().substr(0, 2000);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("hostile.lua could not be loaded"), std::string::npos) << errors.back();
}

// A budget large enough for hours of work: the clock stops the scenario, by the limit.
TEST_F(HostileScriptTest, TheClockStopsWhatTheBudgetWouldAllow) {
    SetScriptInstructionBudget(uint64_t(1) << 50);
    ASSERT_TRUE(MakeGame());
    ResetScriptEntryPeak();
    ASSERT_TRUE(PlayToTheEnd("while true do end", "talk/script/scenario/hostile.lua"));
    EXPECT_NE(Stdout().find("the script ran for more than " + std::to_string(kScriptTimeLimitMs) +
                            " ms without waiting"),
              std::string::npos)
        << Stdout();
    EXPECT_GE(ScriptEntryPeak().seconds, kLimitSeconds);
    EXPECT_LT(ScriptEntryPeak().seconds, kLimitSeconds + kStopSlackSeconds);
    EXPECT_GT(ScriptEntryPeak().instructions, uint64_t(0));
}

// A quit request made while the script compares long strings (work the count barely sees) stops
// it long before the clock would.
TEST_F(HostileScriptTest, AQuitRequestStopsSlowInstructionsAtOnce) {
    ASSERT_TRUE(MakeGame());
    lua_register(game->LuaState(), "quit", [](lua_State*) {
        DxRequestQuit();
        return 0;
    });
    ResetScriptEntryPeak();
    ASSERT_TRUE(PlayToTheEnd(Doubled("h", 15) + "local a, b = h .. h, h .. h\nquit() while a == b do end",
                             "talk/script/scenario/hostile.lua"));
    EXPECT_NE(Stdout().find("the game is quitting"), std::string::npos) << Stdout();
    EXPECT_LT(ScriptEntryPeak().seconds, kLimitSeconds);
}

}  // namespace
}  // namespace talktest
