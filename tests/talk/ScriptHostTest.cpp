// The script host: file conventions, the sandbox, error reports and the scenario's end.
#include <string>
#include <vector>

#include "talk/TalkLayerFixture.h"

namespace talktest {
namespace {

// Adds one check to the talk layer fixture: tests collect their rows in the script's global table
// results, and once the scene has ended the rows are compared here in order.
class ScriptHostTest : public TalkLayerTest {
protected:
    // The script's global table "results" holds expected, row by row.
    void ExpectResults(const std::vector<std::string>& expected) {
        // The layer's own state still holds the scenario's globals after the scene ends, so
        // results can be read straight from it; rows the table has beyond expected.size() are not
        // checked.
        lua_State* state = layer->LuaState();
        lua_getglobal(state, "results");
        // When the scene failed before building results, the streamed Stdout shows the script's
        // error report beside the failure.
        ASSERT_TRUE(lua_istable(state, -1)) << Stdout();
        for (size_t i = 0; i < expected.size(); ++i) {
            // Lua arrays start at 1, so expected row i is read from index i + 1; the pop below
            // puts the table back at -1 for the next index.
            lua_rawgeti(state, -1, int(i) + 1);
            const char* got = lua_tostring(state, -1);
            // lua_tostring gives a null pointer for nil, tables and other values that are neither
            // strings nor numbers; printing "(none)" instead lets a missing row show up as a
            // readable mismatch.
            EXPECT_EQ(got ? got : "(none)", expected[i]) << "row " << i + 1;
            lua_pop(state, 1);
        }
        lua_pop(state, 1);
    }
};

// With a .bin beside the requested .lua, the layer runs the .bin: the .lua text would fail the
// byte-order-mark check, yet the scene sets BGM 2 and prints nothing, even though the .bin has no
// mark either.
TEST_F(ScriptHostTest, BinSiblingIsReadInsteadOfTheLuaFile) {
    ASSERT_TRUE(MakeLayer());
    WriteRaw("talk/script/scenario/talk_02.bin", "g_ADVObject:changeBGM(2)");
    WriteRaw("talk/script/scenario/talk_02.lua", "this is not lua and has no mark");
    layer->SetScriptPath("talk/script/scenario/talk_02.lua");
    Frame();
    Settle();
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(layer->bgm, std::vector<int32_t>{2});
    EXPECT_EQ(Stdout(), "");
}

TEST_F(ScriptHostTest, LoadFailuresEndTheScenarioWithTheirMessage) {
    ASSERT_TRUE(MakeLayer());
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"no byte-order mark", "g_ADVObject:changeBGM(1)",
         "Error: talk/script/scenario/x.lua is not UTF-8(BOM)\n"},
        {"two bytes", "\xEF\xBB", "Error: talk/script/scenario/x.lua is not UTF-8(BOM)\n"},
        {"syntax error", "\xEF\xBB\xBFlocal = 3", "talk/script/scenario/x.lua:1:"},
        {"5.3 integer division", "\xEF\xBB\xBF\nlocal a = 7 // 2", "talk/script/scenario/x.lua:2:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRaw("talk/script/scenario/x.lua", c.bytes);
        const size_t before = Stdout().size();
        layer->SetScriptPath("talk/script/scenario/x.lua");
        EXPECT_FALSE(layer->IsFinished());
        Frame();
        EXPECT_TRUE(layer->IsFinished());
        EXPECT_FALSE(layer->HasScenario());
        // rfind(message, 0) is 0 only when the output written since this case began starts with
        // the message, so the report must come first and be the only thing written.
        EXPECT_EQ(Stdout().substr(before).rfind(c.message, 0), 0u) << Stdout().substr(before);
        EXPECT_TRUE(layer->bgm.empty());
    }
    // A path with no file at all ends the scenario the same way, with the loader's fopen failure
    // text.
    const size_t before = Stdout().size();
    layer->SetScriptPath("talk/script/scenario/none.lua");
    Frame();
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(Stdout().substr(before),
              "Error: cannot fopen talk/script/scenario/none.lua: No such file or directory\n");
}

// A separate plain state compiles the same call and dumps its bytecode into the .bin sibling. The
// layer must refuse that file with Lua's binary-chunk error instead of running it, so the BGM list
// stays empty.
TEST_F(ScriptHostTest, PrecompiledChunksAreRefused) {
    ASSERT_TRUE(MakeLayer());
    lua_State* scratch = luaL_newstate();
    ASSERT_EQ(luaL_loadstring(scratch, "g_ADVObject:changeBGM(9)"), LUA_OK);
    std::string bytecode;
    lua_dump(
        scratch,
        [](lua_State*, const void* p, size_t size, void* ud) {
            // The writer appends each piece lua_dump hands it. Returning 0 tells lua_dump to go
            // on.
            static_cast<std::string*>(ud)->append(static_cast<const char*>(p), size);
            return 0;
        },
        &bytecode);
    // The bytes are already copied into bytecode, so the scratch state can be closed before the
    // file is written.
    lua_close(scratch);
    WriteRaw("talk/script/scenario/pre.bin", bytecode);
    layer->SetScriptPath("talk/script/scenario/pre.lua");
    Frame();
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_TRUE(layer->bgm.empty());
    EXPECT_NE(Stdout().find("attempt to load a binary chunk"), std::string::npos) << Stdout();

    // The base library's loaders are text-only too.
    Start(
        "local f, e = load('\\27Lua') g_ADVObject:changeBGM(f == nil and 1 or 0)\n"
        "local g = loadstring('return 4') g_ADVObject:changeBGM(g())");
    // load of a string that begins with the escape byte gives nil, recorded as 1. loadstring still
    // compiles text, and its chunk returns 4.
    EXPECT_EQ(layer->bgm, (std::vector<int32_t>{1, 4}));
}

// load compiles strings and readers' pieces a slice at a time: what it gives back is Lua 5.2.4's
// own (each row's expected text was printed by the installed Lua), across slices too.
TEST_F(ScriptHostTest, LoadGivesWhatLuaGives) {
    // long is 4096 bytes after twelve doublings of 'x'. The reader function hands over the four
    // parts in turn and then nil, which builds an 8192-character string. The last syntax error
    // shows that Lua cuts a long chunk name down to its first characters followed by "...".
    Start(
        "local long = 'x' for i = 1, 12 do long = long .. long end\n"
        "local parts, i = {'return \"', long, long, '\"'}, 0\n"
        "results = {\n"
        "  tostring(load('return 1 + 2')()),\n"
        "  tostring(#load(\"return '\" .. long .. \"'\")()),\n"
        "  select(2, load('x = = 1')),\n"
        "  select(2, pcall(load('error(\"e\")', '=name'))),\n"
        "  tostring(load('return y', nil, 't', {y = 5})()),\n"
        "  select(2, pcall(load('return y', 'c', 't', nil))),\n"
        "  select(2, load(12)),\n"
        "  select(2, load('\\27Lua', 'bin', 't')),\n"
        "  tostring(#load(function() i = i + 1 return parts[i] end)()),\n"
        "  type(load('')),\n"
        "  select(2, load(long .. ' = = 1')),\n"
        "  tostring(loadstring('return ...')(6)),\n"
        "}");
    // The compiles, charged their time, may take the first frame past its share on a loaded
    // machine: the scene goes on in the next frames.
    for (int frame = 0; frame < 40 && !layer->IsFinished(); ++frame) Frame();
    // Forty frames bound the wait, so a scene that never ends fails here instead of hanging the
    // run.
    EXPECT_TRUE(layer->IsFinished());
    const std::vector<std::string> expected = {
        "3",
        "4096",
        "[string \"x = = 1\"]:1: unexpected symbol near '='",
        "name:1: e",
        "5",
        "[string \"c\"]:1: attempt to index upvalue '_ENV' (a nil value)",
        "[string \"12\"]:1: unexpected symbol near '12'",
        "attempt to load a binary chunk (mode is 't')",
        "8192",
        "function",
        "[string \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\"]:1: unexpected symbol near '='",
        "6",
    };
    ExpectResults(expected);
}

// A chunk that never yields runs to its end in the frame that starts it: the sum 1 + … + 100 =
// 5050 reaches changeBGM before that frame returns.
TEST_F(ScriptHostTest, ScenarioWithoutYieldsFinishesInItsFirstFrame) {
    StartFirstFrame("local x = 0 for i = 1, 100 do x = x + i end g_ADVObject:changeBGM(x)");
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(layer->bgm, std::vector<int32_t>{5050});
}

// part.lua returns 7 both through loadfile and through dofile. A missing file gives nil plus the
// host loader's fopen text, so 1 is recorded. select('#', pcall(loadfile)) records how many values
// a call with no name gives back, which is expected to be two.
TEST_F(ScriptHostTest, LoadfileAndDofileGoThroughTheHostLoader) {
    WriteScript("talk/script/part.lua", "return 7");
    Start(
        "local f = loadfile('talk/script/part.lua') g_ADVObject:changeBGM(f())\n"
        "local g, e = loadfile('talk/script/missing.lua')\n"
        "if g == nil and e == 'Error: cannot fopen talk/script/missing.lua: No such file or directory' then\n"
        "  g_ADVObject:changeBGM(1) end\n"
        "g_ADVObject:changeBGM(dofile('talk/script/part.lua'))\n"
        "g_ADVObject:changeBGM(select('#', pcall(loadfile)))\n");
    EXPECT_EQ(layer->bgm, (std::vector<int32_t>{7, 1, 7, 2}));
}

// A part of a scene that waits, run through pcall, xpcall or dofile, waits there and gives its
// results afterwards, as in Lua's own functions; so does an error raised after the wait.
TEST_F(ScriptHostTest, PcallXpcallAndDofileWaitWithTheirResultsIntact) {
    WriteScript("talk/script/part_wait.lua", "g_ADVObject:wait(1) return 5, 6");
    // Each helper waits one frame before it returns or raises, so every row is filled only after a
    // resume. The handler prefixes the message, and error('late', 0) adds no position, so the rows
    // read exactly 'late' and 'handled: late'.
    Start(
        "results = {}\n"
        "local function part(a, b) g_ADVObject:wait(1) return a + b, 'done' end\n"
        "local function late() g_ADVObject:wait(1) error('late', 0) end\n"
        "local function handler(m) return 'handled: ' .. m end\n"
        "local ok, x, y = pcall(part, 1, 2) results[#results + 1] = tostring(ok) .. ' ' .. x .. ' ' .. y\n"
        "ok, x, y = xpcall(part, handler, 3, 4) results[#results + 1] = tostring(ok) .. ' ' .. x .. ' ' .. "
        "y\n"
        "x, y = dofile('talk/script/part_wait.lua') results[#results + 1] = x .. ' ' .. y\n"
        "ok, x = pcall(late) results[#results + 1] = tostring(ok) .. ' ' .. x\n"
        "ok, x = xpcall(late, handler) results[#results + 1] = tostring(ok) .. ' ' .. x\n"
        "g_ADVObject:changeBGM(1)");
    for (int frame = 0; frame < 40 && !layer->IsFinished(); ++frame) Frame();
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(layer->bgm, std::vector<int32_t>{1}) << Stdout();
    const std::vector<std::string> expected = {"true 3 done", "true 7 done", "5 6", "false late",
                                               "false handled: late"};
    ExpectResults(expected);
}

// Finding any listed global records a 0, and only math, table and _G together record 1. The
// expected single-element list therefore checks both that the listed libraries are closed and that
// the kept ones are open.
TEST_F(ScriptHostTest, OnlyTheDesignedLibrariesAreOpen) {
    Start(
        "for _, name in ipairs({'string', 'io', 'os', 'coroutine', 'debug', 'package', 'require', 'utf8'}) "
        "do\n"
        "  if _G[name] ~= nil then g_ADVObject:changeBGM(0) end end\n"
        "if math and table and _G then g_ADVObject:changeBGM(1) end");
    EXPECT_EQ(layer->bgm, std::vector<int32_t>{1});
}

// Absolute paths, parent-relative paths with either separator, a drive letter and a name with an
// embedded NUL must each make loadfile give nil, recorded five times as 1. The image and character
// calls load nothing. All of this produces warnings and no errors: eight for the five paths and
// three calls.
TEST_F(ScriptHostTest, RefusedPathsNeverReachTheFileLayer) {
    ASSERT_TRUE(MakeLayer());
    std::vector<std::string> warnings, logged;
    // The previous sink is put back before the checks, because this one captures the two local
    // vectors by reference.
    auto previous = SetLogSink([&](eLogLevel level, const std::string& text) {
        if (level == eLogLevel::Warning) warnings.push_back(text);
        if (level == eLogLevel::Error) logged.push_back(text);
    });
    Start(
        "for _, p in ipairs({'/etc/passwd', '../x.lua', 'talk\\\\..\\\\x.lua', 'C:\\\\x.lua', 'a\\0b.lua'}) "
        "do\n"
        "  local f, e = loadfile(p) if f == nil then g_ADVObject:changeBGM(1) end end\n"
        "g_ADVObject:createCache('../img.png') g_ADVObject:CreateImage('/abs.png')\n"
        "g_ADVObject:regChara('A', '../chara', 'A')");
    for (int frame = 0; frame < 10 && !layer->IsFinished(); ++frame) Frame();
    SetLogSink(previous);
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_TRUE(logged.empty()) << logged.front();
    EXPECT_EQ(layer->bgm, std::vector<int32_t>(5, 1));
    EXPECT_TRUE(images->loaded.empty());
    EXPECT_EQ(warnings.size(), 8u);
}

TEST_F(ScriptHostTest, RuntimeErrorEndsTheScenarioWithABacktrace) {
    Start("\n\nfunction f()\n  local x = 1\n  error('boom')\n\n\n\nend\nf()\n");
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_FALSE(layer->HasScenario());
    const std::string out = Stdout();
    EXPECT_EQ(out.rfind("ERROR: talk/script/scenario/test.lua:5: boom\n\nBacktrace:\n", 0), 0u) << out;
    EXPECT_NE(out.find("<global> \"f\" (called at line 5 in function block between line 3..9 of "
                       "talk/script/scenario/test.lua)\n"),
              std::string::npos)
        << out;
}

// lib.lua is written before MakeLayer, so f comes from the library loaded during set-up. A direct
// pcall must fail first. Then a fresh thread calls f(), and its failed resume is passed to
// ScriptErrorHandler, whose backtrace must place f in lib.lua.
TEST_F(ScriptHostTest, BacktraceLineOfAGlobalFunctionInTheLibrary) {
    WriteScript("talk/script/lib.lua", "\n\nfunction f()\n  local x = 1\n  error('stop')\n\n\n\nend\n");
    ASSERT_TRUE(MakeLayer());
    lua_State* state = layer->LuaState();
    lua_getglobal(state, "f");
    ASSERT_NE(lua_pcall(state, 0, 0, 0), LUA_OK);
    lua_State* thread = lua_newthread(state);
    ASSERT_EQ(luaL_loadstring(thread, "f()"), LUA_OK);
    ASSERT_EQ(lua_resume(thread, nullptr, 0), LUA_ERRRUN);
    ScriptErrorHandler(thread);
    const std::string out = Stdout();
    EXPECT_NE(out.find("\n#1 <global> \"f\" (called at line 5 in function block between line 3..9 of "
                       "talk/script/lib.lua)\n"),
              std::string::npos)
        << out;
    // The two pops drop the first pcall's error message and the thread that lua_newthread pushed.
    lua_pop(state, 2);
}

TEST_F(ScriptHostTest, EndlessLoopAndAllocationBombEndTheScenario) {
    // The budget and the memory cap end these: a slow machine must not stop them by the clock. A
    // stretch that never waits pauses each frame and ends by its bound, here of eight budgets.
    SetScriptTimeLimit(60000);
    SetScriptStretchBudgets(8);
    const struct {
        const char* what;
        const char* body;
        const char* message;
    } cases[] = {
        {"endless loop", "while true do end", "instructions without waiting"},
        // A budget pays for about 3 MiB, marking included: the bomb grows a little every frame.
        {"allocation bomb",
         "local t = {} for i = 1, 1e9 do t[i] = {} for j = 1, 2e5 do t[i][j] = j end g_ADVObject:wait(1) end",
         "not enough memory"},
    };
    // Both cases share one layer. Each scene must end within 120 frames with its message, and a
    // new scene started right after must still set its BGM.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = Stdout().size();
        Start(c.body);
        for (int frame = 0; frame < 120 && !layer->IsFinished(); ++frame) Frame();
        EXPECT_TRUE(layer->IsFinished());
        EXPECT_FALSE(layer->HasScenario());
        EXPECT_NE(Stdout().find(c.message, before), std::string::npos) << Stdout().substr(before);
        // The layer stays usable.
        Start("g_ADVObject:changeBGM(3)");
        ASSERT_FALSE(layer->bgm.empty());
        EXPECT_EQ(layer->bgm.back(), 3);
    }
}

