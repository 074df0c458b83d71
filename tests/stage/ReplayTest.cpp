// Whole stage runs from a seed and a button script, frame by frame against golden lines, and
// the replay program on the same fixture.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "datagen/writers/FontSheets.h"
#include "datagen/writers/Png.h"
#include "engine/core/SaveData.h"
#include "engine/math/Random.h"
#include "platform/DxHeadless.h"
#include "platform/StateReset.h"
#include "stage/CharacterManager.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/CameraRoute.h"
#include "stage/Player.h"
#include "stage/StageDraw.h"
#include "stage/StageStatus.h"
#include "support/GoldenFrame.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"

namespace {

using replay::ReplayRun;
using replay::ReplaySetup;

// A walled 51 x 51 field with a floor under the heroine's start, a few platforms, a slow
// four-point route and walkers placed around her.
constexpr const char* kFixtureStage = R"(map 51 51
background 10
chip . 0
chip X 1
chip G 21
grid
XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.......GGGGGGGG..................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................GGGGGGGGG.......X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X..................GGGGGGGGGGGGGG.................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.........XXXXXXXXXX..............................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.............................GGGGGGGGGG..........X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
X.................................................X
XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX
end
player 25 27
object 225 25 25 0 0.5 0 0 0
object 225 30 25 1 0.5 0 0 0
object 225 30 30 2 0.5 0 0 0
object 225 25 30 3 0.5 0 0 0
object 42 20 24 0
object 42 31 26 0
object 42 25 20 1
object 42 15 34 0
)";

// Held buttons, one entry per frame.
class Script {
public:
    // Appends `frames` copies of `held` to the script, so the mask repeats for that many frames.
    // The default mask of 0 holds nothing, which makes Hold(40) forty idle frames. It returns
    // *this so that calls can be chained.
    Script& Hold(int frames, ButtonMask held = 0) {
        frames_.insert(frames_.end(), static_cast<size_t>(frames), held);
        return *this;
    }
    // Down for one frame, then up for the next.
    Script& Tap(ButtonMask button) { return Hold(1, button).Hold(1); }
    // Index i is the mask that the i-th Step gets, and the vector's size is the script's length in
    // frames.
    const std::vector<ButtonMask>& Frames() const { return frames_; }

private:
    // Holds one mask per frame, in the order the frames run. Hold is the only place that appends
    // to it.
    std::vector<ButtonMask> frames_;
};

// Changes made between frames (as when the checkpoint is touched): frame number -> action.
using Events = std::vector<std::pair<int, std::function<void()>>>;

// Each test writes kFixtureStage into its own temp data folder as world 1 stage 1. The tool calls
// below reach that stage with "--stage 1_1".
class ReplayTest : public HeadlessTest {
protected:
    // HeadlessTest::SetUp runs before the stage is written, and the stage is written before any
    // test body starts a run.
    void SetUp() override {
        HeadlessTest::SetUp();
        std::string error;
        // This is an ASSERT, so a stage that fails to write stops the test and prints the writer's
        // reason.
        ASSERT_TRUE(replay::WriteReplayStage(DataDir(), 1, 1, kFixtureStage, &error)) << error;
    }

    // The same path goes to ReplaySetup, to the tool's --data argument and to the stage writer, so
    // all three see one folder.
    std::string DataDir() { return (TempDir() / "data").string(); }

    // Builds the setup for a seed. With rasterize true, for example Setup(23, true), the window is
    // 320 x 180 rather than 1280 x 720.
    ReplaySetup Setup(uint32_t seed, bool rasterize = false) {
        ReplaySetup setup;
        setup.dataDir = DataDir();
        setup.seed = seed;
        setup.rasterize = rasterize;
        // What the lines hold does not depend on the window's size; a small one rasterises fast.
        setup.windowWidth = rasterize ? 320 : 1280;
        setup.windowHeight = rasterize ? 180 : 720;
        return setup;
    }

    // The golden lines of a run; prepare runs once the stage has started.
    static std::vector<std::string> Run(const ReplaySetup& setup, const Script& script,
                                        const std::function<void()>& prepare = {}, const Events& events = {},
                                        size_t frames = SIZE_MAX) {
        // Run is static and returns a value, and gtest's ASSERT macros only work in functions that
        // return void. That is why the Start check below is an EXPECT.
        ReplayRun run;
        std::string error;
        std::vector<std::string> lines;
        EXPECT_TRUE(run.Start(setup, &error)) << error;
        if (prepare) prepare();
        // The run lasts for the shorter of `frames` and the script's length. The default of
        // SIZE_MAX runs the whole script, and a value of 150 stops after 150 lines.
        for (size_t i = 0; i < std::min(frames, script.Frames().size()); ++i) {
            for (const auto& [frame, action] : events) {
                if (frame == static_cast<int>(i)) action();
            }
            lines.push_back(replay::FormatReplayLine(run.Step(script.Frames()[i])));
        }
        return lines;
    }

    // For example, "idle" maps to GAME_SOURCE_DIR/tests/stage/golden/replay_idle.txt.
    static std::string Golden(const char* name) {
        return std::string(GAME_SOURCE_DIR) + "/tests/stage/golden/replay_" + name + ".txt";
    }
};

