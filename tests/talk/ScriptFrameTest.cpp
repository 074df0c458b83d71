// One budget per host frame: every entry into Lua the host makes while a frame is open (resumes,
// finalisers between them, the error report) shares it, and what one entry spent is gone for
// the next. Around the entries: the report's raised limits stay the report's, and nothing a
// nested entry builds is charged to the call it interrupted.
#include <string>
#include <vector>

#include "platform/Log.h"
#include "talk/ScriptMemory.h"
#include "talk/TalkLayerFixture.h"

namespace talktest {
namespace {

constexpr int kPatientLimitMs = 60000;

int g_finalisersRun = 0;
std::vector<ScriptMemoryAccount*> g_payers;

// Runs the chunk text (context) in the entry RunScriptProtected makes.
void RunChunk(lua_State* state, void* context) {
    if (luaL_loadstring(state, static_cast<const char*>(context)) != LUA_OK) lua_error(state);
    lua_call(state, 0, 0);
}

class ScriptFrameTest : public TalkLayerTest {
protected:
    void SetUp() override {
        TalkLayerTest::SetUp();
        SetScriptTimeLimit(kPatientLimitMs);
        SetLogSink([this](eLogLevel level, const std::string& text) {
            if (level == eLogLevel::Error) errors.push_back(text);
        });
    }
    void TearDown() override {
        if (state) CloseScriptState(state);
        SetLogSink(nullptr);
        TalkLayerTest::TearDown();
    }
    // A bare state where ran() counts finalisers and payer() notes who pays for effects.
    void MakeState() {
        state = NewScriptState();
        ASSERT_NE(state, nullptr);
        g_payers.clear();
        RegisterCallCounter(state, "ran", &g_finalisersRun);
        lua_register(state, "payer", [](lua_State*) {
            g_payers.push_back(EffectPayer());
            return 0;
        });
    }
    bool Run(const char* chunk) {
        const int top = lua_gettop(state);
        const bool ok = RunScriptProtected(state, RunChunk, const_cast<char*>(chunk));
        lua_settop(state, top);
        return ok;
    }
    lua_State* state = nullptr;
    std::vector<std::string> errors;
};

// 1.5 million instructions twice: each alone fits a budget, two in one frame do not. Outside a
// frame each entry has a budget of its own.
TEST_F(ScriptFrameTest, EntriesInOneFrameShareItsBudget) {
    const char* spend = "for i = 1, 1500000 do end";
    ASSERT_NO_FATAL_FAILURE(MakeState());
    EXPECT_TRUE(Run(spend));
    EXPECT_TRUE(Run(spend));
    {
        ScriptFrame frame(state);
        EXPECT_TRUE(Run(spend));
        ResetScriptFramePeak();
        EXPECT_FALSE(Run(spend));
        // Spent: the next entry fails at its first instruction, charging nothing more.
        EXPECT_FALSE(Run("ran()"));
        EXPECT_EQ(g_finalisersRun, 0);
        EXPECT_GE(ScriptFramePeak().units, kScriptInstructionBudget);
        EXPECT_LT(ScriptFramePeak().units, kScriptInstructionBudget + 10000);
    }
    ScriptFrame next(state);
    EXPECT_TRUE(Run(spend));
}

// A frame opened inside another is part of it: the entries after the inner one still share the
// outer frame's budget. Closing a state ends the frames open on it (they no longer refer to it),
// and gives the caller its effect payer back.
TEST_F(ScriptFrameTest, FramesNestAndEndWithTheirState) {
    ASSERT_NO_FATAL_FAILURE(MakeState());
    {
        ScriptFrame outer(state);
        EXPECT_TRUE(Run("for i = 1, 1500000 do end"));
        { ScriptFrame inner(state); }
        EXPECT_FALSE(Run("for i = 1, 1500000 do end"));
    }
    ScriptMemoryAccount payer(1 << 20, 0);
    {
        ScriptEffectPayer paying(&payer);
        ScriptFrame open(state);
        CloseScriptState(state);
        state = nullptr;
        EXPECT_EQ(EffectPayer(), &payer);
    }
    EXPECT_EQ(EffectPayer(), nullptr);
}

// A finaliser the collector runs between two entries of a spent frame fails at once (counted);
// in the next frame one runs.
TEST_F(ScriptFrameTest, AFinaliserBetweenEntriesDrawsOnTheFramesBudget) {
    ASSERT_NO_FATAL_FAILURE(MakeState());
    {
        ScriptFrame frame(state);
        EXPECT_FALSE(Run("setmetatable({}, {__gc = function() ran() end}) while true do end"));
        lua_gc(state, LUA_GCCOLLECT, 0);
        EXPECT_EQ(g_finalisersRun, 0);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("a script finaliser failed: the script ran 2 million instructions"),
                  std::string::npos)
            << errors[0];
    }
    ScriptFrame next(state);
    EXPECT_TRUE(Run("setmetatable({}, {__gc = function() ran() end})"));
    lua_gc(state, LUA_GCCOLLECT, 0);
    EXPECT_EQ(g_finalisersRun, 1);
}

// The report's allocations drive the collector, which runs the finalisers of tables dropped
// before it: each tries to build a string twice the cap, and none may (the report's own text
// may be longer; a finaliser's never).
TEST_F(ScriptFrameTest, AFinaliserUnderTheReportKeepsTheUsualLimits) {
    SetScriptInstructionBudget(uint64_t(1) << 40);
    ASSERT_NO_FATAL_FAILURE(MakeState());
    ScriptFrame frame(state);
    ASSERT_TRUE(
        Run("built = 0 collectgarbage()\n"
            "for i = 1, 50 do\n"
            "  setmetatable({}, {__gc = function()\n"
            "    ran() local s = 'x' for i = 1, 17 do s = s .. s end built = built + 1\n"
            "  end})\n"
            "end"));
    ASSERT_EQ(g_finalisersRun, 0);
    lua_pushstring(state, std::string(16 * 1024, 'm').c_str());
    for (int report = 0; report < 1000 && g_finalisersRun == 0; ++report) {
        lua_pushvalue(state, -1);
        ReportScriptError(state);
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    ASSERT_GT(g_finalisersRun, 0);
    lua_getglobal(state, "built");
    EXPECT_EQ(lua_tointeger(state, -1), 0);
    lua_pop(state, 1);
}

// 2,000 finalisers that spin (made over the frames their set-up takes), dropped just before the
// scenario fails: the first spends what the frame has left, every other one fails at its first
// instruction (counted), all in that frame, and the next scenario plays.
TEST_F(ScriptFrameTest, DroppedSpinningFinalisersEndInTheirFrame) {
    ASSERT_TRUE(MakeLayer());
    RegisterCallCounter(layer->LuaState(), "ran", &g_finalisersRun);
    Start(
        "local keep = {}\n"
        "for i = 1, 2000 do keep[i] = setmetatable({}, {__gc = function() ran() while true do end end}) end\n"
        "g_ADVObject:wait(1)\n"
        "keep = nil error('dropped')");
    for (int frame = 0; frame < 10 && !layer->IsFinished(); ++frame) {
        ResetScriptFramePeak();
        Frame();
    }
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(g_finalisersRun, 1);
    EXPECT_NE(Stdout().find("dropped"), std::string::npos);
    EXPECT_LE(ScriptFramePeak().units, kScriptInstructionBudget + 25000);
    Start("g_ADVObject:changeBGM(7)");
    EXPECT_EQ(layer->bgm, std::vector<int32_t>{7});
    layer.reset();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "talk: 2000 script finalisers failed in all");
}

// A collection started while a call's effects are being paid for (a class built, an effect
// grown) runs finalisers with no payer: what they make is not that call's. The payer is back
// when the entry leaves.
TEST_F(ScriptFrameTest, NestedEntriesRunWithNoEffectPayer) {
    ASSERT_NO_FATAL_FAILURE(MakeState());
    ASSERT_TRUE(Run("setmetatable({}, {__gc = function() payer() end})"));
    {
        ScriptEffectPayer paying(ScriptAccount(state));
        lua_gc(state, LUA_GCCOLLECT, 0);
        EXPECT_TRUE(Run("payer()"));
        EXPECT_EQ(EffectPayer(), ScriptAccount(state));
    }
    EXPECT_EQ(g_payers, (std::vector<ScriptMemoryAccount*>{nullptr, nullptr}));
}

// A scene of 2,000 lines (messages, faces, waits) skipped in one press ends within two frames of
// it: the calls that return without acting while skipping cost what any call into C does and what a
// skipped call was measured to cost on top (at full cost the scene would take twenty frames'
// budgets), and each of its 1,500 resumes (every message and wait yields) what the host's work
// around it costs. Each line costs about 450 units: the method's lookup through the object's
// guarded __index is two calls into C, and the skipped call one, with 150 more.
TEST_F(ScriptFrameTest, SkippingALongSceneEndsInOnePress) {
    WriteRaw("chara/a/setting.xml",
             "\xEF\xBB\xBF<talk><image name=\"b1\" ext=\"png\" width=\"200\" height=\"400\" "
             "center_x=\"100\" side_face_num=\"2\" face_num=\"4\" face_x=\"50\" face_y=\"40\" "
             "face_width=\"60\" face_height=\"70\"/></talk>");
    std::string scene = "local g = g_ADVObject\ng:regChara('A', 'chara/a', 'Ann')\n";
    for (int line = 0; line < 2000; ++line) {
        switch (line % 4) {
            case 0:
                scene += "g:active('A', 1, " + std::to_string(line % 3) + ")\n";
                break;
            case 1:
                scene += "g:message('A', 'line " + std::to_string(line) + "', 1)\n";
                break;
            case 2:
                scene += "g:messageNoName('line " + std::to_string(line) + "')\n";
                break;
            default:
                scene += "g:wait(30)\n";
                break;
        }
    }
    scene += "g:changeBGM(9)\n";
    Start(scene);
    ASSERT_FALSE(layer->IsFinished());
    // The scene's compile, past the first frame's share in the sanitizer build, is paid back first.
    for (int frame = 0; frame < 20 && ScriptDebt(layer->LuaState()) > 0; ++frame) Frame();
    ResetScriptFramePeak();
    Frame({kEscape});
    if (!layer->IsFinished()) Frame();
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(Stdout().find("ERROR:"), std::string::npos) << Stdout();
    EXPECT_EQ(layer->bgm, std::vector<int32_t>{9});
    const uint64_t units = layer->SkipProgress().units;
    EXPECT_LT(units, kScriptInstructionBudget + kScriptInstructionBudget / 2);
    RecordProperty("units", std::to_string(units));
    std::fprintf(stderr, "skipping 2,000 lines: %llu units\n", static_cast<unsigned long long>(units));
}

}  // namespace
}  // namespace talktest
