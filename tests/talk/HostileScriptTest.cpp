// Hostile scenarios played through the game's talk layer: each ends in a logged script error,
// and the layer plays the next scenario. What is asserted does not depend on the machine (the
// errors, what was refused, what ran before a stop); wall time only catches a hang.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/DxExit.h"
#include "platform/Log.h"
#include "talk/DrawEffect.h"
#include "talk/GameTalkFixture.h"

namespace talktest {
namespace {

// Catches a hang, not a slow machine.
constexpr double kHangSeconds = 60;
// What a frame may charge past its budget: the hook that finds it spent has charged its own share.
constexpr uint64_t kHookSlack = 25000;

// A string of 2^n bytes, built by doubling.
std::string Doubled(const char* name, int n, const char* seed = "x") {
    return std::string("local ") + name + " = '" + seed + "' for i = 1, " + std::to_string(n) + " do " +
           name + " = " + name + " .. " + name + " end\n";
}

const std::string kLongest = Doubled("s", 16);  // the longest string a script may build

// Nested groups of ten entries, built bottom-up: g[0] moves, g[k] loops over g[k - 1]. Applying
// g[d] walks about 10^(d + 1) entries a frame.
std::string NestedLoops(int depth) {
    return "local g = {DrawEffect()} for i = 1, 10 do g[1]:move(0, 10, 1, 0, 0) end\n"
           "for d = 2, " +
           std::to_string(depth + 1) +
           " do g[d] = DrawEffect() for i = 1, 10 do g[d]:loop(0, 1, g[d - 1]) end end\n"
           "local o = g_ADVObject:drawImage(1, 'talk/a.png', CADVPoint(0, 0), CADVRect(0, 0, 8, 8), false)\n"
           "o:SetDrawEffect(g[#g]) while true do g_ADVObject:wait(1) end";
}

// 100 keys of 32,775 bytes that Lua hashes alike (it samples every 1,025th byte from the end, and
// they differ only in six bytes just before their last), in each of 20 tables chained by __index:
// looking up another such key compares all of it with all 2,000, a long instruction. One table is built a
// frame (its inserts compare too). Then unrolled lookups, bounded so that with n counting them by tens the
// whole loop stays under the thousand instructions between two count events: without the ticker, nothing
// would stop it before its end. With waits, each round is one lookup and a wait.
constexpr int kCollidingLoops = 60;
// unpausable: the loop runs inside tostring's __tostring, which Lua cannot yield across.
std::string CollidingLookups(const char* beforeTheLoop = "", bool endless = false, bool waits = false,
                             bool unpausable = false) {
    std::string tenLookups;
    for (int i = 0; i < 10; ++i) tenLookups += "v = last[probe] ";
    return "local pad = 'x' for i = 1, 15 do pad = pad .. pad end\n"
           "local keys = {} for i = 1, 100 do\n"
           "  keys[i] = pad .. tostring(100000 + i) .. 'x' if i % 25 == 0 then g_ADVObject:wait(1) end\n"
           "end\n"
           "local probe = pad .. tostring(200000) .. 'x'\n"
           "g_ADVObject:wait(1)\n"
           "local chain = {}\n"
           "for t = 1, 20 do\n"
           "  local tab = {} for i = 1, 100 do tab[keys[i]] = i end\n"
           "  if t > 1 then setmetatable(tab, {__index = chain[t - 1]}) end\n"
           "  chain[t] = tab g_ADVObject:wait(1)\n"
           "end\n"
           "local last, v = chain[20]\n"
           "n = 0 " +
           std::string(beforeTheLoop) + "\n" +
           (unpausable ? "tostring(setmetatable({}, {__tostring = function()\n" : "") +
           (endless ? "while true do " : "for i = 1, " + std::to_string(kCollidingLoops) + " do ") +
           (waits ? "v = last[probe] g_ADVObject:wait(1) " : tenLookups) + "n = n + 1 end\n" +
           (unpausable ? "return '' end}))\n" : "") + "while true do end";
}

// 4,090 images, each given by SetDrawEffect two timelines of 63 loops over a group of 63 moves: 4,032
// entries each a frame. Grown after the giving, the lists are given at one loop and one move each and
// filled afterwards, which no check sees. Sixty binding calls a frame, within the budget.
std::string ThousandsOfLoopingImages(bool grownAfter) {
    const char* sizes = grownAfter ? "local moves, loops = 1, 1\n" : "local moves, loops = 63, 63\n";
    return std::string(sizes) +
           "local calls = 0 local function call() calls = calls + 1 if calls % 60 == 0 then "
           "g_ADVObject:wait(1) end end\n"
           "local g, e, p, r = DrawEffect(), DrawEffect(), CADVPoint(0, 0), CADVRect(0, 0, 8, 8)\n"
           "local function fill(m, l)\n"
           "  for i = 1, m do g:move(0, 10, 1, 0, 0) call() end\n"
           "  for i = 1, l do e:loop(0, 1000000, g) call() e:loopPersistent(0, g) call() end\n"
           "end\n"
           "fill(moves, loops)\n"
           "for i = 1, 4090 do\n"
           "  local o = g_ADVObject:drawImage(1, 'talk/a.png', p, r, false) o:SetDrawEffect(e) call() "
           "call()\n"
           "end\n"
           "fill(63 - moves, 63 - loops)\n"
           "for f = 1, 3 do g_ADVObject:wait(1) end";
}

struct stHostileCase {
    const char* name;
    std::string script;
    // Part of the error the report and the log show; null when the scenario, held within its
    // bound, ends by itself.
    const char* expected;
    // Frames the scenario may take to reach its end.
    int frames = 10;
    // Part of a warning the log must hold.
    const char* warning = nullptr;
    // How many images the scenario loads, when that is the bound.
    int imagesLoaded = -1;
    // The most entries script-built effects walk in one frame, when that is the bound.
    int64_t sceneWalkPeak = -1;
    // The frame on which the player skips the rest (MENU), counted from 0; -1: never.
    int skipAllAt = -1;
    // The most instruction units one frame may charge, when that is the bound.
    uint64_t frameUnits = 0;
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
    // Where the stretch cannot pause, it may spend four budgets in its frame: the stop says so.
    {"a __tostring that never ends",
     "tostring(setmetatable({}, {__tostring = function() while true do end end}))",
     "the script ran 8 million instructions without waiting, inside a call that cannot pause"},
    {"a memory bomb inside pcall",
     "while true do pcall(function() local t = {} for i = 1, 1e9 do t[i] = {i} end end) end",
     "without waiting"},
    {"a memory bomb of strings inside pcall",
     Doubled("h", 15) + "local keep = {} while true do pcall(function() while true do keep[#keep + 1] = h .. "
                        "#keep end end) end",
     "without waiting"},
    {"endless tail calls through __call",
     "local t = setmetatable({}, {__call = function(self) return self() end}) t()", "without waiting"},
    // A call through __call takes no C level: the recursion runs until the budget stops it.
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
    // luabind's constructor, which would build into whatever it is handed.
    {"__init through the class", "DrawEffect.__init({})",
     "'__init' of the bound class DrawEffect cannot be reached"},
    {"__init through the class under pcall", "pcall(DrawEffect.__init, 5)",
     "'__init' of the bound class DrawEffect cannot be reached"},
    {"__init through an instance", "DrawEffect().__init(1)",
     "'__init' of a bound DrawEffect cannot be reached"},
    {"the class built into itself", "DrawEffect.__init(DrawEffect, 7)",
     "'__init' of the bound class DrawEffect cannot be reached"},
    {"__init on a live effect",
     "local e = DrawEffect() while true do pcall(function() DrawEffect.__init(e, 1024) end) "
     "local f = e.__init end",
     "'__init' of a bound DrawEffect cannot be reached"},
    {"a constructor set on a class", "DrawEffect.__init = function() end",
     "the bound class DrawEffect cannot be changed (a value set for '__init')"},
    {"a method replaced on a class", "DrawEffect.move = 5",
     "the bound class DrawEffect cannot be changed (a value set for 'move')"},
    {"luabind's name set on an object", "local e = DrawEffect() e.__init = 1",
     "a bound DrawEffect cannot be given a field named '__init'"},
    {"a method of the class on a table", "DrawEffect.move({}, 1)", "no static 'move' in class 'DrawEffect'"},
    {"a method of an object on a table", "local e = DrawEffect() e.move({}, 1)",
     "No matching overload found"},
    {"a method on a number", "ImageDrawObject.SetSrcRect(5, 1)",
     "no static 'SetSrcRect' in class 'ImageDrawObject'"},
    // Effects whose building or applying would have no end.
    {"loops nested eight deep", NestedLoops(8),
     "applying the effects would walk more than 4096 entries a frame"},
    {"AddDrawEffect between two shared timelines",
     "local e1, e2 = DrawEffect(), DrawEffect() e1:movePersistent(0, 10, 1, 0, 0) e2:movePersistent(0, 10, "
     "0, 1, 0)\n"
     "local function image() return g_ADVObject:drawImage(1, 'talk/a.png', CADVPoint(0, 0), CADVRect(0, 0, "
     "8, "
     "8), false) end\n"
     "local o1, o2 = image(), image() o1:SetDrawEffect(e1) o2:SetDrawEffect(e2)\n"
     "while true do o1:AddDrawEffect(e2) o2:AddDrawEffect(e1) g_ADVObject:wait(1) end",
     "AddDrawEffect: applying the effects would walk more than 4096 entries a frame", 80},
    {"reserves kept in a table",
     "local keep = {} while true do for i = 1, 90 do keep[#keep + 1] = DrawEffect(1024) end "
     "g_ADVObject:wait(1) end",
     "DrawEffect: the script's memory cap has no room for more effects", 200},
    {"appends to one kept effect",
     "local e = DrawEffect() while true do for i = 1, 90 do e:move(0, 1, 1, 1, 0) end g_ADVObject:wait(1) "
     "end",
     "applying the effects would walk more than 4096 entries a frame", 200},
    // While skipping, the one-shot effects an object is given end before it is given more; those that
    // run for as long as it lives still pile up, and are refused as in play.
    {"ten lasting moves added to one picture each line, skipped by MENU",
     "local g = g_ADVObject\n"
     "local o = g:drawImage(1, 'talk/a.png', CADVPoint(0, 0), CADVRect(0, 0, 8, 8), false)\n"
     "while true do\n"
     "  local e = DrawEffect() for i = 1, 10 do e:movePersistent(0, 10, 1, 0, 0) end\n"
     "  o:AddDrawEffect(e) g:wait(1)\n"
     "end",
     "AddDrawEffect: applying the effects would walk more than 4096 entries a frame", 10, nullptr, -1, -1, 1},
    {"loops built over lists filled afterwards",
     "local g = {} for d = 1, 6 do g[d] = DrawEffect(1) end\n"
     "for d = 1, 5 do for i = 1, 10 do g[d]:loop(0, 1, g[d + 1]) end end\n"
     "for i = 1, 10 do g[6]:move(0, 10, 1, 0, 0) end\n"
     "local o = g_ADVObject:drawImage(1, 'talk/a.png', CADVPoint(0, 0), CADVRect(0, 0, 8, 8), false)\n"
     "o:SetDrawEffect(g[1]) for f = 1, 3 do g_ADVObject:wait(1) end",
     nullptr, 10, "an object's effects walk more than 4096 entries a frame; the rest are skipped"},
    // One file under ever new spellings is one entry and one load.
    {"many spellings of one image",
     "for f = 1, 4 do\n"
     "  for i = 1, 50 do\n"
     "    local s = i % 3 == 0 and './talk' or 'talk' for j = 1, i do s = s .. (j % 2 == 0 and '/.' or '/') "
     "end\n"
     "    g_ADVObject:createCache(s .. (i % 5 == 0 and '\\\\a.png' or '/a.png'))\n"
     "  end\n"
     "  g_ADVObject:wait(1)\n"
     "end",
     nullptr, 10, nullptr, 1},
    // One instruction that takes milliseconds: the ticker stops it at the next.
    // Paused at half the clock each frame, it ends by the stretch's bound of time.
    {"colliding long keys behind an __index chain", CollidingLookups("", true),
     "the script ran for more than 2000 ms without waiting", 100},
    // Each object's walk within its bound, thousands of them far past the scene's.
    {"thousands of images given long timelines", ThousandsOfLoopingImages(false),
     "SetDrawEffect: the scene's effects would walk more than 262144 entries a frame", 40, nullptr, -1,
     32 * 8064},
    {"thousands of images whose timelines grow after they were given", ThousandsOfLoopingImages(true),
     nullptr, 400, "the scene's script effects walk more than 262144 entries a frame; the rest are skipped",
     -1, int64_t(kMaxSceneEffectWalk)},
    // Copies of a script's values the game would keep or build outside the Lua heap.
    {"a display name past the longest plate", Doubled("s", 15) + "g_ADVObject:regChara('a', 'chara/a', s)",
     "regChara: a name plate of 32781 bytes is longer than the 2048 a text may have"},
    {"the longest plate named 32,768 times",
     "local g = g_ADVObject g:regChara('a', 'chara/a', '" + std::string(2035, 'n') + "') g:active('a', 0)\n" +
         Doubled("s", 15, "a;") + "g:messageMulti(s, 'x', nil)",
     "messageMulti: the speakers' joined name plates of 67567602 bytes is longer than the 2048 a text may "
     "have"},
    {"a message of 65,536 glyphs",
     "local g = g_ADVObject g:regChara('a', 'chara/a', 'A') g:active('a', 0)\n" + kLongest +
         "g:message('a', s)",
     "message: a message of 65536 bytes is longer than the 2048 a text may have"},
    {"a nameless message of 65,536 glyphs", kLongest + "g_ADVObject:messageNoName(s)",
     "messageNoName: a message of 65536 bytes is longer than the 2048 a text may have"},
    {"a long choice named 100,000 times",
     kLongest + "local t = {} for i = 1, 100000 do t[i] = s end g_ADVObject:setSelectMessage(t)",
     "setSelectMessage: the script's memory cap has no room for copies of the choices"},
    {"90 backgrounds a frame",
     "for f = 1, 60 do for i = 1, 90 do g_ADVObject:drawBG(i % 5) end g_ADVObject:wait(1) end", nullptr, 200},
    {"a background over a full scene",
     "local g, keep, p, r = g_ADVObject, {}, CADVPoint(0, 0), CADVRect(0, 0, 8, 8)\n"
     "local function image() keep[#keep + 1] = g:drawImage(1, 'talk/a.png', p, r, false) end\n"
     "while true do for i = 1, 60 do if not pcall(image) then g:drawBG(0) end end g:wait(1) end",
     "drawBG: the scene already holds 4096 draw objects", 300},
    {"a character's face changed 45 times a frame, every handle kept",
     "local g, keep, n = g_ADVObject, {}, 0 g:regChara('a', 'chara/a', 'A') g:active('a', 0)\n"
     "while true do for i = 1, 45 do n = n + 1 g:active('a', 0, n % 40) keep[#keep + 1] = "
     "g:getCharDrawObjByPos(0) end g:wait(1) end",
     "getCharDrawObjByPos: the script's memory cap has no room for another character object", 1500},
    // Each frame of a skip spends about one budget (a stretch that spends the rest of it pauses and
    // goes on in the next frame), and the whole skip ends at its bound of 200 budgets (or, on a
    // loaded machine, of three seconds).
    {"1.8 million instructions, then a wait, skipped by MENU",
     "local g = g_ADVObject while true do for i = 1, 1800000 do end g:wait(1) end", "of a skip", 400, nullptr,
     -1, -1, 1, kScriptInstructionBudget + kHookSlack},
    // The same, pressed in a frame in which the scenario was due to go on after its wait.
    {"1.8 million instructions, then a wait, skipped by MENU as it is due to go on",
     "local g = g_ADVObject while true do for i = 1, 1800000 do end g:wait(1) end", "of a skip", 400, nullptr,
     -1, -1, 2, kScriptInstructionBudget + kHookSlack},
    // All dropped at once, just before the error: the first finaliser the collector runs (under
    // the report or at the scenario's end) spends what the frame has left, the rest fail at once.
    // None is left to spend the next scenario's budget.
    // Each open is paid for, with its name's bytes, though the clock stands still while it runs: a
    // frame's share pays for a few dozen, the stretch pauses (overdrawn by one open at most) and
    // ends at its bound.
    {"loadfile of a name of 2,048 './' segments, 400 a frame",
     Doubled("p", 11, "./") +
         "while true do for i = 1, 400 do loadfile(p .. 'x.lua') end g_ADVObject:wait(1) end",
     "instructions without waiting", 10, nullptr, -1, -1, -1, kScriptInstructionBudget + 200000},
    // Stretches of one slow lookup each, skipped: a frame starts no stretch once half its clock is
    // spent, and the whole skip ends at three frames' clocks.
    {"slow lookups, then a wait, skipped by MENU", CollidingLookups("", true, true),
     "did not end within 3000 ms of a skip", 100, nullptr, -1, -1, 1, 0},
    {"2,000 spinning finalisers dropped before the scenario fails",
     "local keep = {} for i = 1, 2000 do keep[i] = setmetatable({}, {__gc = function() while true do end "
     "end}) "
     "end\n"
     "keep = nil error('dropped')",
     "dropped", 10, nullptr, -1, -1, -1, kScriptInstructionBudget + kHookSlack},
};

class HostileScriptTest : public GameTalkTest {
protected:
    void SetUp() override {
        GameTalkTest::SetUp();
        // A stretch that never waits pauses each frame: here it ends by its bound in a few frames.
        SetScriptStretchBudgets(kStretchBudgets);
        WriteFortyFaceChara();
        SetLogSink([this](eLogLevel level, const std::string& text) {
            if (level == eLogLevel::Error) errors.push_back(text);
            if (level == eLogLevel::Warning) warnings.push_back(text);
        });
    }
    static constexpr uint32_t kStretchBudgets = 4;
    void TearDown() override {
        SetLogSink(nullptr);
        GameTalkTest::TearDown();
    }
    // Plays the scenario until it ends (a hostile one ends in its first frame or soon after);
    // false when it is still running after frames frames.
    bool PlayToTheEnd(const std::string& script, const char* name, int frames = 10, int skipAllAt = -1) {
        WriteScript(name, script);
        game->SetScriptPath(name);
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < frames; ++frame) {
            if (frame == skipAllAt) {
                GameFrame({kEscape});
            } else {
                GameFrame();
            }
            sceneWalkPeak = std::max(sceneWalkPeak, SceneEffectWalkLast());
            if (game->IsFinished()) break;
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
                kHangSeconds)
                break;
        }
        return game->IsFinished();
    }
    bool Warned(const char* fragment) const {
        return std::any_of(warnings.begin(), warnings.end(), [fragment](const std::string& line) {
            return line.find(fragment) != std::string::npos;
        });
    }
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    // The most entries script-built effects walked in one frame played.
    uint64_t sceneWalkPeak = 0;
};

