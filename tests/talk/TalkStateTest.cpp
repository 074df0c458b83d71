// The talk layer's frame: waits, skip, skip-all, choices, auto mode, backlog, reset.
#include "talk/TalkLayerFixture.h"

namespace talktest {
namespace {

class TalkStateTest : public TalkLayerTest {
protected:
    // Counts the recorder's calls whose text begins with prefix; rfind(prefix, 0) == 0 is the
    // starts-with test, so "ShowMessage" counts every shown message whatever its arguments.
    size_t Count(const std::string& prefix) const {
        return std::count_if(layer->recorder->calls.begin(), layer->recorder->calls.end(),
                             [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }
};

TEST_F(TalkStateTest, DecideCompletesTheTextFirstAndResumesOnTheNextPress) {
    Start("local g = g_ADVObject g:messageNoName('あいうえおかきくけこさしすせそ') g:changeBGM(1)");
    Frame();
    // One frame after the start, the long message is still typing, so the first decide has text to
    // complete.
    ASSERT_NE(layer->recorder->GetMessageWait(), 0);
    Frame({kDecide});  // completes the text
    // The decide that completed the text must not resume the script: changeBGM(1) has not run yet.
    EXPECT_TRUE(layer->bgm.empty());
    Frame();
    Frame();
    EXPECT_TRUE(layer->bgm.empty());
    // Two idle frames later the layer is no longer busy, yet the script still waits for a second
    // press.
    EXPECT_FALSE(layer->busy);
    Frame({kDecide});
    // The second decide resumes the script, which runs changeBGM(1) and ends.
    EXPECT_EQ(layer->bgm, std::vector<int32_t>{1});
    EXPECT_TRUE(layer->IsFinished());
}

TEST_F(TalkStateTest, DecideCutsWaitButNotWaitMust) {
    for (const char* call : {"wait", "waitMust"}) {
        SCOPED_TRACE(call);
        layer.reset();
        Start(std::string("local g = g_ADVObject g:") + call + "(100) g:changeBGM(1)");
        int frame = 1;
        while (layer->bgm.empty() && frame < 200) {
            // Decide is pressed on the odd Frame calls (1, 3, …) and nothing on the even ones, so
            // a wait that a decide can cut ends at once.
            Frame(frame % 2 ? std::initializer_list<int>{kDecide} : std::initializer_list<int>{});
            ++frame;
        }
        // For wait, the decide of the first call cuts it and the script resumes on the second,
        // idle call, so frame is 3 when the loop stops. For waitMust, every decide is ignored and
        // changeBGM runs only on call 101, leaving frame at 102.
        EXPECT_EQ(frame, std::string(call) == "wait" ? 3 : 102);
    }
}

TEST_F(TalkStateTest, HeldSkipShowsEachMessageAndGoesOnAtItsRepeats) {
    Start("local g = g_ADVObject for i = 1, 4 do g:messageNoName('あいうえおかきくけこ') end g:changeBGM(1)");
    std::vector<int> shownAt;
    for (int held = 1; held <= 25; ++held) {
        const size_t before = Count("ShowMessage");
        Frame({kCtrl});
        // Start shows the first of the four messages, so three more are expected while Ctrl is
        // held: the first on held frame 10, then one every 5 frames.
        if (Count("ShowMessage") > before) shownAt.push_back(held);
        if (Count("ShowMessage") > before) {
            // A message reached by the held skip still has a wait when it appears; the skip does
            // not complete it at once.
            EXPECT_NE(layer->recorder->GetMessageWait(), 0);
        }
    }
    EXPECT_EQ(shownAt, (std::vector<int>{10, 15, 20}));
    EXPECT_EQ(layer->bgm, std::vector<int32_t>{1});
}

TEST_F(TalkStateTest, StopFastHoldsTheSkipKeyUntilReleased) {
    Start("local g = g_ADVObject g:stopFast() g:messageNoName('あ') g:changeBGM(1)");
    // After stopFast, Ctrl held for 30 frames never advances past the message.
    for (int held = 1; held <= 30; ++held) Frame({kCtrl});
    EXPECT_TRUE(layer->bgm.empty());
    Frame();
    EXPECT_FALSE(layer->stopFastHeld);
    // Once a release frame has cleared stopFastHeld, a single new Ctrl press advances and
    // changeBGM(1) runs.
    Frame({kCtrl});
    EXPECT_EQ(layer->bgm, std::vector<int32_t>{1});
}

TEST_F(TalkStateTest, MenuRunsTheRestOfTheScenarioInOneFrame) {
    Start(
        "local g = g_ADVObject\n"
        "g:changeBGM(1) g:messageNoName('1') g:messageNoName('2') g:changeBGM(2) g:messageNoName('3')\n"
        "g:setSelectMessage({'a', 'b'}) local r = g:getSelectResult() g:clearSelectMessage()\n"
        "g:messageNoName('4') g:changeBGM(3 + r) g:wait(500) g:messageNoName('5') g:changeBGM(7)");
    // Start ran the script only up to the first message, so only the first changeBGM has happened.
    EXPECT_EQ(layer->bgm, std::vector<int32_t>{1});
    Frame({kEscape});
    EXPECT_TRUE(layer->IsFinished());
    // Escape runs the rest in one frame. Of the later changeBGM calls, only the final 7 is
    // recorded; 2 and 3 + r never reach bgm.
    EXPECT_EQ(layer->bgm, (std::vector<int32_t>{1, 7}));
    // No message after the first is shown, and the choice never builds a menu, during the
    // run-through.
    EXPECT_EQ(Count("ShowMessage"), 1u);
    EXPECT_EQ(Count("BuildSelectMenu"), 0u);
    // The run-through clears skipAll once it has ended.
    EXPECT_FALSE(layer->skipAll);
}

TEST_F(TalkStateTest, SkipAllEndsOnErrorsAndOnEndlessYields) {
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"g_ADVObject:messageNoName('1') g_ADVObject:wait(1) error('late')", "late"},
        {"local g = g_ADVObject local wait = g.wait while true do wait(g, 1) end",
         "did not end within 100000 resumes"},
        // Each resume is a stretch of its own, and the frame's budget pays for its resumes: the
        // skip's bound of resumes ends it after some hundred frames.
        {"while true do g_ADVObject:wait(1) end", "did not end within 100000 resumes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Output from earlier cases stays in Stdout, so each case searches only from its own
        // start.
        const size_t before = Stdout().size();
        Start(c.body);
        Frame({kEscape});
        // Escape starts the skip-all; up to 200 idle frames follow, enough for the bound of
        // resumes to stop an endless script.
        for (int frame = 0; frame < 200 && !layer->IsFinished(); ++frame) Frame();
        EXPECT_TRUE(layer->IsFinished());
        EXPECT_FALSE(layer->HasScenario());
        // A busy machine may reach the skip's three seconds before its resumes.
        const bool clock = std::string(c.message).find("resumes") != std::string::npos &&
                           Stdout().find("did not end within 3000 ms of a skip", before) != std::string::npos;
        // Each case must end with its own message in the log: the error text, the resume bound, or
        // the skip's clock.
        EXPECT_TRUE(clock || Stdout().find(c.message, before) != std::string::npos)
            << Stdout().substr(before);
        EXPECT_FALSE(layer->skipAll);
    }
}

TEST_F(TalkStateTest, SelectionCursorMovesAndWraps) {
    ASSERT_TRUE(MakeLayer());
    const struct {
        int32_t start;
        bool forward;
        int32_t count;
        int32_t expected;
    } cases[] = {{-1, false, 3, 2}, {-1, true, 3, 0},  {2, true, 3, 0},   {0, false, 3, 2},
                 {0, true, 1, 0},   {-1, true, 0, -1}, {-1, false, 0, -1}};
    for (const auto& c : cases) {
        layer->cursor = c.start;
        layer->choiceCount = c.count;
        layer->MoveSelectCursor(c.forward);
        EXPECT_EQ(layer->cursor, c.expected) << c.start << " " << c.forward << " " << c.count;
    }
}

TEST_F(TalkStateTest, ChoiceIsMadeWithTheCursorAndDecide) {
    Start(
        "local g = g_ADVObject g:setSelectMessage({'a', 'b', 'c'}) g:changeBGM(g:getSelectResult())\n"
        "g:clearSelectMessage() g:setSelectMessage({}) g:changeBGM(g:getSelectResult())");
    EXPECT_EQ(layer->recorder->choices, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(layer->state, BasicADVLayer::kSelection);
    // No choice is highlighted yet, so decide selects nothing and the script stays in the
    // selection.
    Frame({kDecide});  // nothing highlighted: no effect
    EXPECT_TRUE(layer->bgm.empty());
    Frame({kUpKey});
    Frame();
    Frame({kUpKey});
    // The two Up presses, with an idle frame between them, leave the cursor on choice 1.
    EXPECT_EQ(layer->cursor, 1);
    Frame({kDecide});
    // getSelectResult returns the chosen index, 1, which changeBGM records.
    EXPECT_EQ(layer->bgm, std::vector<int32_t>{1});
    Frame();
    Frame({kDecide});  // the empty selection waits for a decide
    // An empty choice list still needs a decide, and its result is -1.
    EXPECT_EQ(layer->bgm, (std::vector<int32_t>{1, -1}));
    EXPECT_TRUE(layer->IsFinished());
}

TEST_F(TalkStateTest, ActionSixBlocksOnlyAfterTheSceneClock) {
    Start("g_ADVObject:wait(1000)");
    constexpr int kI = 0x17;
    // kI together with Space turns auto mode on.
    Frame({kI, kSpace});
    EXPECT_EQ(layer->setting.autoMode, 1);
    for (int frame = 0; frame < 40; ++frame) Frame();
    // After 40 idle frames the input gate is set.
    EXPECT_TRUE(layer->inputGate);
    Frame({kI, kSpace});
    // With the gate set, the same combination no longer changes auto mode.
    EXPECT_EQ(layer->setting.autoMode, 1);
    Frame();
    Frame({kSpace});
    // Space alone, after an idle frame, turns auto mode off.
    EXPECT_EQ(layer->setting.autoMode, 0);
}

TEST_F(TalkStateTest, ScriptAutoModeSavesAndRestoresTheWaits) {
    Start(
        "local g = g_ADVObject g:setAutoMode(true) g:wait(0) g:setAutoMode(true, 2, 3, 4) g:wait(0)\n"
        "g:setAutoMode(false) g:wait(0)");
    const stMessageSetting game = GameSetting();
    // The first setAutoMode(true), which has no waits, leaves the game's charWait in place while
    // in kScriptAuto.
    EXPECT_EQ(layer->state, BasicADVLayer::kScriptAuto);
    EXPECT_EQ(layer->setting.charWait, game.charWait);
    Frame();
    // setAutoMode(true, 2, 3, 4) sets charWait to 2 and autoWait to 4.
    EXPECT_EQ(layer->setting.charWait, 2);
    EXPECT_EQ(layer->setting.autoWait, 4);
    Frame();
    EXPECT_EQ(layer->state, BasicADVLayer::kNormal);
    EXPECT_EQ(layer->setting.autoMode, 0);
    // The second call saved 2/3/4's predecessors: the game's values come back.
    EXPECT_EQ(layer->setting.charWait, game.charWait);
    EXPECT_EQ(layer->setting.pauseWait, game.pauseWait);
    EXPECT_EQ(layer->setting.autoWait, game.autoWait);
}

TEST_F(TalkStateTest, ImageCacheLoadsEachNameOnceIncludingFailures) {
    // "\\\\" in C++ becomes "\\" in Lua, one backslash at run time. The backslash path and the
    // slash path must reach the loader as the single name img/bg.png.
    Start(
        "local g = g_ADVObject g:createCache('img\\\\bg.png') g:createCache('img/bg.png')\n"
        "g:CreateImage('img/missing.png') g:CreateImage('img/missing.png')");
    // The missing image is tried once: the failed load is cached, so the second CreateImage does
    // not load it again.
    EXPECT_EQ(images->loaded, (std::vector<std::u16string>{u"img/bg.png", u"img/missing.png"}));
    EXPECT_EQ(layer->imageCache.size(), 2u);
}

TEST_F(TalkStateTest, BacklogOpensAndClosesBackToTheSavedState) {
    Start("g_ADVObject:messageNoName('あ')");
    // After 31 idle frames, Up opens the backlog instead of acting on the message.
    for (int frame = 0; frame < 31; ++frame) Frame();
    Frame({kUpKey});
    EXPECT_EQ(layer->state, BasicADVLayer::kBacklog);
    Frame();
    Frame({kUpKey});
    Frame({0xD0});
    Frame({45});
    EXPECT_EQ(layer->state, BasicADVLayer::kNormal);
    const std::vector<std::string> expected = {"OpenBacklog", "DrawBacklog",     "ScrollBacklog 0",
                                               "DrawBacklog", "ScrollBacklog 1", "DrawBacklog",
                                               "CloseBacklog"};
    std::vector<std::string> backlogCalls;
    for (const std::string& call : layer->recorder->calls)
        if (call.find("Backlog") != std::string::npos) backlogCalls.push_back(call);
    // The two scroll calls come from the second Up and the 0xD0 key. Key 45 closes the backlog,
    // returning to kNormal.
    EXPECT_EQ(backlogCalls, expected);
}

TEST_F(TalkStateTest, ResetKeepsTheScriptStateAndTheCache) {
    Start("local g = g_ADVObject g:createCache('a.png') g:active('A', 1) g:waitMust(50)");
    lua_State* state = layer->LuaState();
    layer->setMirror(2, true);
    // Reset comes while waitMust(50) is pending, after a cache entry, a character in slot 1 and a
    // mirror entry.
    layer->Reset();
    // Reset keeps the same Lua state, the waitMust flag and the cache, but clears the slots and
    // the mirror table and finishes the layer.
    EXPECT_EQ(layer->LuaState(), state);
    EXPECT_TRUE(layer->waitMustActive);
    EXPECT_EQ(layer->imageCache.size(), 1u);
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_FALSE(layer->GetSlot(1).has_value());
    EXPECT_TRUE(layer->mirrorTable.empty());
}

}  // namespace
}  // namespace talktest