// Full tension and a walker at her side: charge, the special, stick hits with hit-stop, and the
// walkers' contact damage.
void FullTensionAndCloseWalkers() {
    // Both writes happen after Start and before the first step. The zeroed invincibleTimer leaves
    // the heroine open from frame 0 to the damage that the charge test counts.
    g_StageStatus.tension = static_cast<float>(SlotMaxTension());
    g_Player.invincibleTimer = 0;
}

// The script lasts 40 + 80 + 120 + 100 + 100 = 440 frames, and the first 40 press nothing.
Script ChargeSpecialAndDamage() {
    return Script()
        .Hold(40)
        .Hold(80, Button::TURN_R | Button::TURN_L)
        .Hold(120, Button::TURN_R)
        .Hold(100, Button::LEFT | Button::TURN_L)
        .Hold(100, Button::UP);
}

TEST_F(ReplayTest, RunsMatchTheirGoldens) {
    // The idle run is 300 frames with no buttons.
    const Script idle = Script().Hold(300);
    // The walking script is 60 + 60 + 2 + 80 + 2 + 80 + 60 = 344 frames long, and each Tap takes
    // two of them.
    const Script walking = Script()
                               .Hold(60, Button::RIGHT)
                               .Hold(60, Button::RIGHT | Button::TURN_R)
                               .Tap(Button::CHANGE)
                               .Hold(80, Button::LEFT | Button::TURN_L)
                               .Tap(Button::CHANGE)
                               .Hold(80, Button::UP | Button::TURN_R)
                               .Hold(60, Button::DOWN);
    // The checkpoint is touched at frame 100; the pause menu's retry (menu, down, decide, up to
    // yes, decide) restarts there at frame 160.
    const Script retry = Script()
                             .Hold(100, Button::RIGHT)
                             .Hold(40, Button::DOWN)
                             .Tap(Button::MENU)
                             .Hold(4)
                             .Tap(Button::DOWN)
                             .Hold(4)
                             .Tap(Button::DECIDE)
                             .Hold(4)
                             .Tap(Button::UP)
                             .Hold(4)
                             .Tap(Button::DECIDE)
                             .Hold(120, Button::LEFT);
    // Copies the route, the scroll and the heroine's position into their checkpoint fields, then
    // sets checkpointReached. It runs before step 100, when the retry script's first 100 RIGHT
    // frames are done and its DOWN frames begin.
    const Events touchCheckpoint = {{100, [] {
                                         g_ScrollRoute.checkpoint = g_ScrollRoute;
                                         g_Camera.checkpointScrollX = g_Camera.scrollX;
                                         g_Camera.checkpointScrollY = g_Camera.scrollY;
                                         g_Player.checkpointX = g_Player.posX;
                                         g_Player.checkpointY = g_Player.posY;
                                         g_StageStatus.checkpointReached = 1;
                                     }}};
    // Sets the first lives slot to 5 before the first frame, as the checkpoint test below also
    // does before it retries.
    const auto livesToRetry = [] { g_SaveData.m_Lives[0] = 5; };

    // One golden run. The seed goes to Setup, and prepare and events go to Run unchanged.
    struct Case {
        const char* name;
        uint32_t seed;
        Script script;
        std::function<void()> prepare;
        Events events;
    };
    // Each name picks its golden file through Golden(), so renaming a case needs the matching
    // replay_<name>.txt.
    const Case cases[] = {
        {"idle", 7, idle, {}, {}},
        {"walk_turn_fire", 11, walking, {}, {}},
        {"charge_special_damage", 23, ChargeSpecialAndDamage(), FullTensionAndCloseWalkers, {}},
        {"checkpoint_restart", 31, retry, livesToRetry, touchCheckpoint},
    };
    // Each case starts its own ReplayRun. CompareWithGolden returns an empty string on a match,
    // and the streamed name shows which case failed.
    for (const Case& c : cases) {
        const auto lines = Run(Setup(c.seed), c.script, c.prepare, c.events);
        EXPECT_EQ(replay::CompareWithGolden(Golden(c.name), lines), "") << c.name;
    }
}

TEST_F(ReplayTest, RunsRepeatInOneProcessAndWithRasterisingOn) {
    const Script script = ChargeSpecialAndDamage();
    // Two runs of one seed in a row in the same process must give the same lines. This holds only
    // if Start leaves nothing over from the run before it.
    const auto first = Run(Setup(23), script, FullTensionAndCloseWalkers);
    const auto second = Run(Setup(23), script, FullTensionAndCloseWalkers);
    // Rasterising is slow in unoptimised builds: the charge, the special and the first hits, in
    // a small window.
    const auto drawn = Run(Setup(23, true), script, FullTensionAndCloseWalkers, {}, 150);
    // The script is 440 frames long, so the first run has 440 lines. This ASSERT keeps
    // first.begin() + 150 inside the vector.
    ASSERT_EQ(first.size(), script.Frames().size());
    EXPECT_EQ(first, second);
    // Drawing must not change any line, so the 150 drawn lines equal the first 150 lines of the
    // run that did not draw.
    EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 150), drawn);
    // Another seed is another run.
    EXPECT_NE(first, Run(Setup(24), script, FullTensionAndCloseWalkers));
}

