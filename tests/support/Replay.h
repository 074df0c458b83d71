#pragma once
// Deterministic replays of the stage scene: a stage run headless from a seed and a script of
// held buttons, one hash per frame. Tests compare the per-frame lines with a golden file;
// tools/replay prints them for a bug report. Never part of the game.
//
// A run is:
//   1. ResetAllState, the headless back end (rasterising on or off), blank images of the demo
//      data's sizes in every image group the stage draws from, the headless keyboard;
//   2. the data folder mounted as the game's base folder ("stage/W_S.dsm" is read from it);
//   3. the object kinds registered (the harness's own doubles, or the game's classes);
//   4. InitGenRand(seed), slot 0, level L, the world and stage chosen, StartStage;
//   5. per frame: the script's buttons held on the headless keyboard, UpdateInput,
//      UpdateStageScene, then a hash of the frame (see HashReplayFrame).
//
// Typical test use:
//   ReplaySetup setup;                 // data folder, stage, seed, level, kinds
//   ReplayRun run;
//   ASSERT_TRUE(run.Start(setup, &error));
//   for (ButtonMask held : script) lines.push_back(FormatReplayLine(run.Step(held)));
//   EXPECT_EQ(CompareWithGolden(path, lines), "");
//
// Golden files hold one line per frame:
//   frame hash state level score x,y objects mt
// (frame from 1, hash in hex, the stage state, the level, the target score, the heroine's
// position with one decimal, live map objects, the MT19937 index). Setting UPDATE_GOLDEN in
// the environment rewrites the file instead of comparing.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace replay {

enum class eReplayKinds {
    // Every placed kind makes one of the harness's doubles: the scroll point carries its route
    // data, every other kind walks toward the heroine with the base class's default moves.
    // Goldens use these, so work on the game's own classes does not move them.
    Doubles,
    // Every object and boss class the game itself registers, through the shell's own
    // registration (RegisterGameClasses).
    Game,
};

struct ReplaySetup {
    std::string dataDir;  // the game's data folder, holding stage/W_S.dsm
    int world = 1;
    int stage = 1;
    uint32_t seed = 1;
    int level = 1;
    eReplayKinds kinds = eReplayKinds::Doubles;
    // The talks that bosses start: played by the game's talk manager (true) or, as goldens
    // expect, ended at once by the no-op entries (false).
    bool gameTalk = false;
    bool rasterize = false;
    // The frame the game would show: rasterised with the data folder's own images and fonts
    // (the shared ones, the title's with the heroine's sheet, and what the hub queues for
    // itself and the stages) in place of the blank stand-ins.
    // Those images may leave out sprites the stand-ins draw, so the lines of such a run need
    // not match a golden.
    bool pictures = false;
    // The window the 1280 x 720 logical screen is shown in when rasterising (letterboxed when
    // the shapes differ): a smaller one rasterises faster and makes smaller pictures.
    int windowWidth = 1280;
    int windowHeight = 720;
};

// What one frame leaves behind.
struct ReplayFrame {
    int frame = 0;
    uint64_t hash = 0;
    int state = 0;
    int level = 0;
    uint32_t score = 0;
    float x = 0.0f, y = 0.0f;
    int objects = 0;
    int mtIndex = 0;
};

// One boss stock that ended during the run, as the final JSON's `bossEvents` lists it.
struct ReplayBossEvent {
    int frame = 0;  // the frame it ended in (from 1)
    int kind = 0;
    int variant = 0;
    int slot = 0;     // 0 the first boss slot, 1 the second
    std::string how;  // "defeated", "timeUp", "flewAway" or "finished"
    int stock = 0;    // stocks this boss ended before this one
    int row = 0;      // the stock table row it started from
    int paid = 0;     // the score its defeat added
};

// One run at a time (the game's state is global). The destructor ends the run.
class ReplayRun {
public:
    ReplayRun() = default;
    ReplayRun(const ReplayRun&) = delete;
    ReplayRun& operator=(const ReplayRun&) = delete;
    ~ReplayRun();

