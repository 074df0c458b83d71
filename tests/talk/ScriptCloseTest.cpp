// Closing a talk layer's state runs every finaliser still pending, however many the script
// left and however full its memory: the close ends, its log stays short, and nothing is
// written past the state's own memory (the sanitizer trees catch that).
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <string>
#include <vector>

#include "platform/Log.h"
#include "talk/TalkLayerFixture.h"

namespace talktest {
namespace {

int g_finalisersRun = 0;
bool g_capReached = false;

class ScriptCloseTest : public TalkLayerTest {
protected:
    // The scripts below make their many finalisable tables in a frame or two, and the close is to
    // run all their finalisers: a budget and a time limit large enough for that.
    void SetUp() override {
        TalkLayerTest::SetUp();
        SetScriptInstructionBudget(200000000);
        SetScriptTimeLimit(60000);
    }
    // Runs body as a scenario, where ran() counts its calls and full() notes that the memory cap
    // was reached, then closes the layer; the errors logged meanwhile.
    std::vector<std::string> CloseAfter(const std::string& body) {
        std::vector<std::string> errors;
        if (!MakeLayer()) {
            ADD_FAILURE() << "the layer could not be set up";
            return errors;
        }
        g_finalisersRun = 0;
        lua_register(layer->LuaState(), "ran", [](lua_State*) {
            ++g_finalisersRun;
            return 0;
        });
        lua_register(layer->LuaState(), "full", [](lua_State*) {
            g_capReached = true;
            return 0;
        });
        SetLogSink([&errors](eLogLevel level, const std::string& text) {
            if (level == eLogLevel::Error) errors.push_back(text);
        });
        Start(body);
        for (int frame = 0; frame < 10 && !layer->IsFinished(); ++frame) Frame();
        EXPECT_TRUE(layer->IsFinished());
        layer.reset();
        SetLogSink(nullptr);
        return errors;
    }
};

TEST_F(ScriptCloseTest, ManyFinalisersAllRunAtTheClose) {
    const std::vector<std::string> errors = CloseAfter(
        "g_keep = {} local mt = {__gc = function() ran() end}\n"
        "for i = 1, 100000 do g_keep[i] = setmetatable({}, mt) end");
    EXPECT_EQ(g_finalisersRun, 100000);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Each failure is caught where it happens: a few are logged, the rest counted.
TEST_F(ScriptCloseTest, ManyFailingFinalisersAreCountedNotPiledUp) {
    const std::vector<std::string> errors = CloseAfter(
        "g_keep = {} local mt = {__gc = function() error('gone') end}\n"
        "for i = 1, 100000 do g_keep[i] = setmetatable({}, mt) end");
    ASSERT_EQ(errors.size(), 9u);
    EXPECT_NE(errors.front().find("gone"), std::string::npos) << errors.front();
    EXPECT_EQ(errors.back(), "talk: 100000 script finalisers failed in all");
}

// The script fills its memory to the cap with a chain of finalisable tables and a few bound
// objects, then the state closes with no room to spare: the finalisers run (those that need
// memory fail, and each refusal is charged a full collection, so they end the close's budget),
// and every bound object is still destroyed (the sanitizer trees would report a leak).
TEST_F(ScriptCloseTest, AStateAtItsMemoryCapCloses) {
    const struct {
        const char* finaliser;
        int leastRun;
    } cases[] = {
        {"function() ran() end", 100000},
        {"function() ran() error('gone') end", 100000},
        {"function(t) ran() g_saved = {t, g_saved} end", 10000},
    };
    for (const auto& c : cases) {
        const char* finaliser = c.finaliser;
        SCOPED_TRACE(finaliser);
        g_capReached = false;
        const std::vector<std::string> errors =
            CloseAfter(std::string("local mt = {__gc = ") + finaliser +
                       "}\n"
                       "local function fill()\n"
                       "  for i = 1, 1000 do\n"
                       "    g_keep = setmetatable({g_keep, 2, 3, 4, 5, 6, 7, 8}, mt)\n"
                       "    if i % 500 == 0 then g_keep = {g_keep, CADVPoint(1, 2)} end\n"
                       "  end\n"
                       "end\n"
                       "while pcall(fill) do end\n"
                       "full()");
        EXPECT_TRUE(g_capReached);
        EXPECT_GT(g_finalisersRun, c.leastRun);
        EXPECT_LE(errors.size(), 9u);
    }
}

// Finalisers that run while the state closes cannot call into the game: what they made there
// would never be destroyed (the collector frees what is made during the close without running
// its finalisers). Each such call fails, and is counted with the other failures.
TEST_F(ScriptCloseTest, FinalisersAtTheCloseMakeNothingInTheGame) {
    const std::vector<std::string> errors = CloseAfter(
        "g_keep = {}\n"
        "local calls = {function() return DrawEffect(64) end, function() return CADVPoint(1, 2) end,\n"
        "  function() g_ADVObject:changeBGM(1) end}\n"
        "for i = 1, 9 do\n"
        "  g_keep[i] = setmetatable({}, {__gc = function() ran() g_made = calls[i % 3 + 1]() end})\n"
        "end");
    EXPECT_EQ(g_finalisersRun, 9);
    ASSERT_EQ(errors.size(), 9u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_NE(errors[i].find("the talk is closing"), std::string::npos) << errors[i];
    EXPECT_EQ(errors.back(), "talk: 9 script finalisers failed in all");
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

// A finaliser can run a full collection, which runs other finalisers inside it; one that does so
// for ever (each making the next) is cut off after a few levels, with one line in the log.
TEST_F(ScriptCloseTest, FinalisersInsideFinalisersAreBounded) {
    const std::vector<std::string> errors = CloseAfter(
        "local inner = {__gc = function() ran() end}\n"
        "setmetatable({}, {__gc = function()\n"
        "  ran()\n"
        "  for i = 1, 10 do setmetatable({}, inner) end\n"
        "  collectgarbage()\n"
        "end})\n"
        "collectgarbage() collectgarbage()\n"
        "local chain chain = {__gc = function() ran() setmetatable({}, chain) collectgarbage() end}\n"
        "setmetatable({}, chain) collectgarbage()\n"
        "g_keep = setmetatable({}, inner)");
    EXPECT_EQ(g_finalisersRun, 11 + 8 + 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("nested too deep"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace talktest