// A message whose markup does not parse ends the scenario with a report that names the
// script and what was wrong where.
TEST_F(ScriptHostTest, MarkupErrorNamesTheScriptAndTheFault) {
    // The tume tag is closed by rb, so the markup does not parse. The report must name the script
    // and the fault, and it must not contain the text c-string.
    Start("g_ADVObject:messageNoName('<tume>text</rb>')");
    EXPECT_TRUE(layer->IsFinished());
    const std::string out = Stdout();
    EXPECT_NE(
        out.find("ERROR: talk/script/scenario/test.lua: markup error: closing name differs from the opening "
                 "name at byte"),
        std::string::npos)
        << out;
    EXPECT_EQ(out.find("c-string"), std::string::npos) << out;
}

// When regData.lua raises during set-up, MakeLayer fails and the layer is left without a Lua
// state. Pointed at a scene anyway, that layer must still reach its end in a single frame.
TEST_F(ScriptHostTest, FailedSetUpLeavesNoStateAndScenesStillEnd) {
    WriteScript("talk/script/regData.lua", "error('bad data')");
    EXPECT_FALSE(MakeLayer());
    EXPECT_EQ(layer->LuaState(), nullptr);
    EXPECT_NE(Stdout().find("ERROR: talk/script/regData.lua:1: bad data"), std::string::npos) << Stdout();
    WriteScript("talk/script/scenario/test.lua", "");
    layer->SetScriptPath("talk/script/scenario/test.lua");
    EXPECT_FALSE(layer->IsFinished());
    Frame();
    EXPECT_TRUE(layer->IsFinished());
}

// Without lib.lua the set-up fails, and its report puts ERROR: in front of the loader's own
// "Error: cannot fopen" text.
TEST_F(ScriptHostTest, MissingLibraryFailsTheSetUp) {
    std::filesystem::remove(TempDir() / "talk/script/lib.lua");
    EXPECT_FALSE(MakeLayer());
    EXPECT_NE(Stdout().find("ERROR: Error: cannot fopen talk/script/lib.lua: No such file or directory"),
              std::string::npos)
        << Stdout();
}

}  // namespace
}  // namespace talktest