    // False with a reason when the library or the stage file cannot be set up.
    bool Start(const ReplaySetup& setup, std::string* error);
    // One frame with these logical buttons held (bits of Button::).
    ReplayFrame Step(ButtonMask held);
    // The boss stocks that ended so far, in order; a boss in a slot whose stock still runs adds
    // a "finished" one at the current frame (the run's last frame, when the run stops here).
    std::vector<ReplayBossEvent> BossEvents() const;
    // The run's end state as one JSON object: state, level, rank, target and displayed score,
    // lives, HP, position, live objects by kind, the two boss slots (null or kind, variant,
    // bossState, hp, stockTimer, scoreValue), MT index, and bossEvents (BossEvents: frame,
    // kind, variant, slot, how, stock, row, paid).
    std::string FinalStateJson() const;
    // Unmounts, shuts the library down and resets all state; Start may follow again.
    void End();

private:
    bool m_running = false;
    int m_frame = 0;
};

// Writes the last frame drawn (the headless back buffer) as a PNG; false when it cannot.
bool WriteFramePng(const std::string& path);

// Hash of everything a frame decides: the stage status, score, heroine, camera, route, both
// random generators, map objects, live ring records, boss slots and the frame's draw queue.
uint64_t HashReplayFrame();

std::string FormatReplayLine(const ReplayFrame& frame);

// Input scripts: one line per frame, the held buttons by name (UP DOWN LEFT RIGHT DECIDE
// CANCEL TURN_R MENU CHANGE TURN_L), separated by spaces; "-" or an empty line holds nothing;
// '#' starts a comment line, which is not a frame. False with "line N: ..." on an unknown name
// or past kMaxReplayInputFrames frames.
//
// The limits are far above any checked-in script (the longest has about ten thousand lines in
// 40 KB): they stop an endless or runaway input, not a long replay.
constexpr size_t kMaxReplayInputFrames = 1000000;
constexpr size_t kMaxReplayInputBytes = size_t{16} << 20;
bool ParseReplayInput(const std::string& text, std::vector<ButtonMask>& frames, std::string* error);

// Compares lines with the golden file at path; "" when equal, else the first differing frame
// with both lines (or the missing file / length difference). With UPDATE_GOLDEN set in the
// environment the file is rewritten and a message saying so returned (the test fails).
std::string CompareWithGolden(const std::string& path, const std::vector<std::string>& lines);

// Writes a stage source (tools/datagen/writers/StageSource.h) compiled to dataDir/stage/W_S.dsm.
bool WriteReplayStage(const std::string& dataDir, int world, int stage, const std::string& source,
                      std::string* error);

// The maintainer's program (tools/replay):
//   replay --data DIR --stage W_S --seed N --level L --input FILE --frames N [--kinds doubles|game]
//          [--talk none|game] [--png DIR [--every N] [--window WxH]]
// prints one golden line per frame and then the final state's JSON. Frames past the end of
// the input hold nothing. With --png the run draws what the game would show (see
// ReplaySetup::pictures) and writes DIR/NNNNNN.png (the frame number, six digits) every N
// frames and at the last frame (only the last without --every). Every option is checked before
// the first frame runs: numbers out of their range, an input that is not a regular file or a
// pipe or is longer than kMaxReplayInputBytes, and a picture folder that cannot be written are
// refused with a message on err. Returns the process exit code: 2 for a usage error, 1 for a
// run that could not start or ended early, 0 otherwise.
int RunReplayTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The maintainer tools' whole-number options: text must be all of a decimal number from low to
// high (no space, no '+', a leading '-' only; too many digits is out of range), else false with
// out untouched. The pair form is "A<separator>B", each part checked the same way.
bool ParseWholeNumber(const std::string& text, long long low, long long high, long long& out);
bool ParseWholeNumberPair(const std::string& value, char separator, long long lowA, long long highA,
                          long long lowB, long long highB, long long& a, long long& b);

}  // namespace replay
