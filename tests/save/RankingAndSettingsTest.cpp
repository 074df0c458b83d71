/*
 * Tests the local result ranking, its save file, the global settings save and the achievement
 * file, all held in globals. Ranking tests fill rows with SetEntries, sort or insert, and compare
 * columns with a copy taken before. Save tests pack the globals, reset them, then load or apply
 * the bytes; to build partial or damaged files they unpack the body with Body, edit its items and
 * rewrap them with datagen::SaveFileBytes under a version number that the load must match.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Achievements.h"
#include "engine/core/GlobalSave.h"
#include "engine/core/ResultRanking.h"
#include "engine/core/Title.h"
#include "save/AchievementFile.h"
#include "save/GlobalSaveFile.h"
#include "save/ResultSaveFile.h"
#include "support/SaveFixture.h"

using datagen::stMsgNode;

namespace {

class RankingAndSettingsTest : public SaveFileTest {};

// One ranking row; the score is unsigned, so ordering compares it as unsigned.
struct stEntry {
    uint32_t score;
    int level;
};

// Tags each filled row's moved columns with its index (max rank 100+i, tension 200+i), so after a
// sort the max rank tells which row went where, while reserved (900+i) must stay by place.
void SetEntries(const std::vector<stEntry>& entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
        g_ResultRanking.m_Score[i] = entries[i].score;
        g_ResultRanking.m_Level[i] = entries[i].level;
        // The other moved columns follow the entry; the reserved column names the place.
        g_ResultRanking.m_MaxRank[i] = static_cast<int>(i) + 100;
        g_ResultRanking.m_MaxTension[i] = static_cast<int>(i) + 200;
        g_ResultRanking.m_StickStyle[i] = static_cast<int>(i) % 6;
        g_ResultRanking.m_Reserved[i] = static_cast<int>(i) + 900;
    }
}

std::vector<int> MaxRanks() {
    return std::vector<int>(g_ResultRanking.m_MaxRank, g_ResultRanking.m_MaxRank + 20);
}

TEST_F(RankingAndSettingsTest, SortAndInsertFollowScoreThenLevel) {
    struct stCase {
        const char* name;
        std::vector<stEntry> entries;
        bool sortFirst;
        stEntry insert;
        int place;
        std::vector<int> maxRanksAfter;  // empty: not checked
    };
    // Twenty equal scores of 500, so the sort falls back to level, higher first, keeping the
    // original order among equal levels.
    std::vector<stEntry> equal(20, stEntry{500, 0});
    const int levels[20] = {3, 7, 3, 9, 1, 7, 3, 2, 9, 0, 4, 4, 8, 3, 5, 6, 1, 2, 0, 7};
    for (int i = 0; i < 20; ++i) equal[i].level = levels[i];
    std::vector<stEntry> full;
    // Scores 2000 down to 1810 in steps of 10, all level 5; entry 3 holds 1970 and entry 19 holds
    // 1810.
    for (int i = 0; i < 20; ++i) full.push_back({static_cast<uint32_t>(2000 - i * 10), 5});
    // Sorted by level, equal levels in their order: 9 (3, 8), 8 (12), 7 (1, 5, 19), 6 (15), 5 (14),
    // 4 (10, 11), 3 (0, 2, 6, 13), 2 (7, 17), 1 (4, 16), 0 (9, 18); max rank = 100 + old place.
    const std::vector<int> byLevel = {103, 108, 112, 101, 105, 119, 115, 114, 110, 111,
                                      100, 102, 106, 113, 107, 117, 104, 116, 109, 118};

    // A score below a full list is refused even at level 99, as is 1810 at a lower level; 1970 at
    // level 5 takes place 3 ahead of the equal entry; place 20 marks a sort-only case.
    const std::vector<stCase> cases = {
        {"all scores equal sort by level", equal, true, {0, 0}, 20, byLevel},
        {"lower than a full list", full, true, {1000, 99}, -1, {}},
        {"equal to entry 19 with a lower level", full, true, {1810, 4}, -1, {}},
        {"tie with entry 3", full, true, {1970, 5}, 3, {}},
        {"empty list", {}, true, {300, 1}, 0, {}},
        {"score 0 after the filled entries", {{90, 1}, {80, 1}}, true, {0, 0}, 2, {}},
        {"unsigned scores", {{0x80000000u, 0}, {5, 0}}, false, {0xFFFFFFFFu, 0}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_ResultRanking = stResultRanking{};
        SetEntries(c.entries);
        if (c.sortFirst) SortLocalRanking();
        if (!c.maxRanksAfter.empty()) {
            EXPECT_EQ(MaxRanks(), c.maxRanksAfter);
        }
        for (int i = 0; i < static_cast<int>(c.entries.size()); ++i)
            EXPECT_EQ(g_ResultRanking.m_Reserved[i], 900 + i);
        if (c.place == 20) continue;
        const stResultRanking before = g_ResultRanking;
        // Arguments are score, max rank 7, level, max tension 35 and stick style 2, as the checks
        // below read them back.
        const int place = InsertLocalRanking(c.insert.score, 7, c.insert.level, 35, 2);
        EXPECT_EQ(place, c.place);
        // A refused entry leaves the table byte for byte as it was.
        if (place < 0) {
            EXPECT_TRUE(SameBytes(g_ResultRanking.m_Score, before.m_Score));
            EXPECT_TRUE(SameBytes(g_ResultRanking.m_MaxRank, before.m_MaxRank));
            continue;
        }
        EXPECT_EQ(g_ResultRanking.m_Score[place], c.insert.score);
        EXPECT_EQ(g_ResultRanking.m_MaxRank[place], 7);
        EXPECT_EQ(g_ResultRanking.m_MaxTension[place], 35);
        EXPECT_EQ(g_ResultRanking.m_StickStyle[place], 2);
        // The row that held the place moves down one; at place 19 it falls off the end, leaving
        // nothing to compare.
        if (place < 19) {
            EXPECT_EQ(g_ResultRanking.m_Score[place + 1], before.m_Score[place]);
            EXPECT_EQ(g_ResultRanking.m_MaxRank[place + 1], before.m_MaxRank[place]);
        }
        // The reserved column stays by place and is not shifted with the rows.
        EXPECT_TRUE(SameBytes(g_ResultRanking.m_Reserved, before.m_Reserved));
    }
}

TEST_F(RankingAndSettingsTest, SortedScoresDescendUnsigned) {
    SetEntries({{1, 0}, {0xFFFFFFF0u, 0}, {7, 3}, {7, 4}, {0x80000000u, 1}});
    // Compared as signed, 0xFFFFFFF0 and 0x80000000 would sort last; unsigned, they lead, and of
    // the two 7s level 4 sorts ahead of level 3.
    SortLocalRanking();
    const uint32_t expected[5] = {0xFFFFFFF0u, 0x80000000u, 7, 7, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g_ResultRanking.m_Score[i], expected[i]);
    EXPECT_EQ(g_ResultRanking.m_Level[2], 4);
}

TEST_F(RankingAndSettingsTest, CountGrowsPastTheTableAndRoundTrips) {
    // A count of 25, above the 20 rows, must survive packing and applying unchanged.
    g_ResultRanking.m_Count = 25;
    SetEntries({{123456, 12}, {65536, 3}});
    g_ResultRanking.m_PlayerId = std::string(40, 'a');
    std::string bytes = PackResultSave();
    EXPECT_EQ(Hex(bytes.substr(0, 7)), "CE 01 33 A2 B2 98 19");
    EXPECT_NE(Hex(bytes).find("D9 28 61 61"), std::string::npos);
    const stResultRanking written = g_ResultRanking;
    g_ResultRanking = stResultRanking{};
    std::string reason;
    ASSERT_TRUE(ApplyResultSaveBytes(bytes, reason)) << reason;
    EXPECT_EQ(g_ResultRanking.m_Count, 25);
    EXPECT_EQ(g_ResultRanking.m_PlayerId, written.m_PlayerId);
    EXPECT_TRUE(SameBytes(g_ResultRanking.m_Score, written.m_Score));
    EXPECT_TRUE(SameBytes(g_ResultRanking.m_Reserved, written.m_Reserved));

    // A 300-character id is packed in a different form from the 40-character one, as the hex check
    // shows, and still reads back whole.
    g_ResultRanking.m_PlayerId = std::string(300, 'b');
    bytes = PackResultSave();
    EXPECT_NE(Hex(bytes).find("DA 01 2C 62"), std::string::npos);
    g_ResultRanking = stResultRanking{};
    ASSERT_TRUE(ApplyResultSaveBytes(bytes, reason)) << reason;
    EXPECT_EQ(g_ResultRanking.m_PlayerId.size(), 300u);
}

TEST_F(RankingAndSettingsTest, FreshRankingFileSizeAndMissingMembersTakeFreshValues) {
    EXPECT_EQ(PackResultSave().size(), 146u);
    SetEntries({{9, 9}});
    g_ResultRanking.m_MaxTension[5] = 3;
    // Only the count and the level column.
    stMsgNode body = Body(PackResultSave());
    body.items.resize(2);
    PutSaved("resultsave2.dat", datagen::SaveFileBytes(20161202, body));
    EXPECT_TRUE(LoadResultSave());
    // Members cut off take fresh values rather than what memory held: score 0 instead of 9, and
    // max tension 30 at both place 0 and place 5, where memory held 3.
    EXPECT_EQ(g_ResultRanking.m_Level[0], 9);
    EXPECT_EQ(g_ResultRanking.m_Score[0], 0u);
    EXPECT_EQ(g_ResultRanking.m_MaxTension[5], 30);
    EXPECT_EQ(g_ResultRanking.m_MaxTension[0], 30);

    // A damaged file changes nothing and is kept aside at the next write.
    const stResultRanking before = g_ResultRanking;
    body = Body(PackResultSave());
    // Item 7 replaced with a single integer makes the file unreadable, so the load fails and
    // memory keeps its values.
    body.items[7] = stMsgNode::Integer(5);
    PutSaved("resultsave2.dat", datagen::SaveFileBytes(20161202, body));
    EXPECT_FALSE(LoadResultSave());
    EXPECT_EQ(g_ResultRanking.m_PlayerId, before.m_PlayerId);
    EXPECT_TRUE(SameBytes(g_ResultRanking.m_MaxTension, before.m_MaxTension));
    // The next write keeps the damaged file as resultsave2.dat.bak and writes the current state.
    WriteResultSave();
    EXPECT_TRUE(SavedExists("resultsave2.dat.bak"));
    EXPECT_EQ(ReadSaved("resultsave2.dat"), PackResultSave());
}

TEST_F(RankingAndSettingsTest, GlobalSaveSetsTheCursorOnlyFromALastSlot) {
    const std::string defaults = PackGlobalSave();
    EXPECT_EQ(defaults.size(), 1111u);
    EXPECT_EQ(Hex(defaults.substr(0, 12)), "CE 01 33 A2 B2 9B 41 41 50 00 00 00");

    struct stCase {
        int lastSlot, cursorBefore, cursorAfter;
    };
    // lastSlot goes into slot table [0][0]; after the round trip 2 and 0 move the title cursor
    // there, while 7 and -1 leave it as it was, and volumes 0 and 100 must round trip.
    for (const stCase c : {stCase{2, 0, 2}, stCase{7, 1, 1}, stCase{-1, 4, 4}, stCase{0, 3, 0}}) {
        g_GlobalSave = stGlobalSave{};
        g_GlobalSave.m_SlotTable[0][0] = c.lastSlot;
        g_GlobalSave.m_BgmVolume = 0;
        g_GlobalSave.m_SeVolume = 100;
        WriteGlobalSave();
        g_GlobalSave = stGlobalSave{};
        g_Title.slotCursor = c.cursorBefore;
        EXPECT_TRUE(LoadGlobalSave());
        EXPECT_EQ(g_Title.slotCursor, c.cursorAfter) << c.lastSlot;
        EXPECT_EQ(g_GlobalSave.m_BgmVolume, 0);
        EXPECT_EQ(g_GlobalSave.m_SeVolume, 100);
    }

    // Members 1 and 2 only: voice volume (member 3) is the built-in 80, not what memory held.
    stMsgNode body = Body(defaults);
    body.items.resize(2);
    // Item 0 sets m_SeVolume to 12; screen mode, like voice volume, drops the 2 memory held for
    // its built-in 0.
    body.items[0] = stMsgNode::Integer(12);
    PutSaved("globalsave.dat", datagen::SaveFileBytes(20161202, body));
    g_GlobalSave.m_VoiceVolume = 3;
    g_GlobalSave.m_ScreenMode = 2;
    EXPECT_TRUE(LoadGlobalSave());
    EXPECT_EQ(g_GlobalSave.m_SeVolume, 12);
    EXPECT_EQ(g_GlobalSave.m_VoiceVolume, 80);
    EXPECT_EQ(g_GlobalSave.m_ScreenMode, 0);

    // File order differs from memory order: member 4 is the start count, 9 the highest world.
    g_GlobalSave = stGlobalSave{};
    g_GlobalSave.m_StageStartCount = 44;
    g_GlobalSave.m_HighestWorld = 9;
    g_GlobalSave.m_ReservedB[29] = -5;
    body = Body(PackGlobalSave());
    EXPECT_EQ(body.items[3].i, 44);
    EXPECT_EQ(body.items[8].i, 9);
    // Item 10 is the nested array holding m_ReservedB.
    EXPECT_EQ(body.items[10].items[29].i, -5);

    // Another version leaves everything.
    PutSaved("globalsave.dat", datagen::SaveFileBytes(20161201, body));
    const stGlobalSave before = g_GlobalSave;
    g_Title.slotCursor = 1;
    EXPECT_FALSE(LoadGlobalSave());
    EXPECT_TRUE(SameBytes(g_GlobalSave, before));
    EXPECT_EQ(g_Title.slotCursor, 1);
}

TEST_F(RankingAndSettingsTest, AchievementsAreWrittenOnlyWhenChanged) {
    g_AchievedIds = {40, 1, 3, 2};
    // Without g_AchievementDirty the save writes nothing; once set, the file is written and
    // compared as hex.
    SaveAchievements();
    EXPECT_FALSE(SavedExists("Achievement.bin"));
    g_AchievementDirty = true;
    SaveAchievements();
    EXPECT_EQ(Hex(ReadSaved("Achievement.bin")), "94 01 02 03 28");
}

}  // namespace