// A frame whose screen clear fails still moves effects and counts frames: only the picture is
// lost, so the run goes on as it would have (the draw queue, part of the hash, is left out).
TEST_F(ReplayTest, FailedScreenClearsLeaveTheRunUnchanged) {
    const Script script = ChargeSpecialAndDamage();
    // The state one run ends with: its lines without their second field, the present count, the
    // background's frame counter, the game's random state and a text line for each active effect.
    struct stEnd {
        std::vector<std::string> lines;
        int presents;
        int backgroundFrames;
        uint32_t gameRand;
        std::vector<std::string> effects;
    };
    // Each call starts a fresh run with seed 23 and the charge script. failClears decides whether
    // screen clears fail for that run.
    auto run = [&](bool failClears) {
        stEnd end;
        ReplayRun replayRun;
        std::string error;
        EXPECT_TRUE(replayRun.Start(Setup(23), &error)) << error;
        FullTensionAndCloseWalkers();
        // Clears are made to fail only after Start and preparation, so the stepped frames are the
        // only ones affected.
        DxHeadlessFailClears(failClears);
        for (ButtonMask held : script.Frames()) {
            std::string line = replay::FormatReplayLine(replayRun.Step(held));
            // Removes the second space-separated field along with the space before it. For "7 h1
            // x", first is 1 and the next space is at 4, so erase(1, 3) leaves "7 x".
            const size_t first = line.find(' ');
            line.erase(first, line.find(' ', first + 1) - first);
            end.lines.push_back(line);
        }
        // Counts presents for this run, and the blind run expects 0 of them.
        end.presents = DxHeadlessPresentCount();
        end.backgroundFrames = g_StageBackground.frameCounter;
        end.gameRand = g_GameRandState;
        // Walks both effect rings in order and records only active effects, as "kind frame x,y
        // alpha", so the order and values of the two runs must match exactly.
        for (const auto* ring : {&g_CharacterManager.effectsA, &g_CharacterManager.effectsB}) {
            for (const cEffectObject& e : *ring) {
                if (!e.active) continue;
                std::ostringstream text;
                text << e.kind << " " << e.frame << " " << e.x << "," << e.y << " " << e.alpha;
                end.effects.push_back(text.str());
            }
        }
        return end;
    };
    // The run that draws goes first and the blind one second, and each starts its own run.
    const stEnd drawn = run(false);
    const stEnd blind = run(true);
    EXPECT_EQ(blind.presents, 0);
    EXPECT_GT(drawn.presents, 0);
    // An ASSERT, so that the equality check on effects below compares real effects and not two
    // empty lists.
    ASSERT_FALSE(drawn.effects.empty());
    EXPECT_EQ(blind.lines, drawn.lines);
    EXPECT_EQ(blind.backgroundFrames, drawn.backgroundFrames);
    EXPECT_EQ(blind.gameRand, drawn.gameRand);
    EXPECT_EQ(blind.effects, drawn.effects);
}

// Stepping the charge script checks the run's state directly, without the golden lines.
TEST_F(ReplayTest, ChargeScriptReachesTheSpecialHitStopAndDamage) {
    // What the charge golden is meant to hold, checked on the run itself.
    ReplayRun run;
    std::string error;
    ASSERT_TRUE(run.Start(Setup(23), &error)) << error;
    FullTensionAndCloseWalkers();
    bool hitStop = false, special = false;
    const Script script = ChargeSpecialAndDamage();
    for (ButtonMask held : script.Frames()) {
        run.Step(held);
        // Both flags stick once set, because hit-stop and the special last only some frames and
        // would read false at the end.
        hitStop = hitStop || g_StageStatus.hitStop > 0;
        special = special || g_Player.specialActive;
    }
    EXPECT_TRUE(special);
    // The special is expected exactly once over the 440 frames, not merely at least once.
    EXPECT_EQ(g_StageStatus.specialAttackCount, 1);
    EXPECT_TRUE(hitStop);
    EXPECT_GE(g_StageStatus.damageCount, 1);
}

TEST_F(ReplayTest, CheckpointRetryRestartsWhereTheCheckpointWasTouched) {
    // The same retry as the golden, checked on its meaning: a second try, at the copy, protected.
    ReplayRun run;
    std::string error;
    ASSERT_TRUE(run.Start(Setup(31), &error)) << error;
    // Lives are set before any step, as livesToRetry does for the golden run.
    g_SaveData.m_Lives[0] = 5;
    // Walks right for 100 frames, up to the frame where the golden run touches the checkpoint.
    for (int i = 0; i < 100; ++i) run.Step(Button::RIGHT);
    // The checkpoint is set to 900, 1000 and not to where she stands, so the posX check after the
    // retry tells the checkpoint from her own position.
    g_Player.checkpointX = 900.0f;
    g_Player.checkpointY = 1000.0f;
    g_Camera.checkpointScrollX = g_Camera.scrollX;
    g_Camera.checkpointScrollY = g_Camera.scrollY;
    g_StageStatus.checkpointReached = 1;
    // MENU, DOWN, DECIDE, then UP, each followed by idle frames. After these ten frames the test
    // expects no retry yet, with tries still at 1.
    for (ButtonMask b : {Button::MENU, 0u, Button::DOWN, 0u, Button::DECIDE, 0u, 0u, 0u, Button::UP, 0u})
        run.Step(b);
    EXPECT_EQ(g_StageStatus.tries, 1);
    // This second DECIDE is the frame on which tries goes from 1 to 2.
    run.Step(Button::DECIDE);
    EXPECT_EQ(g_StageStatus.tries, 2);
    // After the retry the test expects play to resume, the no-damage flag to be cleared, the
    // heroine at the checkpoint's x, and 30 frames of invincibility.
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Play);
    EXPECT_EQ(g_StageStatus.noDamage, 0);
    EXPECT_EQ(g_Player.posX, 900.0f);
    EXPECT_EQ(g_Player.invincibleTimer, 30);
}

