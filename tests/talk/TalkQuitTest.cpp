// The whole game quitting while a talk script works inside C and leaves looping finalisers,
// after it tried what once crashed the game: every way of quitting ends the game promptly,
// through its shutdown, with its files written. A quit signal may land on any of the game's
// threads; under ThreadSanitizer the case where another thread takes it checks that its flag
// reaches the script's thread without a race.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameState.h"
#include "platform/DxExit.h"
#include "platform/DxHeadless.h"
#include "platform/DxSystem.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "platform/TextCodec.h"
#include "shell/AppMain.h"
#include "shell/GameMain.h"
#include "support/BuildPaths.h"
#include "support/HeadlessTest.h"
#include "talk/ADVLayer.h"
#include "talk/ADVManager.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kScenario = "talk/script/scenario/busy.lua";
constexpr int kQuitFrame = 2;
// Catches a hang, not a slow machine: the budget ends a frame in well under a second.
constexpr double kHangSeconds = 30;

enum class eQuit { Signal, SignalToAnotherThread, Window, Title };

eQuit g_quitBy = eQuit::Signal;
int g_frame = 0;
bool g_quitSent = false;
std::chrono::steady_clock::time_point g_quitTime;
bool g_quitSeenBeforeTheLoop = false;

// Another thread takes the signal (raise delivers it to the thread that calls it). It is not
// joined before the script reads the flag: joining would order the handler's write before that
// read and hide a race between them.
void SignalFromAnotherThread() {
    std::thread worker([] { std::raise(SIGTERM); });
    const auto start = std::chrono::steady_clock::now();
    while (!DxQuitRequested() &&
           std::chrono::steady_clock::now() - start < std::chrono::duration<double>(kHangSeconds))
        std::this_thread::yield();
    g_quitSeenBeforeTheLoop = DxQuitRequested();
    worker.join();
}

// Called by the scenario in its endless work: quits, once, the chosen way.
int QuitNow(lua_State*) {
    if (g_frame < kQuitFrame || g_quitSent) return 0;
    g_quitSent = true;
    g_quitTime = std::chrono::steady_clock::now();
    switch (g_quitBy) {
        case eQuit::Signal:
            std::raise(SIGTERM);
            break;
        case eQuit::SignalToAnotherThread:
            SignalFromAnotherThread();
            break;
        case eQuit::Window:
            DxHeadlessCloseWindow();
            break;
        case eQuit::Title:
            g_QuitRequested = 1;
            break;
    }
    return 0;
}

// Every frame runs the scenario; one that ended (stopped by the budget) starts again.
void TalkEveryFrame(int) {
    ADVManager* manager = ADVManager::GetInstance();
    ++g_frame;
    if (g_frame == 1) {
        ASSERT_NE(manager->layer, nullptr);
        ASSERT_NE(manager->layer->LuaState(), nullptr);
        lua_register(manager->layer->LuaState(), "quitNow", QuitNow);
    }
    if (manager->IsFinished() || g_frame == 1) manager->StartScript(kScenario);
    manager->Update();
}

class TalkQuitTest : public HeadlessTest {
protected:
    // A game folder whose data is the demo data but for the scenario folder, which holds
    // the busy scenario alone.
    fs::path MakeGameFolder() {
        const fs::path folder = TempDir() / "game";
        MirrorBut(fs::path(GAME_BINARY_DIR) / "data", folder / "data", "talk/script/scenario");
        std::ofstream(folder / "data" / kScenario, std::ios::binary)
            << "\xEF\xBB\xBF"
               // What once took the game down at once: luabind's constructor on a table, on
               // a live object, on its own class.
               "pcall(function() DrawEffect.__init({}) end)\n"
               "pcall(function() local e = DrawEffect() DrawEffect.__init(e, 1024) end)\n"
               "pcall(function() DrawEffect.__init(DrawEffect, 7) end)\n"
               "keep = keep or {}\n"
               "for i = 1, 100 do\n"
               "  keep[#keep + 1] = setmetatable({}, {__gc = function() while true do end end})\n"
               "end\n"
               "local t = {} for i = 1, 300000 do t[i] = i end\n"
               // A sort this long goes on over frames: each round asks for the quit, which
               // comes from the second frame on.
               "while true do quitNow() table.sort(t) end\n";
        DxOverrideModulePath(Utf8ToUtf16((folder / "game").string()));
        return folder;
    }

    // Links every entry of from into to, except along keep, whose last folder is made empty.
    static void MirrorBut(const fs::path& from, const fs::path& to, const fs::path& keep) {
        fs::create_directories(to);
        const fs::path head = *keep.begin();
        const fs::path rest = keep.lexically_relative(head);
        for (const auto& entry : fs::directory_iterator(from)) {
            const fs::path name = entry.path().filename();
            if (name != head) {
                fs::create_symlink(entry.path(), to / name);
            } else if (rest.empty() || rest == ".") {
                fs::create_directories(to / name);
            } else {
                MirrorBut(entry.path(), to / name, rest);
            }
        }
    }
};

TEST_F(TalkQuitTest, EveryWayOfQuittingEndsABusyTalkWithTheFilesWritten) {
    const struct {
        const char* what;
        eQuit how;
    } cases[] = {{"SIGTERM", eQuit::Signal},
                 {"SIGTERM to another thread", eQuit::SignalToAnotherThread},
                 {"the window closed", eQuit::Window},
                 {"the title's exit", eQuit::Title}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetAllState();
        std::vector<std::string> errors;
        SetLogSink([&errors](eLogLevel level, const std::string& text) {
            if (level == eLogLevel::Error) errors.push_back(text);
        });
        const fs::path folder = MakeGameFolder();
        g_quitBy = c.how;
        g_frame = 0;
        g_quitSent = false;
        g_quitSeenBeforeTheLoop = false;
        SetGameMainDispatch(TalkEveryFrame);
        EXPECT_EQ(RunApplication({}, eDxBackend::Headless), 0);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - g_quitTime).count();
        SetLogSink(nullptr);
        ASSERT_TRUE(g_quitSent);
        EXPECT_LT(seconds, kHangSeconds);
        // The frames before the quit each ended by the budget and the loop went on.
        EXPECT_GE(g_frame, kQuitFrame);
        for (const char* file : {"KeyMap.ini", "save.dat", "globalsave.dat"})
            EXPECT_TRUE(fs::is_regular_file(folder / "save" / file)) << file;
        // The finalisers left at shutdown stop at once: a few are logged, the rest counted.
        int finaliserLines = 0;
        for (const std::string& line : errors)
            if (line.find("finaliser") != std::string::npos) ++finaliserLines;
        EXPECT_LE(finaliserLines, 9);
        if (c.how == eQuit::SignalToAnotherThread) {
            EXPECT_TRUE(g_quitSeenBeforeTheLoop);
            // The script stopped for the quit, not for its budget or its clock.
            EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& line) {
                return line.find("the game is quitting") != std::string::npos;
            }));
        }
        fs::remove_all(folder);
    }
}

}  // namespace
