/*
 * Installs the stage callouts and drives the ranking sort, ranking insert, full save and ranking
 * save in the order the result screen uses them. After each write, the file on disk is compared
 * with what the packing functions produce from the same globals.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ResultRanking.h"
#include "engine/core/SaveData.h"
#include "save/ResultSaveFile.h"
#include "save/SaveDataFile.h"
#include "shell/StageCalloutsInstall.h"
#include "stage/StageCallouts.h"
#include "support/SaveFixture.h"

namespace {

class StageCalloutsSaveTest : public SaveFileTest {};

// The result screen's order: sort, insert, save everything, save the ranking again.
TEST_F(StageCalloutsSaveTest, StagePlayReachesTheSaveFilesThroughItsCallouts) {
    InstallStageCallouts();
    g_ResultRanking.m_Score[0] = 100;
    g_ResultRanking.m_Score[1] = 900;
    g_StageCallouts.sortLocalRanking();
    EXPECT_EQ(g_ResultRanking.m_Score[0], 900u);
    // After the sort the scores are 900 then 100, so 500 lands at index 1.
    EXPECT_EQ(g_StageCallouts.insertLocalRanking(500, 3, 4, 35, 1), 1);
    g_SaveData.m_Lives[0] = 10;
    g_StageCallouts.writeSaveData();
    EXPECT_EQ(ReadSaved("save.dat"), PackSaveData());
    // Changing the count after the full save shows that the ranking is written again from the
    // current globals.
    g_ResultRanking.m_Count += 1;
    g_StageCallouts.writeResultSave();
    EXPECT_EQ(ReadSaved("resultsave2.dat"), PackResultSave());
    EXPECT_EQ(Body(ReadSaved("resultsave2.dat")).items[3].items[1].i, 500);
}

}  // namespace