TEST_F(ReplayTest, ToolPrintsTheGoldenLinesAndTheFinalState) {
    const std::string inputPath = (TempDir() / "input.txt").string();
    // The file holds a comment line, then RIGHT, RIGHT TURN_R, "-", an empty line and CHANGE. The
    // expected run parses the same text without the comment, so the tool must skip the comment
    // line.
    std::ofstream(inputPath) << "# walk right, then turn\nRIGHT\nRIGHT TURN_R\n-\n\nCHANGE\n";
    std::vector<std::string> expected;
    {
        std::vector<ButtonMask> input;
        // This gives 5 frames, because "-" and an empty line each count as a frame with nothing
        // held, as the last test shows.
        ASSERT_TRUE(replay::ParseReplayInput("RIGHT\nRIGHT TURN_R\n-\n\nCHANGE\n", input, nullptr));
        ReplayRun run;
        ASSERT_TRUE(run.Start(Setup(5), nullptr));
        // Frames 5 to 7 get mask 0. The tool is asked for 8 frames from a 5-frame input, so it has
        // to run past the input's end with nothing held to match these lines.
        for (int i = 0; i < 8; ++i) {
            expected.push_back(replay::FormatReplayLine(run.Step(i < 5 ? input[static_cast<size_t>(i)] : 0)));
        }
    }

    std::ostringstream out, err;
    // The tool gets seed 5, level 1 and the same stage the in-process run used.
    const int code = replay::RunReplayTool({"--data", DataDir(), "--stage", "1_1", "--seed", "5", "--level",
                                            "1", "--input", inputPath, "--frames", "8", "--kinds", "doubles"},
                                           out, err);
    ASSERT_EQ(code, 0) << err.str();
    std::istringstream lines(out.str());
    std::string line;
    // Each of the 8 frame lines must match its in-process counterpart in order.
    for (const std::string& want : expected) {
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line, want);
    }
    // The ninth line is the final state as JSON. It lists 4 objects of each kind, the same counts
    // as the "object 42" and "object 225" entries in kFixtureStage.
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line.rfind("{\"state\": 1, \"level\": 1, \"rank\": 1, \"targetScore\": ", 0), 0u) << line;
    EXPECT_NE(line.find("\"objects\": {\"42\": 4, \"225\": 4}"), std::string::npos) << line;
    EXPECT_NE(line.find("\"bosses\": [null, null]"), std::string::npos) << line;
    EXPECT_NE(line.find("\"mtIndex\": "), std::string::npos) << line;
    // Nothing may follow the final state line.
    EXPECT_FALSE(std::getline(lines, line));

    // A bad command line, the exit code it must get and text its error output must contain. Here 2
    // is for arguments the tool refuses and 1 is for a stage or input that cannot be loaded or
    // read.
    struct Bad {
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    const Bad bad[] = {
        {{"--data", DataDir(), "--input", inputPath}, 2, "usage"},
        {{"--data", DataDir(), "--input", inputPath, "--frames", "x"}, 2, "wants a number"},
        {{"--data", DataDir(), "--input", inputPath, "--frames", "3", "--kinds", "all"},
         2,
         "doubles or game"},
        {{"--data", DataDir(), "--input", inputPath, "--frames", "3", "--stage", "one"}, 2, "W_S"},
        {{"--data", DataDir(), "--input", inputPath, "--frames", "3", "--stage", "2_5"}, 1, "did not load"},
        {{"--data", DataDir(), "--input", DataDir() + "/none.txt", "--frames", "3"}, 1, "cannot read"},
        {{"--data", DataDir(), "--frames"}, 2, "missing value"},
        {{"--data", DataDir(), "--input", inputPath, "--frames", "3", "--every", "2"}, 2, "go with --png"},
        {{"--data", DataDir(), "--input", inputPath, "--frames", "3", "--png", DataDir() + "/p", "--window",
          "big"},
         2,
         "WxH"},
    };
    // Each case runs with fresh output streams, so one case's error text cannot satisfy the next.
    for (const Bad& b : bad) {
        std::ostringstream o, e;
        EXPECT_EQ(replay::RunReplayTool(b.args, o, e), b.code) << b.message;
        EXPECT_NE(e.str().find(b.message), std::string::npos) << e.str();
    }
}

