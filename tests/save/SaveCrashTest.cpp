#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "engine/core/GameState.h"
#include "platform/DxChildProcess.h"
#include "platform/DxLocalTime.h"
#include "save/GlobalSaveFile.h"
#include "save/ResultSaveFile.h"
#include "save/SaveDataFile.h"
#include "support/SaveFixture.h"
#include "support/SaveKillRecords.h"

namespace {

class SaveCrashTest : public SaveFileTest {};

// A writer killed at any moment leaves each file whole: the last set it finished or the one
// before, never a cut or mixed file, and the game's readers take every one of them.
TEST_F(SaveCrashTest, KilledWriterLeavesWholeFiles) {
    const stKillTestFiles a = KillTestFiles(0);
    const stKillTestFiles b = KillTestFiles(1);
    ASSERT_NE(a.saveData.size(), b.saveData.size());
    ASSERT_NE(a.resultSave.size(), b.resultSave.size());

    const std::string program = std::string(GAME_BINARY_DIR) + "/tests/programs/save_writer_loop";
    const std::string folder = (TempDir() / "save").string();
    std::mt19937 random(20260315);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        const int pid = DxSpawnProcess(program, {folder});
        ASSERT_GT(pid, 0);
        // The first round waits for the first complete set; later rounds start over whole files.
        for (int wait = 0; wait < 2000 && !(SavedExists("save.dat") && SavedExists("globalsave.dat") &&
                                            SavedExists("resultsave2.dat"));
             ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_TRUE(DxKillProcess(pid));

        const std::string saveData = ReadSaved("save.dat");
        const std::string globalSave = ReadSaved("globalsave.dat");
        const std::string resultSave = ReadSaved("resultsave2.dat");
        EXPECT_TRUE(saveData == a.saveData || saveData == b.saveData) << saveData.size();
        EXPECT_TRUE(globalSave == a.globalSave || globalSave == b.globalSave) << globalSave.size();
        EXPECT_TRUE(resultSave == a.resultSave || resultSave == b.resultSave) << resultSave.size();
        std::string reason;
        EXPECT_TRUE(ApplySaveDataBytes(saveData, reason)) << reason;
        EXPECT_TRUE(ApplyGlobalSaveBytes(globalSave, reason)) << reason;
        EXPECT_TRUE(ApplyResultSaveBytes(resultSave, reason)) << reason;
    }
}

}  // namespace
