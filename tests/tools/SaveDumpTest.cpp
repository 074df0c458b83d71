/*
 * Runs the built datagen savedump on files the fixture places in TempDir/save, and checks what it
 * prints. The files are a packed save.dat, a ranking save under another name that the dump still
 * reads as resultsave2.dat, and save-data bytes named globalsave.dat.bak that it must refuse. The
 * globals g_SaveData and g_ResultRanking are set before packing, so their values can be found in
 * the printout.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/ResultRanking.h"
#include "engine/core/SaveData.h"
#include "save/ResultSaveFile.h"
#include "save/SaveDataFile.h"
#include "support/SaveFixture.h"

namespace {

class SaveDumpTest : public SaveFileTest {
protected:
    // Runs datagen savedump; its output and exit status.
    std::string Dump(const char* name, int& status) {
        // stderr is merged into the same file, so messages and the dump are searched together.
        const std::filesystem::path output = TempDir() / "dump.txt";
        const std::string command = std::string(GAME_BINARY_DIR) + "/tools/datagen/datagen savedump " +
                                    (TempDir() / "save" / name).string() + " > " + output.string() + " 2>&1";
        // Nonzero when the command fails; the tests check only zero against nonzero.
        status = std::system(command.c_str());
        std::ifstream in(output);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(SaveDumpTest, PrintsWhatTheReaderTakesOrWhyItIgnoresTheFile) {
    g_SaveData.m_Lives[2] = 4321;
    // 3000000000 is above the int32 range, so the check needs the dump to print the stored 32 bits
    // as unsigned.
    g_SaveData.m_StageBestScore[1][3][4] = 3000000000u;
    PutSaved("save.dat", PackSaveData());
    g_ResultRanking.m_PlayerId = "player-7";
    PutSaved("copy_of_ranking", PackResultSave());
    // The same save-data bytes as save.dat. The dump must exit nonzero, say the game ignores the
    // file and name "member 1: not an int32" as the reason.
    PutSaved("globalsave.dat.bak", PackSaveData());

    int status = 0;
    std::string out = Dump("save.dat", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("lives 4321"), std::string::npos) << out;
    EXPECT_NE(out.find("[3][4] 3000000000"), std::string::npos) << out;

    out = Dump("copy_of_ranking", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("read as resultsave2.dat"), std::string::npos) << out;
    EXPECT_NE(out.find("\"player-7\""), std::string::npos) << out;

    out = Dump("globalsave.dat.bak", status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("ignores this file"), std::string::npos) << out;
    EXPECT_NE(out.find("member 1: not an int32"), std::string::npos) << out;
}

}  // namespace