// Everything the tool is given is checked before the first frame runs: a number that would
// wrap, an input that never ends or is a folder, and a picture folder that cannot be written
// each stop the tool with its reason and no frame line, where they used to run silently on
// the wrong values, read without end, run an empty script or fail after the last frame.
TEST_F(ReplayTest, ToolRefusesWhatItCannotRunBeforeTheFirstFrame) {
    namespace fs = std::filesystem;
    const std::string inputPath = (TempDir() / "input.txt").string();
    std::ofstream(inputPath) << "RIGHT\n";
    const std::string longInput = (TempDir() / "long.txt").string();
    // The file is all newlines and one byte longer than kMaxReplayInputBytes.
    std::ofstream(longInput) << std::string(replay::kMaxReplayInputBytes + 1, '\n');
    const std::string manyFrames = (TempDir() / "frames.txt").string();
    {
        std::ofstream many(manyFrames);
        for (size_t i = 0; i <= replay::kMaxReplayInputFrames; ++i) many << "-\n";
    }
    const std::string pictures = (TempDir() / "pictures").string();
    // A folder named 000003.png takes the place where the tool's picture of frame 3 would go, so
    // the "--png pictures" case expects "cannot write pictures into".
    fs::create_directories(fs::path(pictures) / "000003.png");

    // Every case appends its own arguments to these, so a case repeats an option only when it
    // tests that option.
    const std::vector<std::string> base = {"--data", DataDir(), "--stage", "1_1", "--kinds", "doubles"};
    struct stCase {
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    // 4294967296 is 2^32, just past the largest seed. 4294967297 is 2^32 + 1 and 4294967312 is
    // 2^32 + 16, values that would wrap to 1 and 16 if cut to 32 bits.
    const stCase cases[] = {
        {{"--seed", "-1", "--input", inputPath, "--frames", "3"},
         2,
         "--seed wants a number from 0 to 4294967295"},
        {{"--seed", "4294967296", "--input", inputPath, "--frames", "3"}, 2, "--seed wants a number"},
        {{"--level", "4294967297", "--input", inputPath, "--frames", "3"},
         2,
         "--level wants a number from 1 to"},
        {{"--level", "0", "--input", inputPath, "--frames", "3"}, 2, "--level wants a number from 1 to"},
        {{"--level", "99999999999999999999999", "--input", inputPath, "--frames", "3"}, 2, "--level wants"},
        {{"--input", inputPath, "--frames", "-1"}, 2, "--frames wants a number from 0 to 10000000"},
        {{"--input", inputPath, "--frames", "10000001"}, 2, "--frames wants a number from 0 to 10000000"},
        {{"--input", inputPath, "--frames", " 3"}, 2, "--frames wants a number"},
        {{"--input", inputPath, "--frames", "3", "--png", pictures, "--every", "-30"}, 2, "--every wants"},
        {{"--input", inputPath, "--frames", "3", "--png", pictures, "--window", "4294967312x180"}, 2, "WxH"},
        {{"--input", inputPath, "--frames", "3", "--png", pictures, "--window", "320x180x"}, 2, "WxH"},
        {{"--input", inputPath, "--frames", "3", "--stage", "4294967297_1"}, 2, "W_S"},
        {{"--input", inputPath, "--frames", "3", "--stage", "1_1junk"}, 2, "W_S"},
        {{"--input", TempDir().string(), "--frames", "3"}, 1, "is not a regular file (a folder)"},
        {{"--input", "/dev/zero", "--frames", "3"}, 1, "/dev/zero is not a regular file (a device)"},
        {{"--input", longInput, "--frames", "3"}, 1, "is longer than 16777216 bytes"},
        {{"--input", manyFrames, "--frames", "3"}, 1, "line 1000001: more than 1000000 frames"},
        {{"--input", inputPath, "--frames", "3", "--png", pictures}, 1, "cannot write pictures into"},
    };
    // Each case expects its exit code, its message and an empty standard output, since no frame
    // line may come before the refusal.
    for (const stCase& c : cases) {
        std::vector<std::string> args = base;
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.message);
        std::ostringstream out, err;
        EXPECT_EQ(replay::RunReplayTool(args, out, err), c.code);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }

    std::vector<std::string> args = base;
    // With 3 frames and no --every, a successful run is expected to write only 000003.png.
    args.insert(args.end(), {"--input", inputPath, "--frames", "3", "--png", pictures, "--window", "64x36"});
    // A folder that may not be written (the superuser writes it all the same).
    fs::remove(fs::path(pictures) / "000003.png");
    // Leaves only owner read and search on the folder, with no write.
    fs::permissions(pictures, fs::perms::owner_read | fs::perms::owner_exec);
    // The probe's own write shows whether the permission actually blocks writing. When it does
    // not, as for the superuser, the refusal check is skipped.
    if (!std::ofstream(fs::path(pictures) / "probe")) {
        std::ostringstream out, err;
        EXPECT_EQ(replay::RunReplayTool(args, out, err), 1);
        EXPECT_NE(err.str().find("cannot write pictures into " + pictures), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
    // Removes the probe a superuser may have written and gives full permissions back before the
    // run that must succeed.
    fs::remove(fs::path(pictures) / "probe");
    fs::permissions(pictures, fs::perms::owner_all);

    // The same folder takes the run once it can be written, and trying it first leaves nothing
    // behind but the pictures.
    std::ostringstream out, err;
    // The run must succeed in the same folder after the refused attempt.
    ASSERT_EQ(replay::RunReplayTool(args, out, err), 0) << err.str();
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(pictures))
        written.push_back(entry.path().filename().string());
    // The folder must hold exactly 000003.png, so neither the refused run nor the tool's checks
    // leave any other file in it.
    EXPECT_EQ(written, std::vector<std::string>{"000003.png"});
}

// An input made on the fly by another program comes through a pipe, which the tool reads as a
// file.
TEST_F(ReplayTest, ToolReadsItsInputFromAPipe) {
    const std::filesystem::path pipe = TempDir() / "input.pipe";
    // Creates a named pipe that only the owner can read and write.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::atomic<bool> opened{false};
    // Opening a FIFO for writing blocks until a reader opens it. So opened becomes true only once
    // the tool has opened the pipe.
    std::thread writer([&] {
        std::ofstream script(pipe);
        opened = true;
        script << "RIGHT\nRIGHT\n";
    });
    std::ostringstream out, err;
    const int code = replay::RunReplayTool({"--data", DataDir(), "--stage", "1_1", "--input", pipe.string(),
                                            "--frames", "2", "--kinds", "doubles"},
                                           out, err);
    // A tool that never opened the pipe leaves the writer waiting for a reader.
    if (!opened) std::ifstream release(pipe);
    writer.join();
    EXPECT_EQ(code, 0) << err.str();
    const std::string lines = out.str();
    // Three newlines means the two frame lines plus the final state line.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3);
}

TEST_F(ReplayTest, FinalStateAndFrameHashShowTheBossSlots) {
    ReplayRun run;
    // One step runs before the boss is placed, so the run has started and has a frame behind it.
    ASSERT_TRUE(run.Start(Setup(5), nullptr));
    run.Step(0);
    auto boss = std::make_unique<cBossBase>();
    boss->factoryKind = 271;
    boss->mode = 1;
    boss->bossState = eBossState::Fighting;
    boss->hp = 12.5f;
    boss->stockTimer = 99;
    boss->scoreValue = 1234;
    // Only the second slot gets a boss, so the JSON expects null for the first slot.
    ReplaceBoss(g_SecondBoss, std::move(boss));
    const std::string json = run.FinalStateJson();
    // The fields come out as "kind", "variant" and "bossState", with Fighting written as 2 and hp
    // written with two decimals (12.50).
    EXPECT_NE(json.find("\"bosses\": [null, {\"kind\": 271, \"variant\": 1, \"bossState\": 2, \"hp\": 12.50, "
                        "\"stockTimer\": 99, \"scoreValue\": 1234}]"),
              std::string::npos)
        << json;
    // Changing stockIndex alone must change the frame hash, so the hash covers that field.
    const uint64_t before = replay::HashReplayFrame();
    g_SecondBoss->stockIndex = 1;
    EXPECT_NE(replay::HashReplayFrame(), before);
}

// A one-stock boss that fights from its first frame and is gone once the stock ends.
class OneStockBoss : public cBossBase {
public:
    // Fight is bound as the boss's first action.
    OneStockBoss() { Bind(&OneStockBoss::Fight); }
    // Each call marks the boss as fighting and hands AttackEnd the Gone action.
    void Fight() {
        bossState = eBossState::Fighting;
        AttackEnd(ActionOf(&OneStockBoss::Gone));
    }
    // Marks the boss defeated.
    void Gone() { bossState = eBossState::Defeated; }
};

// The final JSON lists each stock that ended, in the frame it ended (a script's HP 0 counts as
// a defeat), and a stock still running when the run stops as finished on the last frame.
TEST_F(ReplayTest, FinalStateListsTheBossStocksThatEnded) {
    ReplayRun run;
    ASSERT_TRUE(run.Start(Setup(5), nullptr));
    // Puts a OneStockBoss with 50 of 50 HP, score 777 and the given kind and variant into a slot,
    // replacing whatever the slot held.
    const auto place = [](std::unique_ptr<cBossBase>& slot, int kind, int variant) {
        auto boss = std::make_unique<OneStockBoss>();
        boss->factoryKind = kind;
        boss->mode = variant;
        boss->SetPosition(9000.0f, -3000.0f);
        boss->active = true;
        boss->hp = boss->maxHp = 50.0f;
        boss->stockTimer = 100000000;  // long enough that the time bonus keeps the value whole
        boss->scoreValue = 777;
        ReplaceBoss(slot, std::move(boss));
    };
    // Frames are counted from 1 with each Step. Both bosses are placed after frame 1, steps for
    // frames 2 to 4 follow, and HP drops to 0 before frame 5.
    run.Step(0);
    place(g_CurrentBoss, 251, 2);
    place(g_SecondBoss, 260, 0);
    for (int i = 0; i < 3; ++i) run.Step(0);
    g_CurrentBoss->hp = 0.0f;
    // Frames 5 to 8 run. The first boss's defeat is reported at frame 5 and pays 777, while the
    // second boss is still running at frame 8, the last frame, and is reported as "finished" with
    // 0 paid.
    for (int i = 0; i < 4; ++i) run.Step(0);
    const std::string json = run.FinalStateJson();
    EXPECT_NE(json.find("\"bossEvents\": [{\"frame\": 5, \"kind\": 251, \"variant\": 2, \"slot\": 0, "
                        "\"how\": \"defeated\", \"stock\": 0, \"row\": 0, \"paid\": 777}, "
                        "{\"frame\": 8, \"kind\": 260, \"variant\": 0, \"slot\": 1, \"how\": \"finished\", "
                        "\"stock\": 0, \"row\": 0, \"paid\": 0}]"),
              std::string::npos)
        << json;
    // The running stock is reported, not ended: the next frame reports it again, one frame later.
    run.Step(0);
    // A ninth frame makes the running boss's event report frame 9 instead of a third event.
    ASSERT_EQ(run.BossEvents().size(), 2u);
    EXPECT_EQ(run.BossEvents()[1].frame, 9);

    // A new run starts with no events.
    ASSERT_TRUE(run.Start(Setup(5), nullptr));
    run.Step(0);
    EXPECT_TRUE(run.BossEvents().empty());
}

// What a maintainer pictures a stage with: the frames drawn from the data folder's own image
// files and fonts (grid sheets here, so each sprite shows the sheet and the cell it came from),
// written every N frames and at the last one.
TEST_F(ReplayTest, ToolPicturesTheFramesWithTheDataFolderImages) {
    // An image file the run draws from, with the pixel size it is written at.
    struct Sheet {
        const char* path;
        int width, height;
    };
    const Sheet sheets[] = {
        {"img/dot/player.png", 512, 512},
        {"img/dot/enemy_set.png", 256, 256},
        {"img/dot/world1enemy.png", 768, 256},
        {"img/dot/object.png", 1600, 256},
        {"img/dot/charactericon.png", 256, 64},
        {"img/dot/enemybullet.png", 256, 256},
        {"img/system/main_set_Sorban.png", 1854, 1666},
        {"img/system/main_system_gage.png", 256, 64},
        {"img/system/mainsystem_pomeri.png", 1024, 512},
    };
    // Each sheet is written under DataDir() at its listed size, with its folders created first.
    for (const Sheet& sheet : sheets) {
        const std::filesystem::path path = std::filesystem::path(DataDir()) / sheet.path;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(datagen::WritePng(path.string(), GridSheet(sheet.width, sheet.height, 32))) << sheet.path;
    }
    // A 256-pixel font sheet holding only the listed characters, written into the data folder as
    // font.mfw.
    datagen::stFontSheetOptions font;
    font.sheetSide = 256;
    font.codePoints = datagen::CodePointsFromUtf8("0123456789 ,.:/%xLvSCOREabcdefghijklmnopqrstuvwyz");
    datagen::stGeneratedFont generated;
    std::string error;
    ASSERT_TRUE(datagen::GenerateFontSheets(font, generated, &error)) << error;
    ASSERT_TRUE(datagen::WriteGeneratedFont(DataDir(), "font.mfw", generated));

    const std::string inputPath = (TempDir() / "input.txt").string();
    std::ofstream input(inputPath);
    // 75 input lines: 60 frames of RIGHT TURN_R, then 15 of UP.
    for (int i = 0; i < 75; ++i) input << (i < 60 ? "RIGHT TURN_R\n" : "UP\n");
    input.close();
    const std::string pictures = (TempDir() / "pictures").string();
    std::ostringstream out, err;
    // Asks for 75 frames with "--every 30", so pictures are expected at frames 30 and 60 and at
    // the last frame, 75.
    ASSERT_EQ(replay::RunReplayTool(
                  {"--data", DataDir(), "--stage", "1_1", "--seed", "3", "--input", inputPath, "--frames",
                   "75", "--kinds", "game", "--png", pictures, "--every", "30", "--window", "320x180"},
                  out, err),
              0)
        << err.str();

    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(pictures))
        written.push_back(entry.path().filename().string());
    // Directory iteration order is not specified, so the names are sorted before comparing.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"000030.png", "000060.png", "000075.png"}));
    datagen::stRgbaImage frame;
    ASSERT_TRUE(datagen::ReadPng(pictures + "/000075.png", frame, &error)) << error;
    // The frame-75 picture is compared pixel by pixel with the golden image.
    CheckAgainstGolden(frame, std::string(GAME_SOURCE_DIR) + "/tests/stage/golden/replay_picture_frame.png");
}

