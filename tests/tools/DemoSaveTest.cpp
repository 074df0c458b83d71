// `datagen demosave FILE`: a "save.dat" the game reads with its first slot well into a game,
// written only as a new file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "datagen/demosave/DemoSave.h"
#include "engine/core/SaveData.h"
#include "save/SaveDataFile.h"
#include "support/SaveFixture.h"

namespace {

class DemoSaveTest : public SaveFileTest {
protected:
    int Run(const std::filesystem::path& file) {
        const std::string command = std::string(GAME_BINARY_DIR) + "/tools/datagen/datagen demosave " +
                                    file.string() + " > " + (TempDir() / "out.txt").string() + " 2>&1";
        return std::system(command.c_str());
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(DemoSaveTest, WritesASaveTheGameReadsAndNeverReplacesAFile) {
    const std::filesystem::path file = TempDir() / "save.dat";
    ASSERT_EQ(Run(file), 0);
    const std::string bytes = Read(file);

    g_SaveData.m_Lives[1] = 77;
    const cSaveData before = g_SaveData;
    EXPECT_EQ(DemoSaveBytes(), bytes);
    EXPECT_TRUE(SameBytes(before, g_SaveData)) << "making the bytes changed the game's table";

    std::string reason;
    ASSERT_TRUE(ApplySaveDataBytes(bytes, reason)) << reason;
    const cSaveData& d = g_SaveData;
    EXPECT_EQ(d.m_Used[0], 1);
    EXPECT_EQ(d.m_Used[1], 0);
    EXPECT_EQ(d.m_Used[2], 0);
    EXPECT_EQ(d.m_BestLevel[0], 55);
    EXPECT_EQ(d.m_Gems[0][0], 300000);
    EXPECT_EQ(d.m_Gems[0][1], 100000);
    EXPECT_EQ(d.m_Gems[0][2], 500);
    EXPECT_EQ(d.m_Lives[1], 10) << "the other slots hold their defaults";
    EXPECT_EQ(d.m_MaxHp[0], kBaseMaxHp);
    EXPECT_EQ(d.m_Flags[0][eSaveFlag::StickStyle0], 1);

    // A second run refuses and leaves the file whole.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "player's own save";
    EXPECT_NE(Run(file), 0);
    EXPECT_EQ(Read(file), "player's own save");
    EXPECT_NE(Read(TempDir() / "out.txt").find("exists"), std::string::npos);
}

}  // namespace
