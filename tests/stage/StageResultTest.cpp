// The run's result: the decide window, the order of the save and ranking calls, the share
// post, the rank title and the way to the title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ResultRanking.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/Wipe.h"
#include "engine/input/Input.h"
#include "stage/BehaviourFixture.h"
#include "stage/StageCallouts.h"
#include "stage/StageStates.h"
#include "stage/StageStatus.h"

namespace stagetest {
namespace {

std::vector<std::string> g_calls;
int g_shareCalls = 0;
// The counter is raised before the comparison, so the first call is 1 and a value of 0 never
// matches.
int g_postOnCall = 0;  // the share post succeeds on this call (0: never)

class StageResultTest : public StageArenaTest {
protected:
    void SetUp() override {
        StageArenaTest::SetUp();
        // Group 53 gets a handle so that the share mark is drawn and can be found among the draw
        // commands.
        g_ImageSlots[53].handles = {1};
        g_calls.clear();
        g_shareCalls = 0;
        g_postOnCall = 0;
        g_StageCallouts.sortLocalRanking = [] { g_calls.push_back("sort"); };
        g_StageCallouts.insertLocalRanking = [](uint32_t score, int maxRank, int level, int tension,
                                                int style) {
            g_calls.push_back("insert " + std::to_string(score) + " " + std::to_string(maxRank) + " " +
                              std::to_string(level) + " " + std::to_string(tension) + " " +
                              std::to_string(style));
            return 0;
        };
        g_StageCallouts.writeSaveData = [] {
            // Reads the best score for slot 2, world 1, stage 4 at the moment of the save, so the
            // log shows whether the best was written first.
            g_calls.push_back("save best " +
                              std::to_string(ReadStageEntry(g_SaveData.m_StageBestScore, 2, 1, 4)));
        };
        g_StageCallouts.writeResultSave = [] {
            // Logs the ranking count as the save sees it: the expected log shows 6 while the count
            // ends at 7.
            g_calls.push_back("ranking count " + std::to_string(g_ResultRanking.m_Count));
        };
        g_StageCallouts.postShareMessage = [] {
            if (++g_shareCalls == g_postOnCall) g_StageStatus.sharePosted = 1;
        };
        g_CurrentSlot = 2;
        g_StageSelect.world = 1;
        g_StageSelect.stage = 4;
        g_SaveData.m_MaxTension[2] = 35;
        g_SaveData.m_StickStyle[2] = 3;
        g_ResultRanking.m_Count = 6;
        stStageStatus& s = g_StageStatus;
        s.state = StageStateNum::Result;
        s.maxRank = 4;
        s.level = 12;
        g_Score.target = 123456;
        g_Score.displayed = 100;
    }

    // Holds the buttons for exactly one UpdateStageResult, then releases them so a press never
    // carries into the next frame.
    void Frame(ButtonMask pressed = 0) {
        g_InputState[0].pressed = pressed;
        UpdateStageResult();
        g_InputState[0].pressed = 0;
    }
};

TEST_F(StageResultTest, TheCountStopsAndDecideWaitsForOneHundredTwenty) {
    Frame();
    EXPECT_EQ(g_Score.displayed, 123456u) << "the first frame settles the run's score";
    // DECIDE on frame 119 falls before the window and must record nothing.
    for (int f = 2; f < 120; ++f) Frame(f == 119 ? Button::DECIDE : 0);
    EXPECT_EQ(g_StageStatus.resultFrames, 119);
    EXPECT_TRUE(g_calls.empty());
    for (int f = 120; f < 300; ++f) Frame();
    // After 299 frames the counter reads 201, not 299.
    EXPECT_EQ(g_StageStatus.resultFrames, 201);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(StageResultTest, DecideRecordsTheRunInOrderThenTheTitleFollowsTwentyFramesLater) {
    WriteStageEntry(g_SaveData.m_StageBestScore, 2, 1, 4, 1000);
    for (int f = 1; f < 120; ++f) Frame();
    Frame(Button::DECIDE);
    // Insert receives the score, maxRank 4, level 12, the slot's tension 35 and stick style 3; the
    // best was 1000, so the save shows the new score.
    const std::vector<std::string> expected = {"sort", "insert 123456 4 12 35 3", "save best 123456",
                                               "ranking count 6"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(g_ResultRanking.m_Count, 7);
    EXPECT_EQ(ReadStageEntry(g_SaveData.m_StageRecordCount, 2, 1, 4), 1);
    EXPECT_EQ(g_WipeManager.mode, cWipeManager::LeftFeed_white);
    EXPECT_EQ(g_StageStatus.resultFrames, 600);
    // Nineteen more frames, each with DECIDE held, neither record again nor leave; the twentieth
    // frame after decide sets returnToTitle.
    for (int f = 0; f < 19; ++f) Frame(Button::DECIDE);
    EXPECT_EQ(g_StageStatus.returnToTitle, 0);
    EXPECT_EQ(g_calls.size(), 4u) << "the run is recorded once";
    Frame();
    EXPECT_EQ(g_StageStatus.returnToTitle, 1);
}

TEST_F(StageResultTest, TheShareIsOfferedEveryWindowFrameUntilPosted) {
    g_postOnCall = 5;
    for (int f = 1; f < 120; ++f) Frame();
    EXPECT_EQ(g_shareCalls, 0);
    for (int f = 0; f < 10; ++f) Frame();
    // The window offers the share on each frame until the fifth call posts it, so later frames add
    // no calls.
    EXPECT_EQ(g_shareCalls, 5);

    // Without a post, the decide frame still offers it, and the wipe frames do not.
    g_postOnCall = 0;
    g_shareCalls = 0;
    g_StageStatus.sharePosted = 0;
    Frame(Button::DECIDE);
    EXPECT_EQ(g_shareCalls, 1);
    for (int f = 0; f < 10; ++f) Frame();
    EXPECT_EQ(g_shareCalls, 1);
}

TEST_F(StageResultTest, TheBoardNamesTheRankTitleAndDimsTheShareMarkOncePosted) {
    auto shareMarkAlpha = [] {
        for (const DrawCommand& c : g_DrawCommands)
            if (c.group == GetImageGroup(53) && c.source.x == 254.0f) return static_cast<int>(c.colour >> 24);
        return -1;
    };
    Frame();
    g_DrawCommands.clear();
    DrawRankTitle();
    EXPECT_EQ(std::u16string(g_StageStatus.rankTitle), u"そのへんにいる魔法少女");
    EXPECT_EQ(shareMarkAlpha(), 255);
    g_StageStatus.sharePosted = 1;
    // The largest displayed score selects the highest rank title.
    g_Score.displayed = 4294967295u;
    g_DrawCommands.clear();
    DrawRankTitle();
    EXPECT_EQ(std::u16string(g_StageStatus.rankTitle), u"もるせった☆ガチ勢魔法少女");
    EXPECT_EQ(shareMarkAlpha(), 0x32);
}

}  // namespace
}  // namespace stagetest