// A relative picture folder is the one the tool was started in, though the run works from
// inside the data folder.
TEST_F(ReplayTest, ToolWritesPicturesToARelativeFolderWhereItStarted) {
    namespace fs = std::filesystem;
    const fs::path pictures = TempDir() / "pictures";
    // The picture path is made relative to where the test process stands.
    const std::string relative = fs::relative(pictures, fs::current_path()).string();
    // Asserts that the path is really relative, or the test would not cover the relative case.
    ASSERT_FALSE(fs::path(relative).is_absolute());
    const std::string inputPath = (TempDir() / "input.txt").string();
    std::ofstream(inputPath) << "RIGHT\n";
    std::ostringstream out, err;
    ASSERT_EQ(
        replay::RunReplayTool({"--data", DataDir(), "--stage", "1_1", "--seed", "3", "--input", inputPath,
                               "--frames", "2", "--kinds", "doubles", "--png", relative, "--window", "64x36"},
                              out, err),
        0)
        << err.str();
    // With 2 frames, the last picture is 000002.png, and it must be under the folder the relative
    // path names from the start directory.
    EXPECT_TRUE(fs::is_regular_file(pictures / "000002.png"));
    // No copy of the picture may appear anywhere under the data folder, where the run works from.
    for (const auto& entry : fs::recursive_directory_iterator(DataDir()))
        EXPECT_NE(entry.path().filename(), "000002.png") << entry.path();
}