TEST_F(HostileScriptTest, EachEndsInItsErrorWithinTheLimitAndTheLayerGoesOn) {
    for (const stHostileCase& c : kHostileCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(MakeGame());
        errors.clear();
        warnings.clear();
        ResetScriptFramePeak();
        sceneWalkPeak = 0;
        const size_t before = Stdout().size();
        const size_t loadedBefore = images->loaded.size();
        ASSERT_TRUE(PlayToTheEnd(c.script, "talk/script/scenario/hostile.lua", c.frames, c.skipAllAt));
        const std::string report = Stdout().substr(before);
        if (c.expected) {
            EXPECT_NE(report.find(std::string("ERROR: ")), std::string::npos) << report.substr(0, 2000);
            EXPECT_NE(report.find(c.expected), std::string::npos) << report.substr(0, 2000);
            // Finalisers run at the scenario's end may log after it.
            const auto ended = std::find_if(errors.rbegin(), errors.rend(), [](const std::string& line) {
                return line.find("hostile.lua ended with an error") != std::string::npos ||
                       line.find("hostile.lua did not end within") != std::string::npos;
            });
            ASSERT_NE(ended, errors.rend());
            EXPECT_NE(ended->find(c.expected), std::string::npos) << *ended;
        } else {
            EXPECT_EQ(report.find("ERROR: "), std::string::npos) << report.substr(0, 2000);
        }
        if (c.warning) {
            EXPECT_TRUE(Warned(c.warning));
        }
        if (c.imagesLoaded >= 0) {
            EXPECT_EQ(images->loaded.size() - loadedBefore, size_t(c.imagesLoaded));
        }
        if (c.sceneWalkPeak >= 0) {
            EXPECT_EQ(sceneWalkPeak, uint64_t(c.sceneWalkPeak));
        }
        if (c.frameUnits > 0) {
            EXPECT_LE(ScriptFramePeak().units, c.frameUnits);
        }
        EXPECT_LT(ScriptFramePeak().seconds, kHangSeconds);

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

// A budget large enough for hours of work: the clock pauses the scenario at half its limit each
// frame, and the stretch's bound of time stops it; where it cannot pause, the clock's limit does.
TEST_F(HostileScriptTest, TheClockStopsWhatTheBudgetWouldAllow) {
    SetScriptInstructionBudget(uint64_t(1) << 50);
    ASSERT_TRUE(MakeGame());
    ResetScriptFramePeak();
    ASSERT_TRUE(PlayToTheEnd("while true do end", "talk/script/scenario/hostile.lua"));
    EXPECT_NE(
        Stdout().find("the script ran for more than " +
                      std::to_string(kScriptStretchClocks * kScriptTimeLimitMs) + " ms without waiting"),
        std::string::npos)
        << Stdout();
    EXPECT_GE(ScriptFramePeak().seconds, kScriptTimeLimitMs / 2000.0);
    EXPECT_LT(ScriptFramePeak().seconds, kScriptTimeLimitMs / 1000.0);
    ResetScriptFramePeak();
    ASSERT_TRUE(
        PlayToTheEnd("tostring(setmetatable({}, {__tostring = function()\n"
                     "  table.sort({1, 2}, function() while true do end end)\n"
                     "end}))",
                     "talk/script/scenario/hostile.lua"));
    EXPECT_NE(Stdout().find("the script ran for more than " + std::to_string(kScriptTimeLimitMs) +
                            " ms without waiting"),
              std::string::npos)
        << Stdout();
    EXPECT_GE(ScriptFramePeak().seconds, kScriptTimeLimitMs / 1000.0);
    EXPECT_LT(ScriptFramePeak().seconds, kHangSeconds);
}

class SlowInstructionTest : public HostileScriptTest {
protected:
    // Plays the colliding lookups, with what runs just before their loop; how many tens of them
    // ran.
    long LookupsBeforeTheStop(const char* beforeTheLoop, bool unpausable = false) {
        lua_register(game->LuaState(), "quit", [](lua_State*) {
            DxRequestQuit();
            return 0;
        });
        EXPECT_TRUE(PlayToTheEnd(CollidingLookups(beforeTheLoop, false, false, unpausable),
                                 "talk/script/scenario/hostile.lua", 100));
        lua_getglobal(game->LuaState(), "n");
        const long done = long(lua_tointeger(game->LuaState(), -1));
        lua_pop(game->LuaState(), 1);
        return done;
    }
};

// Each lookup takes milliseconds and no count event falls inside the loop, yet half the clock
// pauses it within an instruction, each frame, until the stretch's bound of time (two clocks)
// stops it; inside tostring's __tostring, where it cannot pause, the deadline stops it within an
// instruction. The loop never reaches its end (it would take seconds).
TEST_F(SlowInstructionTest, TheDeadlineStopsTheNextInstruction) {
    SetScriptTimeLimit(200);
    ASSERT_TRUE(MakeGame());
    ResetScriptFramePeak();
    EXPECT_LT(LookupsBeforeTheStop(""), kCollidingLoops);
    EXPECT_LT(ScriptFramePeak().seconds, 0.2);
    EXPECT_NE(Stdout().find("the script ran for more than 400 ms without waiting"), std::string::npos)
        << Stdout();
    const size_t before = Stdout().size();
    EXPECT_LT(LookupsBeforeTheStop("", true), kCollidingLoops);
    EXPECT_NE(Stdout().find("the script ran for more than 200 ms without waiting", before), std::string::npos)
        << Stdout();
}

// A quit request made just before the loop stops it as promptly, long before the clock would.
TEST_F(SlowInstructionTest, AQuitRequestStopsTheNextInstruction) {
    ASSERT_TRUE(MakeGame());
    const long done = LookupsBeforeTheStop("quit()");
    EXPECT_NE(Stdout().find("the game is quitting"), std::string::npos) << Stdout();
    EXPECT_LT(done, kCollidingLoops);
}

}  // namespace
}  // namespace talktest
