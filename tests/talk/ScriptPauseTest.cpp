// Where a stretch of the scenario pauses and where it cannot: what it is charged, and how often the
// budget's hook looks at it, are counted across the frames it spans, and compiles run no finaliser
// at the depth Lua's parser has taken.
#include <string>

#include "talk/BindingPrices.h"
#include "talk/ScriptMemory.h"
#include "talk/TalkLayerFixture.h"

namespace talktest {
namespace {

constexpr int kPatientLimitMs = 60000;

struct stStretchRun {
    int frames = 0;
    uint64_t units = 0;
    uint64_t hookEvents = 0;
    std::string error;
};

class ScriptPauseTest : public TalkLayerTest {
protected:
    void SetUp() override {
        TalkLayerTest::SetUp();
        SetScriptTimeLimit(kPatientLimitMs);
    }
    // Runs chunk as one stretch of a scenario with the given budget, a frame at a time until it
    // ends: the frames it spanned, the units they charged and the hook's firings.
    static stStretchRun RunStretch(const std::string& chunk, uint64_t budget) {
        SetScriptInstructionBudget(budget);
        lua_State* state = NewScriptState();
        stStretchRun run;
        if (!state) {
            run.error = "no state";
            return run;
        }
        lua_State* thread = lua_newthread(state);
        if (luaL_loadstring(thread, chunk.c_str()) != LUA_OK) {
            run.error = lua_tostring(thread, -1);
            CloseScriptState(state);
            return run;
        }
        const uint64_t eventsBefore = ScriptHookEvents();
        bool paused = false;
        int status = LUA_OK;
        do {
            ScriptFrame frame(state);
            status =
                ResumeScriptStretch(thread, paused ? eScriptStretch::kGoesOn : eScriptStretch::kNew, paused);
            run.units += ScriptFrameSpent(state).units - kScriptResumeUnits;
            ++run.frames;
        } while (paused && run.frames < 1000);
        run.hookEvents = ScriptHookEvents() - eventsBefore;
        if (status != LUA_OK) run.error = lua_tostring(thread, -1) ? lua_tostring(thread, -1) : "?";
        CloseScriptState(state);
        return run;
    }
};

// The stretch's share is spent inside a __tostring, where it cannot pause, in each of its frames:
// one that allocates as it goes is looked at by the hook as often, and charged as much, as the same
// work without the allocation (the allocation's own price aside). The hook goes back to its period
// once it has looked; the pause waits for the first count event where it can be made.
TEST_F(ScriptPauseTest, AnAllocationWhereItCannotPauseKeepsTheHooksPeriod) {
    const auto work = [](const char* step) {
        return std::string(
                   "local x = 0\n"
                   "local o = setmetatable({}, {__tostring = function()\n"
                   "  for i = 1, 1000 do ") +
               step +
               " for j = 1, 50 do x = x + j end end return '' end})\n"
               "for k = 1, 35 do tostring(o) end";
    };
    const stStretchRun plain = RunStretch(work(""), kScriptInstructionBudget);
    const stStretchRun allocating = RunStretch(work("local t = {}"), kScriptInstructionBudget);
    ASSERT_EQ(plain.error, "");
    ASSERT_EQ(allocating.error, "");
    EXPECT_GE(plain.frames, 3);
    // The allocation's own price may take a frame more.
    EXPECT_LE(allocating.frames, plain.frames + 1);
    EXPECT_LE(allocating.hookEvents, plain.hookEvents * 3 / 2);
    EXPECT_LE(allocating.units, plain.units * 3 / 2);
    std::fprintf(
        stderr, "spent inside __tostring: plain %llu units, %llu hook events; allocating %llu, %llu\n",
        static_cast<unsigned long long>(plain.units), static_cast<unsigned long long>(plain.hookEvents),
        static_cast<unsigned long long>(allocating.units),
        static_cast<unsigned long long>(allocating.hookEvents));
}

// A stretch paused at every few count events is charged what the same loop is charged in one go:
// the resume loses no count event to the mark Lua leaves where the hook yielded.
TEST_F(ScriptPauseTest, APauseLosesNoCountEvent) {
    const std::string loop = "local x = 0 for i = 1, 600000 do x = x + i end";
    const stStretchRun whole = RunStretch(loop, 10 * kScriptInstructionBudget);
    const stStretchRun paused = RunStretch(loop, 50000);
    ASSERT_EQ(whole.error, "");
    ASSERT_EQ(paused.error, "");
    EXPECT_EQ(whole.frames, 1);
    EXPECT_GE(paused.frames, 20);
    EXPECT_GE(paused.units, whole.units - whole.units / 100);
    EXPECT_LE(paused.units, whole.units + whole.units / 100);
}

// While a load runs, the collector is held: neither the garbage its reader makes (the collector
// would step as the reader allocates) nor an explicit collection inside the reader runs a pending
// finaliser at the parser's depth, here 90 functions deep, where a bound object's finaliser could
// run out of Lua's C levels. They wait for the load's end, and a full collection then gives back
// every dropped object's charge.
TEST_F(ScriptPauseTest, NoFinaliserRunsWhileALoadCompiles) {
    ASSERT_TRUE(MakeLayer());
    lua_State* state = layer->LuaState();
    const size_t charged = ScriptAccount(state)->Charged(eScriptPool::Memory);
    Start(
        "collected = 0\n"
        "local pieces = {}\n"
        "local opening, closing = {}, {}\n"
        "for i = 1, 10 do opening[i], closing[i] = 'return function() ', ' end' end\n"
        "for i = 1, 9 do pieces[i], pieces[10 + i] = table.concat(opening), table.concat(closing) end\n"
        "pieces[10] = 'return 1'\n"
        "local i = 0\n"
        "local f = load(function()\n"
        "  i = i + 1\n"
        "  setmetatable({}, {__gc = function() collected = collected + 1 end})\n"
        "  for k = 1, 4 do local e = DrawEffect(8) end\n"
        "  for k = 1, 300 do local t = {k} end\n"
        "  answers = {collectgarbage('collect'), collectgarbage('step'), collected}\n"
        "  return pieces[i]\n"
        "end)\n"
        "during, afterLoad = answers, collected\n"
        "collectgarbage('collect')\n"
        "after = collected\n"
        "for n = 1, 91 do f = f() end\n"
        "g_ADVObject:changeBGM(f)");
    for (int frame = 1; frame < 10 && !layer->IsFinished(); ++frame) Frame();
    ASSERT_TRUE(layer->IsFinished());
    EXPECT_EQ(layer->bgm, std::vector<int32_t>{1}) << Stdout();
    lua_getglobal(state, "during");
    ASSERT_TRUE(lua_istable(state, -1));
    for (int i = 1; i <= 3; ++i) lua_rawgeti(state, -i, i);
    lua_getglobal(state, "afterLoad");
    lua_getglobal(state, "after");
    EXPECT_EQ(lua_type(state, -5), LUA_TNUMBER);
    EXPECT_EQ(lua_tointeger(state, -5), 0);
    EXPECT_EQ(lua_type(state, -4), LUA_TBOOLEAN);
    EXPECT_FALSE(lua_toboolean(state, -4));
    EXPECT_EQ(lua_tointeger(state, -3), 0);
    EXPECT_EQ(lua_tointeger(state, -2), 0);
    EXPECT_EQ(lua_tointeger(state, -1), 20);
    lua_pop(state, 6);
    CollectScriptGarbage(state);
    EXPECT_EQ(ScriptAccount(state)->Charged(eScriptPool::Memory), charged);
}

// Work that cannot pause and takes a frame past its share is owed, and paid back by the frames
// after it, a budget each, the scene held: a stretch that waits after a compile of 600 KB or a charge
// of three budgets made inside a __tostring reaches its next line that many frames (and the frame
// its paused rest takes) later than the same scene without it.
TEST_F(ScriptPauseTest, WorkPastAFramesShareIsPaidBackByTheFramesAfter) {
    std::string route = "return {\n";
    for (int i = 1; i <= 6000; ++i)
        route += "  {id = " + std::to_string(i) + ", speaker = 'hero', text = 'Route line " +
                 std::to_string(i) + ", said on the hill.'},\n";
    WriteScript("talk/script/route.lua", route + "}\n");
    const struct {
        const char* what;
        const char* work;
    } cases[] = {
        {"nothing", ""},
        {"a compile", "local route = loadfile('talk/script/route.lua')"},
        {"a charge in C where it cannot pause",
         "tostring(setmetatable({}, {__tostring = function()\n"
         "  pcall(table.concat, {}, '', 1, 375000) return ''\n"
         "end}))"},
    };
    ASSERT_TRUE(MakeLayer());
    const uint64_t budget = kScriptInstructionBudget;
    int plainFrames = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        layer->bgm.clear();
        StartFirstFrame(std::string(c.work) + "\ng_ADVObject:wait(1)\ng_ADVObject:changeBGM(5)");
        uint64_t debt = ScriptDebt(layer->LuaState());
        int held = 0;
        for (; debt >= budget / kScriptDebtForgivenFraction; ++held) debt -= std::min(debt, budget);
        int frames = 1;
        for (; frames < 100 && layer->bgm.empty(); ++frames) Frame();
        EXPECT_EQ(layer->bgm, std::vector<int32_t>{5}) << Stdout();
        if (plainFrames == 0) {
            EXPECT_EQ(held, 0);
            plainFrames = frames;
            continue;
        }
        EXPECT_GE(held, 1);
        // Past its share, the stretch pauses after the work and goes on once the debt is paid.
        EXPECT_EQ(frames, plainFrames + held + 1);
        std::fprintf(stderr, "%s: %d frames held\n", c.what, held);
    }
}

}  // namespace
}  // namespace talktest