// A stream that raises a signal once it has taken a number of lines: a quit signal that
// arrives while the run is under way.
class SignalAfterLines : public std::stringbuf {
public:
    // lines counts down the newlines still to come before the signal.
    SignalAfterLines(int signal, int lines) : m_signal(signal), m_lines(lines) {}

protected:
    // The newline that brings the count to 0 raises the signal, after the earlier lines have been
    // stored. The count then goes below 0 and never reaches 0 again, so each buffer raises the
    // signal only once.
    int_type overflow(int_type c) override {
        if (c == '\n' && --m_lines == 0) std::raise(m_signal);
        return std::stringbuf::overflow(c);
    }
    // Sends bulk writes through overflow one character at a time, so newlines inside a long write
    // are also counted. It always reports all n characters as taken.
    std::streamsize xsputn(const char* text, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i) overflow(static_cast<unsigned char>(text[i]));
        return n;
    }

private:
    int m_signal;
    int m_lines;
};

// SIGTERM and SIGINT end a run at the next frame, as they end the game: the final state still
// goes out and the status says the run was cut short.
TEST_F(ReplayTest, ToolEndsOnAQuitSignal) {
    const std::string inputPath = (TempDir() / "input.txt").string();
    std::ofstream(inputPath) << "RIGHT\n";
    // Both signals go through the same run and the same expectations.
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // Both tool runs happen inside one test, so the state is reset before each one.
        ResetAllState();
        // The signal comes as the third frame line is written.
        SignalAfterLines buffer(signal, 3);
        std::ostream out(&buffer);
        std::ostringstream err;
        const int code =
            replay::RunReplayTool({"--data", DataDir(), "--stage", "1_1", "--seed", "3", "--input", inputPath,
                                   "--frames", "1000000", "--kinds", "doubles"},
                                  out, err);
        // A run cut short by the signal ends with code 1, and the message reports 3 of the 1000000
        // frames that were asked for.
        EXPECT_EQ(code, 1);
        EXPECT_NE(err.str().find("stopped by a quit signal after 3 of 1000000 frames"), std::string::npos)
            << err.str();
        const std::string text = buffer.str();
        // Four newlines means three frame lines and the final state, which still goes out after
        // the signal.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
        EXPECT_NE(text.find("\n{\"state\": "), std::string::npos);
    }
}

