// What the save folder keeps of files it cannot use, and what it leaves behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameState.h"
#include "engine/text/CharCode.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "save/SaveDataFile.h"
#include "save/SaveFolderFile.h"
#include "support/SaveFixture.h"

namespace fs = std::filesystem;

namespace {

class SaveFolderFileTest : public SaveFileTest {
protected:
    // Another version's save, different each time it is asked for.
    std::string OtherVersionSave(int n) {
        return datagen::SaveFileBytes(20161203 + static_cast<uint32_t>(n), Body(PackSaveData()));
    }
    fs::path Saved(const std::string& name) { return TempDir() / "save" / name; }
    // A new run: nothing of the last one stays in memory, the files stay on disk.
    void NewRun() {
        ResetAllState();
        g_SaveFolder = Utf8ToUtf16((TempDir() / "save").string() + "/");
    }
    std::vector<std::string> ErrorsOf(void (*step)()) {
        std::vector<std::string> errors;
        SetLogSink([&errors](eLogLevel level, const std::string& text) {
            if (level == eLogLevel::Error) errors.push_back(text);
        });
        step();
        SetLogSink(nullptr);
        return errors;
    }
};

// A file the game does not take is moved aside before the first write. When that move fails,
// the run writes nothing over it: the player's only copy outlives the run.
TEST_F(SaveFolderFileTest, UnusableSaveThatCannotBeKeptIsNotOverwritten) {
    struct stCase {
        const char* what;
        int blockedNames;  // folders at ".bak", ".bak.1", ...
        const char* keptAs;
    };
    const stCase cases[] = {
        {"a folder at .bak", 1, "save.dat.bak.1"},
        {"folders at every name", 10, nullptr},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(TempDir() / "save");
        fs::create_directories(TempDir() / "save");
        NewRun();
        const std::string old = OtherVersionSave(0);
        PutSaved("save.dat", old);
        for (int i = 0; i < c.blockedNames; ++i) {
            fs::create_directories(Saved("save.dat.bak" + (i ? "." + std::to_string(i) : std::string())) /
                                   "x");
        }
        LoadSaveData();
        const std::vector<std::string> errors = ErrorsOf([] { WriteSaveData(); });
        if (c.keptAs) {
            EXPECT_EQ(ReadSaved(c.keptAs), old);
            EXPECT_EQ(ReadSaved("save.dat"), PackSaveData());
        } else {
            EXPECT_EQ(ReadSaved("save.dat"), old);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find("save.dat was not applied and cannot be kept"), std::string::npos)
                << errors[0];
            // Every later write of the run holds back too.
            WriteSaveData();
            EXPECT_EQ(ReadSaved("save.dat"), old);
        }
    }
}

// Each run's unusable file gets a kept copy of its own; with nine numbered copies the oldest
// of them gives way.
TEST_F(SaveFolderFileTest, EveryUnusableSaveKeepsItsOwnCopy) {
    std::vector<std::string> bad;
    for (int run = 0; run < 11; ++run) {
        NewRun();
        bad.push_back(OtherVersionSave(run));
        PutSaved("save.dat", bad.back());
        LoadSaveData();
        WriteSaveData();
        // Distinct ages whatever the file system's clock resolution.
        if (run <= 9) {
            const fs::path kept =
                run == 0 ? Saved("save.dat.bak") : Saved("save.dat.bak." + std::to_string(run));
            fs::last_write_time(kept, fs::file_time_type::clock::now() - std::chrono::hours(100 - run));
        }
    }
    EXPECT_EQ(ReadSaved("save.dat.bak"), bad[0]);
    EXPECT_EQ(ReadSaved("save.dat.bak.1"), bad[10]);  // the oldest numbered copy went
    for (int n = 2; n <= 9; ++n)
        EXPECT_EQ(ReadSaved(("save.dat.bak." + std::to_string(n)).c_str()), bad[n]) << n;
    EXPECT_FALSE(SavedExists("save.dat.bak.10"));
}

// A rewritten file keeps the rights the player gave the old one; a new one is the player's own.
TEST_F(SaveFolderFileTest, RewrittenSaveKeepsItsModeAndANewOneIsPrivate) {
    auto mode = [this](const char* name) {
        struct stat st {};
        stat(Saved(name).c_str(), &st);
        return st.st_mode & 0777;
    };
    WriteSaveData();
    EXPECT_EQ(mode("save.dat"), 0600u);
    chmod(Saved("save.dat").c_str(), 0644);
    WriteSaveData();
    EXPECT_EQ(mode("save.dat"), 0644u);
}

// A write killed between creating its temporary and the rename leaves the temporary: the next
// start removes those of the game's own files and nothing else.
TEST_F(SaveFolderFileTest, StartUpRemovesOnlyTheGamesOwnStaleTemporaries) {
    const char* stale[] = {"save.dat.tmp.a1B2c3", "globalsave.dat.tmp.XXXXXX", "KeyMap.ini.tmp.000000"};
    const char* kept[] = {"notes.txt.tmp.a1B2c3", "save.dat.tmp.toolong7", "save.dat.tmp.abc"};
    for (const char* name : stale) PutSaved(name, "");
    for (const char* name : kept) PutSaved(name, "");
    fs::create_directory(Saved("resultsave2.dat.tmp.folder"));
    RemoveStaleSaveTemporaries();
    for (const char* name : stale) EXPECT_FALSE(SavedExists(name)) << name;
    for (const char* name : kept) EXPECT_TRUE(SavedExists(name)) << name;
    EXPECT_TRUE(fs::is_directory(Saved("resultsave2.dat.tmp.folder")));
}

TEST_F(SaveFolderFileTest, LargestVersionIsLoggedUnsigned) {
    PutSaved("save.dat", std::string("\xCF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x90", 10));
    const std::vector<std::string> errors = ErrorsOf([] { LoadSaveData(); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("version 18446744073709551615, not 20161202"), std::string::npos) << errors[0];
}

}  // namespace
