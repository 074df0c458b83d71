/*
 * Tests for save.dat: how the slot data packs to msgpack bytes, how the reader takes or rejects
 * files, what the slot operations stamp, how stage entries are checked, and how play time is
 * counted. Every test works on shared globals: g_SaveData, g_Title.slotCursor, g_Player and
 * g_StageSelect. Most tests follow one order: fill g_SaveData, pack or write it, reset memory,
 * then apply or load, and compare byte for byte with SameBytes. The cursor slot decides which slot
 * a write or load stamps or defaults.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameState.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/core/Title.h"
#include "platform/DxLocalTime.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "save/GlobalSaveFile.h"
#include "save/ResultSaveFile.h"
#include "save/SaveDataFile.h"
#include "stage/Player.h"
#include "support/SaveFixture.h"

using datagen::stMsgNode;

namespace {

// The search runs on the hex text, so a needle is written as spaced uppercase byte pairs, the same
// way the expected values below are.
bool Contains(const std::string& bytes, const std::string& hexNeedle) {
    return Hex(bytes).find(hexNeedle) != std::string::npos;
}

// Every cell of every saved member differs from its default and from its neighbours.
void FillEveryMember(cSaveData& d) {
    // Each call adds 7, so the values run 8, 15, 22, … For example, slot 0 gets m_Used 8,
    // m_BestLevel 15 and m_PlaySeconds 22000.
    int n = 1;
    auto next = [&n] { return n += 7; };
    for (int s = 0; s < kSaveSlotCount; ++s) {
        d.m_Used[s] = next();
        d.m_BestLevel[s] = next();
        d.m_PlaySeconds[s] = next() * 1000;
        for (int w = 0; w < kSaveWorldCount; ++w) {
            for (int t = 0; t < kSaveStageCount; ++t) {
                d.m_StageReservedA[s][w][t] = -next();
                d.m_StageStarts[s][w][t] = next();
                d.m_StageReservedB[s][w][t] = next() * 3000;
                d.m_StageRecordCount[s][w][t] = next();
                // Scores are set above 0x7FFFFFFF, so a signed round trip of the score would not
                // survive the comparison.
                d.m_StageBestScore[s][w][t] = 0xF0000000u + static_cast<uint32_t>(next());
                // The remainder keeps the mark within 0 to 2, while the next() calls stay in step
                // for the members after it.
                d.m_StageMark[s][w][t] = next() % 3;
            }
        }
        for (int& f : d.m_Flags[s]) f = next();
        d.m_HighestWorld[s] = next();
        for (int& g : d.m_Gems[s]) g = next();
        for (int& p : d.m_Purchases[s]) p = next();
        d.m_Lives[s] = next();
        d.m_MaxHpBought[s] = next();
        d.m_MaxHp[s] = next();
        // This is INT32_MIN, written as -2147483647 - 1 because 2147483648 does not fit in an int
        // literal. It covers the lowest int32 the packer must keep.
        d.m_Reserved[s] = -2147483647 - 1;
        d.m_RotationSpeed[s] = next();
        // Fractional, negative and large floats make sure the float members are not packed as
        // integers.
        d.m_MoveSpeed[s] = 0.1f * static_cast<float>(next());
        d.m_RotationRange[s] = next();
        d.m_MoveRange[s] = -1.5f * static_cast<float>(next());
        d.m_MaxTensionBought[s] = next();
        d.m_MaxTension[s] = next();
        d.m_MapX[s] = 1234.5f + static_cast<float>(next());
        d.m_MapY[s] = -0.25f * static_cast<float>(next());
    }
}

class SaveDataFileTest : public SaveFileTest {};

TEST_F(SaveDataFileTest, DefaultSlotsPackToTheKnownBytes) {
    const std::string bytes = PackSaveData();
    EXPECT_EQ(bytes.size(), 7182u);
    EXPECT_EQ(Hex(bytes.substr(0, 12)), "CE 01 33 A2 B2 DC 00 19 93 00 00 00");
    EXPECT_TRUE(Contains(bytes, "CA 40 E0 00 00"));     // move speed 7.0 as a float
    EXPECT_TRUE(Contains(bytes, "CD 02 BC"));           // rotation speed 700
    EXPECT_TRUE(Contains(bytes, "CE 00 0F 42 3F"));     // reserved per-stage word 999999
    EXPECT_TRUE(Contains(bytes, "93 CA 40 40 00 00"));  // move range 3.0 as a float
    g_SaveData.m_Reserved[1] = -200;
    // Slot 1's reserved word of -200 appears as an int16 ("D1 FF 38") between its neighbours'
    // zeros inside a three-entry array.
    EXPECT_TRUE(Contains(PackSaveData(), "93 00 D1 FF 38 00"));
}

TEST_F(SaveDataFileTest, WriteStampsTheCursorSlotsDateAndPosition) {
    DxOverrideLocalDate(2026, 3, 15);
    g_Title.slotCursor = 0;
    g_Player.posX = 640.0f;
    g_Player.posY = 360.5f;
    WriteSaveData();
    const std::string bytes = ReadSaved("save.dat");
    // Two bytes longer than the default pack, because the year 2026 needs three bytes ("CD 07 EA")
    // where the default 0 needs one. The month 3 and day 15 still take one byte each.
    ASSERT_EQ(bytes.size(), 7184u);
    EXPECT_EQ(bytes, PackSaveData());
    // Member 8 of the body holds the flags, and items[0] is slot 0. Its first three flags are the
    // stamped year, month and day.
    const stMsgNode flags = Body(bytes).items[8].items[0];
    EXPECT_EQ(Hex(EncodeMsg(stMsgNode::List({flags.items[0], flags.items[1], flags.items[2]}))),
              "93 CD 07 EA 03 0F");
    // The write copies the player's position into the cursor slot's map fields.
    EXPECT_EQ(g_SaveData.m_MapX[0], 640.0f);
    EXPECT_EQ(g_SaveData.m_MapY[0], 360.5f);
    // The other two files are written with it.
    EXPECT_EQ(ReadSaved("globalsave.dat").size(), 1111u);
    EXPECT_EQ(ReadSaved("resultsave2.dat").size(), 146u);
}

// Packing a second time after the apply must give the same bytes, so packing depends only on the
// data.
TEST_F(SaveDataFileTest, EveryMemberRoundTrips) {
    FillEveryMember(g_SaveData);
    const cSaveData written = g_SaveData;
    const std::string bytes = PackSaveData();
    g_SaveData = cSaveData();
    std::string reason;
    ASSERT_TRUE(ApplySaveDataBytes(bytes, reason)) << reason;
    EXPECT_TRUE(SameBytes(g_SaveData, written));
    EXPECT_EQ(PackSaveData(), bytes);
}

// A file built from the defaults of a slot-1-cursor run with progress in every slot.
struct stReaderCase {
    // It is also matched by string at the checks after loading, so "24 members" and "an integer in
    // a float member" must keep their exact spelling.
    const char* name;
    // The function is given the packed game bytes and builds the file's bytes from them.
    std::function<std::string(const std::string& gameBytes)> file;  // empty result: no file
    // This says whether LoadSaveData should take the file (true) or leave memory as it was
    // (false).
    bool applied;
};

// The file decodes into a sequence of objects where objects[1] is the body. Only the edited body
// is returned, and SaveFileBytes adds the version header again.
stMsgNode Edited(const std::string& gameBytes, const std::function<void(stMsgNode&)>& edit) {
    std::vector<stMsgNode> objects;
    datagen::DecodeMsgSequence(gameBytes, objects);
    edit(objects[1]);
    return objects[1];
}

TEST_F(SaveDataFileTest, ReaderAppliesWholeFilesOrNothing) {
    const std::vector<stReaderCase> cases = {
        {"another version", [](const std::string& b) { return datagen::SaveFileBytes(20161203, Body(b)); },
         false},
        {"24 members",
         [](const std::string& b) {
             return datagen::SaveFileBytes(20161202,
                                           Edited(b, [](stMsgNode& body) { body.items.resize(24); }));
         },
         true},
        {"26 members",
         [](const std::string& b) {
             // An extra trailing member is ignored, not rejected.
             return datagen::SaveFileBytes(20161202, Edited(b, [](stMsgNode& body) {
                                               body.items.push_back(stMsgNode::String("later"));
                                           }));
         },
         true},
        {"an integer in a float member",
         [](const std::string& b) {
             return datagen::SaveFileBytes(20161202, Edited(b, [](stMsgNode& body) {
                                               body.items[18].items[1] = stMsgNode::Integer(7);
                                           }));
         },
         true},
        {"not msgpack", [](const std::string&) { return std::string("\xCE\x01\x33\xA2\xB2\xC1\xC1", 7); },
         false},
        {"cut file", [](const std::string& b) { return b.substr(0, b.size() - 100); }, false},
        {"body not an array",
         [](const std::string&) { return datagen::SaveFileBytes(20161202, stMsgNode::Integer(25)); }, false},
        {"string in an int member",
         [](const std::string& b) {
             // A string in member 13 (an int member) makes the whole file rejected.
             return datagen::SaveFileBytes(20161202, Edited(b, [](stMsgNode& body) {
                                               body.items[13].items[2] = stMsgNode::String("10");
                                           }));
         },
         false},
        {"member one entry too long",
         [](const std::string& b) {
             // Slot 1 of the flags member gets one entry more than its fixed length.
             return datagen::SaveFileBytes(20161202, Edited(b, [](stMsgNode& body) {
                                               body.items[8].items[1].items.push_back(stMsgNode::Integer(0));
                                           }));
         },
         false},
        {"integer outside int32",
         [](const std::string& b) {
             // 2147483648 is one past INT32_MAX.
             return datagen::SaveFileBytes(20161202, Edited(b, [](stMsgNode& body) {
                                               body.items[13].items[0] = stMsgNode::Integer(2147483648LL);
                                           }));
         },
         false},
        {"score outside uint32",
         [](const std::string& b) {
             // 4294967296 is one past UINT32_MAX. The path is the score member, slot 0, world row
             // 1, entry 1.
             return datagen::SaveFileBytes(20161202, Edited(b, [](stMsgNode& body) {
                                               body.items[7].items[0].items[1].items[1] =
                                                   stMsgNode::Integer(4294967296LL);
                                           }));
         },
         false},
        {"negative score",
         [](const std::string& b) {
             return datagen::SaveFileBytes(20161202, Edited(b, [](stMsgNode& body) {
                                               body.items[7].items[0].items[1].items[1] =
                                                   stMsgNode::Integer(-1);
                                           }));
         },
         false},
        {"damage after good members",
         [](const std::string& b) {
             return datagen::SaveFileBytes(
                 20161202, Edited(b, [](stMsgNode& body) {
                     // Only the last member is broken: a nil between two floats. Rejection must
                     // undo nothing, because the good members before it were never written to
                     // memory.
                     body.items[24] =
                         stMsgNode::List({stMsgNode::Float(1.0f), stMsgNode{}, stMsgNode::Float(2.0f)});
                 }));
         },
         false},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's SetUp runs again after the folder is cleared, so each case starts from an
        // empty folder and fresh state.
        std::filesystem::remove_all(TempDir() / "save");
        SetUp();
        // The file's contents: progress in every slot.
        FillEveryMember(g_SaveData);
        for (int& used : g_SaveData.m_Used) used = 1;
        const std::string gameBytes = PackSaveData();
        // Memory before the load: other progress.
        g_SaveData = cSaveData();
        g_SaveData.m_Lives[2] = 77;
        g_SaveData.m_MapY[1] = 5.0f;
        g_Title.slotCursor = 1;
        // This is the snapshot of memory before the load. A rejected file must leave memory
        // byte-identical to it.
        const cSaveData before = g_SaveData;
        PutSaved("save.dat", c.file(gameBytes));

        LoadSaveData();

        // A rejected file keeps memory, leaves the stage select at 0/0, and is moved to
        // save.dat.bak unchanged before the first write.
        if (!c.applied) {
            EXPECT_TRUE(SameBytes(g_SaveData, before));
            EXPECT_EQ(g_StageSelect.world, 0);
            EXPECT_EQ(g_StageSelect.stage, 0);
            WriteSaveData();
            EXPECT_TRUE(SavedExists("save.dat.bak"));
            EXPECT_EQ(ReadSaved("save.dat.bak"), c.file(gameBytes));
            continue;
        }
        EXPECT_FALSE(SameBytes(g_SaveData, before));
        std::string reason;
        // The expected result is the same bytes applied over the pre-load memory. That way the
        // members a short file lacks keep their old values, as they do in LoadSaveData.
        cSaveData expected = before;
        g_SaveData = expected;
        ASSERT_TRUE(ApplySaveDataBytes(c.file(gameBytes), reason)) << reason;
        expected = g_SaveData;
        LoadSaveData();
        EXPECT_TRUE(SameBytes(g_SaveData, expected));
        EXPECT_EQ(g_StageSelect.world, 1);
        EXPECT_EQ(g_StageSelect.stage, 1);
        // The player is placed at whole pixels.
        EXPECT_EQ(g_Player.posX, static_cast<float>(static_cast<int>(g_SaveData.m_MapX[1])));
        EXPECT_EQ(g_Player.posY, static_cast<float>(static_cast<int>(g_SaveData.m_MapY[1])));
        if (std::string(c.name) == "24 members") {
            EXPECT_EQ(g_SaveData.m_MapY[1], 5.0f);
        }
        if (std::string(c.name) == "an integer in a float member") {
            EXPECT_EQ(g_SaveData.m_MoveSpeed[1], 7.0f);
        }
        WriteSaveData();
        // An accepted file is written over directly, with no backup.
        EXPECT_FALSE(SavedExists("save.dat.bak"));
    }
}

// With no file, only the cursor slot (2) is reset. Its map X of 42 still survives, and slot 0
// keeps its lives.
TEST_F(SaveDataFileTest, MissingFileDefaultsOnlyTheCursorSlot) {
    g_SaveData.m_Used[0] = 1;
    g_SaveData.m_Lives[0] = 55;
    g_SaveData.m_Used[2] = 1;
    g_SaveData.m_Gems[2][1] = 9;
    g_SaveData.m_MapX[2] = 42.0f;
    g_Title.slotCursor = 2;
    LoadSaveData();
    EXPECT_EQ(g_StageSelect.world, 0);
    EXPECT_EQ(g_StageSelect.stage, 0);
    // A defaulted slot puts the hub at x 100 and y 300.
    EXPECT_EQ(g_StageSelect.mapX, 100.0f);
    EXPECT_EQ(g_StageSelect.mapY, 300.0f);
    EXPECT_EQ(g_SaveData.m_Lives[0], 55);
    EXPECT_EQ(g_SaveData.m_Used[2], 0);
    EXPECT_EQ(g_SaveData.m_Gems[2][1], 0);
    EXPECT_EQ(g_SaveData.m_MapX[2], 42.0f);
    // The first write holds all three slots.
    WriteSaveData();
    std::string reason;
    g_SaveData = cSaveData();
    // Reading back the first write shows slot 0's 55 lives reached the file.
    ASSERT_TRUE(ApplySaveDataBytes(ReadSaved("save.dat"), reason));
    EXPECT_EQ(g_SaveData.m_Lives[0], 55);
}

TEST_F(SaveDataFileTest, AnUnplayedCursorSlotIsDefaultedAfterReading) {
    FillEveryMember(g_SaveData);
    g_SaveData.m_Used[0] = 0;
    g_SaveData.m_Used[1] = 1;
    PutSaved("save.dat", PackSaveData());
    const cSaveData filled = g_SaveData;
    g_Title.slotCursor = 0;
    LoadSaveData();
    // 10 is the default lives, so the unused cursor slot 0 was reset. Its map X and the used slot
    // 1 keep the values from the file.
    EXPECT_EQ(g_SaveData.m_Lives[0], 10);
    EXPECT_EQ(g_SaveData.m_MapX[0], filled.m_MapX[0]);
    EXPECT_EQ(g_SaveData.m_Lives[1], filled.m_Lives[1]);
}

TEST_F(SaveDataFileTest, ACursorOnAButtonNamesNoSlot) {
    FillEveryMember(g_SaveData);
    // Cursor values 3, 4 and -1 name no slot 0 to 2, so the write stamps nothing, the reset does
    // nothing and play time reaches no slot.
    for (int cursor : {3, 4, -1}) {
        g_Title.slotCursor = cursor;
        const cSaveData before = g_SaveData;
        g_Player.posX = 1.0f;
        g_Player.posY = 2.0f;
        WriteSaveData();
        ResetSaveSlotDefaults(cursor);
        g_SceneId = eSceneId::Stage;
        for (int frame = 0; frame < 120; ++frame) CountPlayTime();
        cSaveData after = g_SaveData;
        // m_PlayFrames still advances with no slot, so it is left out of the comparison.
        after.m_PlayFrames = before.m_PlayFrames;
        EXPECT_TRUE(SameBytes(after, before)) << cursor;
        LoadSaveData();  // the file just written, no slot to default
        after = g_SaveData;
        after.m_PlayFrames = before.m_PlayFrames;
        EXPECT_TRUE(SameBytes(after, before)) << cursor;
    }
    // A missing file with the cursor on a button defaults nothing.
    std::filesystem::remove(TempDir() / "save" / "save.dat");
    const cSaveData before = g_SaveData;
    LoadSaveData();
    EXPECT_TRUE(SameBytes(g_SaveData, before));
    EXPECT_EQ(g_StageSelect.mapX, 200.0f);
}

TEST_F(SaveDataFileTest, ClearingTheCursorSlotStampsItAndOpensStyleZero) {
    FillEveryMember(g_SaveData);
    DxOverrideLocalDate(2027, 12, 31);
    g_Title.slotCursor = 1;
    g_Player.posX = 300.0f;
    g_Player.posY = 400.0f;
    ClearSaveSlot(1);
    EXPECT_EQ(g_StageSelect.mapX, 100.0f);
    EXPECT_EQ(g_StageSelect.mapY, 300.0f);
    // Clearing stamps the date into flags 0 to 2, sets flag 10 to 1 and flag 11 to 0, and puts the
    // other members back to their defaults.
    EXPECT_EQ(g_SaveData.m_Flags[1][0], 2027);
    EXPECT_EQ(g_SaveData.m_Flags[1][1], 12);
    EXPECT_EQ(g_SaveData.m_Flags[1][2], 31);
    EXPECT_EQ(g_SaveData.m_Flags[1][10], 1);
    EXPECT_EQ(g_SaveData.m_Flags[1][11], 0);
    // The write at the end of the clear stores the player's position into the cursor slot 1.
    EXPECT_EQ(g_SaveData.m_MapX[1], 300.0f);
    EXPECT_EQ(g_SaveData.m_MapY[1], 400.0f);
    EXPECT_EQ(g_SaveData.m_Lives[1], 10);
    // 999999 is the default reserved per-stage word, also seen in the packed default bytes.
    EXPECT_EQ(g_SaveData.m_StageReservedB[1][19][9], 999999);
    EXPECT_EQ(ReadSaved("save.dat"), PackSaveData());
}

TEST_F(SaveDataFileTest, CopyKeepsTheTargetsHubPosition) {
    FillEveryMember(g_SaveData);
    g_SaveData.m_StickStyle[0] = 4;
    g_Title.slotCursor = 2;
    g_Player.posX = 11.0f;
    g_Player.posY = 22.0f;
    const cSaveData before = g_SaveData;
    CopySaveSlot(0, 1);
    // The target slot keeps its own hub position, while every other member (stick style, scores,
    // purchases, move range) comes from the source.
    EXPECT_EQ(g_SaveData.m_MapX[1], before.m_MapX[1]);
    EXPECT_EQ(g_SaveData.m_MapY[1], before.m_MapY[1]);
    EXPECT_EQ(g_SaveData.m_StickStyle[1], 4);
    EXPECT_EQ(g_SaveData.m_StageBestScore[1][7][3], before.m_StageBestScore[0][7][3]);
    EXPECT_EQ(g_SaveData.m_Purchases[1][99], before.m_Purchases[0][99]);
    EXPECT_EQ(g_SaveData.m_MoveRange[1], before.m_MoveRange[0]);
    // The write that follows stamps the cursor slot only.
    EXPECT_EQ(g_SaveData.m_MapX[2], 11.0f);
    EXPECT_EQ(g_SaveData.m_MapX[0], before.m_MapX[0]);
}

TEST_F(SaveDataFileTest, StageEntriesAreCheckedAndScoresUnsigned) {
    // Stage 10 of world 1 is entry 20: the stored table's [2][0].
    WriteStageEntry(g_SaveData.m_StageBestScore, 0, 1, 10, 0x80000000u);
    // The entry index is world * 10 + stage: 1 * 10 + 10 = 20. In rows of ten that is row 2,
    // column 0.
    EXPECT_EQ(g_SaveData.m_StageBestScore[0][2][0], 0x80000000u);
    // Reading back gives the unsigned value, not a negative int cut down by a sign.
    EXPECT_GT(ReadStageEntry(g_SaveData.m_StageBestScore, 0, 1, 10), 1u);
    WriteStageEntry(g_SaveData.m_StageStarts, 2, 19, 9, 5);
    EXPECT_EQ(g_SaveData.m_StageStarts[2][19][9], 5);

    int logged = 0;
    const LogSink previous =
        SetLogSink([&logged](eLogLevel level, const std::string&) { logged += level == eLogLevel::Error; });
    const cSaveData before = g_SaveData;
    struct stIndex {
        int slot, world, stage;
    };
    // Each index is out of range: world 20 or 1*10… gives entry 200 (19*10+10), stage -1, slot 3
    // or -1, and 214748364*10+8 = 2147483648, one past int32's max.
    for (const stIndex& i : {stIndex{0, 20, 0}, stIndex{0, 19, 10}, stIndex{0, 0, -1}, stIndex{3, 1, 1},
                             stIndex{-1, 1, 1}, stIndex{0, 214748364, 8}}) {
        WriteStageEntry(g_SaveData.m_StageStarts, i.slot, i.world, i.stage, 9);
        WriteStageEntry(g_SaveData.m_StageBestScore, i.slot, i.world, i.stage, 9u);
        // An out-of-range read returns 0.
        EXPECT_EQ(ReadStageEntry(g_SaveData.m_StageReservedB, i.slot, i.world, i.stage), 0);
    }
    SetLogSink(previous);
    EXPECT_TRUE(SameBytes(g_SaveData, before));
    // Eighteen rejected calls log a single error between them.
    EXPECT_EQ(logged, 1);

    // Round trip of the high score through the file.
    const std::string bytes = PackSaveData();
    // This is the uint32 encoding of 0x80000000.
    EXPECT_TRUE(Contains(bytes, "CE 80 00 00 00"));
    g_SaveData = cSaveData();
    std::string reason;
    ASSERT_TRUE(ApplySaveDataBytes(bytes, reason));
    EXPECT_EQ(g_SaveData.m_StageBestScore[0][2][0], 0x80000000u);
}

TEST_F(SaveDataFileTest, PlayTimeCountsOnlyInTheHubAndStages) {
    struct stCase {
        int scene, slotSeconds;
    };
    for (const stCase c : {stCase{eSceneId::Title, 0}, stCase{eSceneId::StageSelect, 2},
                           stCase{eSceneId::Stage, 2}, stCase{eSceneId::StartUp, 0}}) {
        ResetAllState();
        g_Title.slotCursor = 1;
        g_SceneId = c.scene;
        // At 60 frames per second, 120 frames are 2 seconds. The slot only counts in the hub and
        // in stages, while the global count runs in every scene.
        for (int frame = 0; frame < 120; ++frame) CountPlayTime();
        EXPECT_EQ(g_SaveData.m_PlaySeconds[1], c.slotSeconds) << c.scene;
        EXPECT_EQ(g_SaveData.m_PlaySeconds[0], 0);
        EXPECT_EQ(g_GlobalPlaySeconds, 2) << c.scene;
    }
    // 59 frames are no second yet.
    ResetAllState();
    g_SceneId = eSceneId::Stage;
    for (int frame = 0; frame < 59; ++frame) CountPlayTime();
    EXPECT_EQ(g_SaveData.m_PlaySeconds[0], 0);

    // The 59 frames already counted carry over, so the first frame here completes a second and
    // reaches the cap. The 180 frames after it would be 3 more seconds, and both counters must
    // stay at kMaxPlaySeconds.
    g_SaveData.m_PlaySeconds[0] = kMaxPlaySeconds - 1;
    g_GlobalPlaySeconds = kMaxPlaySeconds - 1;
    for (int frame = 0; frame < 1 + 180; ++frame) CountPlayTime();
    EXPECT_EQ(g_SaveData.m_PlaySeconds[0], kMaxPlaySeconds);
    EXPECT_EQ(g_GlobalPlaySeconds, kMaxPlaySeconds);
}

TEST_F(SaveDataFileTest, AFailedWriteStillWritesTheOtherFiles) {
    // A folder where "save.dat" should be: its rename fails.
    std::filesystem::create_directories(TempDir() / "save" / "save.dat" / "x");
    int errors = 0;
    const LogSink previous =
        SetLogSink([&errors](eLogLevel level, const std::string&) { errors += level == eLogLevel::Error; });
    WriteSaveData();
    SetLogSink(previous);
    // Only the save.dat write fails and logs. The two other files still match their packed bytes.
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(ReadSaved("globalsave.dat"), PackGlobalSave());
    EXPECT_EQ(ReadSaved("resultsave2.dat"), PackResultSave());
}

}  // namespace