TEST_F(ReplayTest, InputScriptsAndGoldenComparison) {
    std::vector<ButtonMask> frames;
    std::string error;
    // A comment line is skipped, CRLF endings are accepted, and both an empty line and "-" give a
    // frame with no buttons. That makes 4 frames.
    ASSERT_TRUE(replay::ParseReplayInput("# comment\nUP LEFT\r\n\n-\nMENU CHANGE TURN_L\n", frames, &error));
    EXPECT_EQ(frames, (std::vector<ButtonMask>{Button::UP | Button::LEFT, 0, 0,
                                               Button::MENU | Button::CHANGE | Button::TURN_L}));
    // An unknown name fails the parse, and the error names the line number and the button.
    EXPECT_FALSE(replay::ParseReplayInput("UP\nJUMP\n", frames, &error));
    EXPECT_EQ(error, "line 2: unknown button JUMP");

    const std::string path = (TempDir() / "golden.txt").string();
    std::ofstream(path) << "1 a\n2 b\n3 c\n";
    // A match returns an empty string, and a mismatch returns the first line that differs from the
    // golden.
    EXPECT_EQ(replay::CompareWithGolden(path, {"1 a", "2 b", "3 c"}), "");
    EXPECT_EQ(replay::CompareWithGolden(path, {"1 a", "2 x", "3 c"}),
              "first difference:\n  golden: 2 b\n  run:    2 x");
    // Both too few lines and too many are reported, and a missing golden file points to
    // UPDATE_GOLDEN.
    EXPECT_NE(replay::CompareWithGolden(path, {"1 a", "2 b"}).find("golden more"), std::string::npos);
    EXPECT_NE(replay::CompareWithGolden(path, {"1 a", "2 b", "3 c", "4 d"}).find("the golden 3"),
              std::string::npos);
    EXPECT_NE(replay::CompareWithGolden(path + ".none", {}).find("UPDATE_GOLDEN"), std::string::npos);

    // Rewriting a golden is never a pass.
    const char* const previous = std::getenv("UPDATE_GOLDEN");
    const std::string kept = previous ? previous : "";
    setenv("UPDATE_GOLDEN", "1", 1);
    // With UPDATE_GOLDEN set, the golden file is rewritten with the run's lines, and the call
    // still returns a message rather than an empty string.
    const std::string rewritten = replay::CompareWithGolden(path, {"1 a", "2 y"});
    if (previous) {
        setenv("UPDATE_GOLDEN", kept.c_str(), 1);
    } else {
        unsetenv("UPDATE_GOLDEN");
    }
    EXPECT_NE(rewritten.find("golden rewritten"), std::string::npos) << rewritten;
    // The rewritten file now holds "1 a" and "2 y", so a plain comparison matches.
    EXPECT_EQ(replay::CompareWithGolden(path, {"1 a", "2 y"}), "");
}

}  // namespace
