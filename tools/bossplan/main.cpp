// bossplan: searches an input script with which the heroine beats a stage's boss.
//
//   bossplan --data DIR --stage W_S [--seed N] [--level L] [--talk none|game] [--prefix FILE]
//            [--frames N] [--after N] [--chunk N] [--look N] [--workers N] [--home X,Y]
//            [--home-weight W] [--tension W] [--aim W] [--near W] [--change yes|no] --out FILE
//
// The replay is deterministic, so the search plays it forward once and, at every chunk of
// frames, tries each held-button choice in a copy of the process (the game's state is global:
// a copy is the cheapest snapshot). A copy plays the choice for the chunk and then holds it on
// for the look-ahead, and scores the line: losing HP or the run costs most, the boss's HP taken
// earns, and, to break ties, her weapon's line pointing at the boss (the laser runs along her
// stick, the shots leave across it). The best choice is played for real and written out.
// The prefix script, when given, is played first (the entry, a hand-made approach; a CHANGE in
// it starts her with the laser). The search stops `--after` frames after every boss that
// fought has been beaten (a stock ended by a defeat and the boss gone), or at `--frames`.
//
// During a talk it presses DECIDE every 20 frames with DOWN held (DOWN picks "go on" at a
// choice and does nothing on the other pages).
//
// With `--change yes` (the default) each choice also comes with a switch of weapon: CHANGE held
// in the line's first frame only (the game switches on the press), so the laser and the shots
// are weighed alike; `--change no` keeps to the weapon she has, at half the cost.
//
// Every option is checked before the search starts; a value out of its range stops the tool
// with a line naming the option and what it takes. SIGTERM, SIGINT or SIGHUP (to the tool
// alone or to its whole group) stops the search where it is: the copies end, the script so far
// is written and the state it reaches printed. Exit status: 0 when the bosses were beaten, 1
// when the run could not start, 2 for a usage error or a search that ended unbeaten, 143 when
// a quit signal stopped it.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Angle.h"
#include "platform/DxChildProcess.h"
#include "platform/DxExit.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/Replay.h"

namespace {

constexpr int kUsageError = 2;
// A search stopped from outside has found no winning script, so it must not answer 0; it
// answers what a shell reports for a process ended by SIGTERM (128 + 15), for every quit
// signal alike, since the platform layer tells that one came and not which.
constexpr int kStoppedStatus = 128 + 15;
// A copy plays a few dozen frames; one still running after this is left behind. The wait looks
// for a quit signal between its steps.
constexpr int kCopyWaitMs = 600000;
constexpr int kCopyWaitStepMs = 20;

struct stOptions {
    replay::ReplaySetup setup;
    std::string prefix;
    std::string out;
    int frames = 6000;
    int after = 120;
    int chunk = 6;
    int look = 30;
    int workers = 3;
    // A place in the view she is drawn to when nothing else decides (--home X,Y), e.g. past a
    // wall that stands between her and the boss; a negative x for none.
    float homeX = -1.0f, homeY = 0.0f;
    float homeWeight = 0.01f;
    // What one point of tension is worth against the boss's HP (--tension W): a fuller gauge
    // makes her laser stronger, and defeated enemies fill it.
    float tensionWeight = 0.0f;
    // What one angle unit of her weapon's line off the boss costs (--aim W): by default only a
    // tie-break among equal lines; raised, it holds her weapon on the boss between its hits.
    float aimWeight = 0.0002f;
    // What one pixel between her and the fighting boss costs (--near W): the view follows her,
    // and a boss left out of it is out of her laser's reach.
    float nearWeight = 0.0f;
    bool switchWeapons = true;
};

const char* const kNames[] = {"UP", "DOWN",   "LEFT", "RIGHT",  "DECIDE", "CANCEL",
                              "",   "TURN_R", "MENU", "CHANGE", "TURN_L"};

std::string FormatButtons(ButtonMask held) {
    std::string line;
    for (int bit = 0; bit < 11; ++bit) {
        if (!(held & (1u << bit)) || kNames[bit][0] == 0) continue;
        if (!line.empty()) line += ' ';
        line += kNames[bit];
    }
    return line.empty() ? "-" : line;
}

std::vector<ButtonMask> Choices(bool switchWeapons) {
    const ButtonMask moves[] = {0,
                                Button::UP,
                                Button::DOWN,
                                Button::LEFT,
                                Button::RIGHT,
                                Button::UP | Button::LEFT,
                                Button::UP | Button::RIGHT,
                                Button::DOWN | Button::LEFT,
                                Button::DOWN | Button::RIGHT};
    const ButtonMask turns[] = {0, Button::TURN_R, Button::TURN_L};
    std::vector<ButtonMask> out;
    for (ButtonMask t : turns) {
        for (ButtonMask m : moves) out.push_back(m | t);
    }
    if (switchWeapons) {
        const size_t keep = out.size();
        for (size_t i = 0; i < keep; ++i) out.push_back(out[i] | Button::CHANGE);
    }
    return out;
}

// A choice's buttons in the `frame`th frame of its line: CHANGE only in the first, so holding
// the choice on switches the weapon once.
ButtonMask HeldAt(ButtonMask choice, int frame) {
    return frame == 0 ? choice : choice & ~Button::CHANGE;
}

bool LaserOn() {
    return g_Player.weaponMode == 0 || g_Player.weaponMode == 2;
}

bool Lost() {
    const int s = g_StageStatus.state;
    return g_Player.hp <= 0 || s == StageStateNum::Result || s == StageStateNum::OutOfLives;
}

// What the bosses have left: HP of the running fights, and a large credit per stock ended.
double BossProgress() {
    double progress = 0.0;
    for (const auto* slot : {&g_CurrentBoss, &g_SecondBoss}) {
        const cBossBase* b = slot->get();
        if (!b) continue;
        progress += 100000.0 * b->stockIndex;
        if (b->bossState == eBossState::Fighting) progress -= b->hp;
    }
    return progress;
}

// How far her weapon's line is from the boss in the first slot, in 16-bit angle units: the
// laser runs along the stick, the volleys leave a quarter turn across it; both go both ways.
double AimError() {
    const cBossBase* b = g_CurrentBoss ? g_CurrentBoss.get() : g_SecondBoss.get();
    if (!b || b->bossState != eBossState::Fighting) return 0.0;
    const int toBoss = Atan2AngleF(b->prevX - g_Player.posX, b->prevY - g_Player.posY);
    const int line = g_Player.stickAngle + (LaserOn() ? 0 : 0x4000);
    int d = (toBoss - line) & 0x7FFF;  // the line, either end
    if (d > 0x4000) d = 0x8000 - d;
    return d;
}

bool AllDefeated(bool* anyFought) {
    bool all = true;
    *anyFought = false;
    for (const auto* slot : {&g_CurrentBoss, &g_SecondBoss}) {
        const cBossBase* b = slot->get();
        if (!b || b->bossState == eBossState::Entry) continue;
        *anyFought = true;
        if (b->stockIndex == 0 || b->bossState != eBossState::Defeated) all = false;
    }
    return all;
}

class cPlanner {
public:
    explicit cPlanner(const stOptions& o) : m_o(o) {}

    bool Step(ButtonMask held) {
        m_run.Step(held);
        m_script.push_back(held);
        return !Lost();
    }

    // The talk's buttons for this frame, or false when no talk runs.
    bool TalkButtons(ButtonMask* held) {
        if (g_StageStatus.state != StageStateNum::Talk) {
            m_talkFrames = 0;
            return false;
        }
        ++m_talkFrames;
        *held = Button::DOWN | (m_talkFrames % 20 == 0 ? Button::DECIDE : 0);
        return true;
    }

    double Score(int hpBefore) const {
        if (Lost()) return -1e12;
        double home = 0.0;
        if (m_o.homeX >= 0.0f) {
            home = std::hypot(g_Player.posX - g_Camera.scrollX - m_o.homeX,
                              g_Player.posY - g_Camera.scrollY - m_o.homeY);
        }
        const cBossBase* b = g_CurrentBoss ? g_CurrentBoss.get() : g_SecondBoss.get();
        double near = 0.0;
        if (b && b->bossState == eBossState::Fighting) {
            near = std::hypot(g_Player.posX - b->prevX, g_Player.posY - b->prevY);
        }
        return -1e7 * (hpBefore - g_Player.hp) + BossProgress() - m_o.aimWeight * AimError() -
               m_o.homeWeight * home - m_o.nearWeight * near + m_o.tensionWeight * g_StageStatus.tension;
    }

    // Plays `held` for the chunk and the look-ahead in a copy; the line's score.
    void TryInCopy(ButtonMask held, const std::string& file) {
        const int hpBefore = g_Player.hp;
        double score = 0.0;
        int played = 0;
        for (; played < m_o.chunk + m_o.look; ++played) {
            // A quit signal sent to the whole group (Ctrl+C, timeout) reaches the copies as well:
            // its score would not be read.
            if (DxQuitRequested()) return;
            ButtonMask talk = 0;
            m_run.Step(TalkButtons(&talk) ? talk : HeldAt(held, played));
            if (Lost()) break;
        }
        score = Score(hpBefore) + (Lost() ? played * 1e6 : 0.0);
        std::ofstream(file) << std::to_string(score);
    }

    // Waits for a copy to end: false when a quit signal came first. A copy that died by a signal
    // of its own is reaped in the first step and answers -1 at once after that, so the steps run
    // out fast.
    static bool WaitForCopy(int pid) {
        for (int waited = 0; waited < kCopyWaitMs; waited += kCopyWaitStepMs) {
            if (DxQuitRequested()) return false;
            if (pid <= 0 || DxWaitProcess(pid, kCopyWaitStepMs) >= 0) return true;
        }
        return !DxQuitRequested();
    }

    // Each choice's score, tried in copies, up to m_o.workers at a time; false when a quit signal
    // stopped the copies.
    bool TryAll(const std::vector<ButtonMask>& choices, std::vector<double>& scores) {
        std::vector<int> pids(choices.size(), -1);
        const std::string base = "/tmp/bossplan." + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".";
        size_t next = 0, done = 0;
        while (done < choices.size()) {
            while (next < choices.size() && next - done < static_cast<size_t>(m_o.workers) &&
                   !DxQuitRequested()) {
                const int pid = DxForkProcess();
                if (pid == 0) {
                    TryInCopy(choices[next], base + std::to_string(next));
                    DxEndForkedCopy(0);
                }
                pids[next++] = pid;
            }
            if (!WaitForCopy(pids[done])) {
                // A signal sent to this process alone leaves the copies playing their lines.
                for (size_t i = done; i < next; ++i) {
                    if (pids[i] > 0) DxKillProcess(pids[i]);
                    std::remove((base + std::to_string(i)).c_str());
                }
                return false;
            }
            std::ifstream in(base + std::to_string(done));
            in >> scores[done];
            std::remove((base + std::to_string(done)).c_str());
            ++done;
        }
        return true;
    }

    enum class eChunk { Played, Lost, Stopped };

    eChunk PlanChunk() {
        const auto choices = Choices(m_o.switchWeapons);
        std::vector<double> scores(choices.size(), -1e18);
        if (!TryAll(choices, scores)) return eChunk::Stopped;
        // Ties keep the current choice, so the script does not flicker between equals (a switch
        // of weapon never ties with the last choice, which holds none).
        size_t best = 0;
        for (size_t i = 0; i < choices.size(); ++i) {
            if (scores[i] > scores[best] || (scores[i] == scores[best] && choices[i] == m_last)) best = i;
        }
        for (int i = 0; i < m_o.chunk; ++i) {
            ButtonMask talk = 0;
            if (!Step(TalkButtons(&talk) ? talk : HeldAt(choices[best], i))) return eChunk::Lost;
        }
        m_last = choices[best] & ~Button::CHANGE;
        return eChunk::Played;
    }

    // Read before the run starts: the game's file layer moves the working folder.
    bool ReadPrefix(std::vector<ButtonMask>& prefix) const {
        if (m_o.prefix.empty()) return true;
        std::string error;
        std::ifstream in(m_o.prefix);
        std::stringstream text;
        text << in.rdbuf();
        if (!in || !replay::ParseReplayInput(text.str(), prefix, &error)) {
            std::cerr << "bossplan: " << m_o.prefix << ": " << (in ? error : "cannot be read") << "\n";
            return false;
        }
        return true;
    }

    // What the prefix did, for the maintainer who wrote it: her HP, the stage state and the
    // bosses' states (with their HP) whenever one of the first three changes. False when a quit
    // signal stopped it.
    bool PlayPrefix(const std::vector<ButtonMask>& prefix) {
        std::string seen;
        for (ButtonMask held : prefix) {
            if (DxQuitRequested()) return false;
            Step(held);
            std::ostringstream key, hp;
            key << "hp " << g_Player.hp << " state " << g_StageStatus.state;
            for (const auto* slot : {&g_CurrentBoss, &g_SecondBoss}) {
                if (!*slot) continue;
                key << " boss " << (*slot)->bossState;
                hp << " " << (*slot)->hp;
            }
            if (key.str() != seen)
                std::cerr << "frame " << m_script.size() << ": " << key.str() << hp.str() << "\n";
            seen = key.str();
        }
        return true;
    }

    void PrintProgress() const {
        std::cerr << "frame " << m_script.size() << " hp " << g_Player.hp << " progress " << BossProgress()
                  << " at " << g_Player.posX - g_Camera.scrollX << "," << g_Player.posY - g_Camera.scrollY
                  << " tension " << g_StageStatus.tension << (LaserOn() ? " laser" : " shots");
        if (const cBossBase* b = g_CurrentBoss ? g_CurrentBoss.get() : g_SecondBoss.get()) {
            std::cerr << " boss at " << b->prevX - g_Camera.scrollX << "," << b->prevY - g_Camera.scrollY;
        }
        std::cerr << "\n";
    }

    // The script found so far goes out as at the end, so a long search stopped from outside
    // still leaves its work.
    int Stopped() {
        Write();
        std::cerr << "bossplan: stopped by a quit signal at frame " << m_script.size()
                  << "; the script so far is in " << m_o.out << "\n"
                  << m_run.FinalStateJson() << "\n";
        return kStoppedStatus;
    }

    int Run() {
        std::vector<ButtonMask> prefix;
        if (!ReadPrefix(prefix)) return 1;
        std::string error;
        if (!m_run.Start(m_o.setup, &error)) {
            std::cerr << "bossplan: " << error << "\n";
            return 1;
        }
        if (!PlayPrefix(prefix)) return Stopped();
        if (!prefix.empty() && m_o.frames <= static_cast<int>(m_script.size())) return 0;
        int defeatedAt = -1;
        while (static_cast<int>(m_script.size()) < m_o.frames) {
            bool fought = false;
            if (defeatedAt < 0 && AllDefeated(&fought) && fought) {
                defeatedAt = static_cast<int>(m_script.size());
                std::cerr << "bossplan: defeated by frame " << defeatedAt << "\n";
            }
            if (defeatedAt >= 0 && static_cast<int>(m_script.size()) >= defeatedAt + m_o.after) break;
            const eChunk chunk = PlanChunk();
            if (chunk == eChunk::Stopped) return Stopped();
            if (chunk == eChunk::Lost) {
                std::cerr << "bossplan: lost at frame " << m_script.size() << "\n";
                break;
            }
            if (m_script.size() % 300 < static_cast<size_t>(m_o.chunk)) {
                PrintProgress();
                Write();
            }
        }
        Write();
        std::cerr << "bossplan: " << m_script.size() << " frames to " << m_o.out << "\n"
                  << m_run.FinalStateJson() << "\n";
        return defeatedAt >= 0 ? 0 : 2;
    }

private:
    // The script so far (written as the search goes, so a long one can be looked at).
    void Write() const {
        std::ofstream out(m_o.out);
        for (ButtonMask held : m_script) out << FormatButtons(held) << "\n";
    }

    const stOptions& m_o;
    replay::ReplayRun m_run;
    std::vector<ButtonMask> m_script;
    ButtonMask m_last = 0;
    int m_talkFrames = 0;
};

// Frame counts, the level and the seed take what the replay tool takes; the weights and the home
// point take any value of either sign far beyond what a search is given.
constexpr long long kMaxFrames = 10000000;
constexpr long long kMaxLevel = 1000000;
constexpr long long kMaxStageNumber = 999;
constexpr long long kMaxWeight = 1000000;
constexpr long long kMaxWorkers = 3;

// One option's whole number from low to high into out, or a line saying what the option takes.
bool WholeOption(const std::string& flag, const std::string& value, long long low, long long high,
                 long long& out) {
    if (replay::ParseWholeNumber(value, low, high, out)) return true;
    std::cerr << "bossplan: " << flag << " wants a number from " << low << " to " << high << ", not \""
              << value << "\"\n";
    return false;
}

// A decimal number, as 0.5, -2 or 1e-3, that is the whole of text and lies from -kMaxWeight to
// kMaxWeight (so neither a NaN nor an infinity).
bool ParseWeight(const std::string& text, float& out) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || stop != end || !(value >= -kMaxWeight && value <= kMaxWeight)) return false;
    out = static_cast<float>(value);
    return true;
}

bool WeightOption(const std::string& flag, const std::string& value, float& out) {
    if (ParseWeight(value, out)) return true;
    std::cerr << "bossplan: " << flag << " wants a decimal number from " << -kMaxWeight << " to "
              << kMaxWeight << ", not \"" << value << "\"\n";
    return false;
}

// One of two words: off or on.
bool WordOption(const std::string& flag, const std::string& value, const char* off, const char* on,
                bool& out) {
    if (value != off && value != on) {
        std::cerr << "bossplan: " << flag << " is " << off << " or " << on << ", not \"" << value << "\"\n";
        return false;
    }
    out = value == on;
    return true;
}

bool StageOption(const std::string& value, replay::ReplaySetup& setup) {
    long long world = 0, stage = 0;
    if (!replay::ParseWholeNumberPair(value, '_', 0, kMaxStageNumber, 0, kMaxStageNumber, world, stage)) {
        std::cerr << "bossplan: --stage wants W_S, as in 1_7 (each from 0 to " << kMaxStageNumber
                  << "), not \"" << value << "\"\n";
        return false;
    }
    setup.world = static_cast<int>(world);
    setup.stage = static_cast<int>(stage);
    return true;
}

bool HomeOption(const std::string& value, stOptions& o) {
    const size_t comma = value.find(',');
    if (comma == std::string::npos || !ParseWeight(value.substr(0, comma), o.homeX) ||
        !ParseWeight(value.substr(comma + 1), o.homeY)) {
        std::cerr << "bossplan: --home wants X,Y, as in 640,360 (each a decimal number from " << -kMaxWeight
                  << " to " << kMaxWeight << "), not \"" << value << "\"\n";
        return false;
    }
    return true;
}

// The options whose value is a whole number; false once one was refused (or k is none of them,
// with `known` false).
bool WholeNumberOption(const std::string& k, const std::string& v, stOptions& o, bool& known) {
    struct stWhole {
        const char* flag;
        long long low, high;
        int* target;
    };
    const stWhole options[] = {
        {"--level", 1, kMaxLevel, &o.setup.level}, {"--frames", 0, kMaxFrames, &o.frames},
        {"--after", 0, kMaxFrames, &o.after},      {"--chunk", 1, kMaxFrames, &o.chunk},
        {"--look", 0, kMaxFrames, &o.look},        {"--workers", 1, kMaxWorkers, &o.workers}};
    long long number = 0;
    known = true;
    if (k == "--seed") {
        if (!WholeOption(k, v, 0, UINT32_MAX, number)) return false;
        o.setup.seed = static_cast<uint32_t>(number);
        return true;
    }
    for (const stWhole& w : options) {
        if (k != w.flag) continue;
        if (!WholeOption(k, v, w.low, w.high, number)) return false;
        *w.target = static_cast<int>(number);
        return true;
    }
    known = false;
    return true;
}

// One option and its value; false once something was said on stderr.
bool ParseOption(const std::string& k, const std::string& v, stOptions& o) {
    bool known = false;
    if (!WholeNumberOption(k, v, o, known)) return false;
    if (known) return true;
    if (k == "--data") {
        o.setup.dataDir = v;
    } else if (k == "--stage") {
        return StageOption(v, o.setup);
    } else if (k == "--talk") {
        return WordOption(k, v, "none", "game", o.setup.gameTalk);
    } else if (k == "--prefix") {
        o.prefix = v;
    } else if (k == "--home") {
        return HomeOption(v, o);
    } else if (k == "--tension") {
        return WeightOption(k, v, o.tensionWeight);
    } else if (k == "--change") {
        return WordOption(k, v, "no", "yes", o.switchWeapons);
    } else if (k == "--near") {
        return WeightOption(k, v, o.nearWeight);
    } else if (k == "--aim") {
        return WeightOption(k, v, o.aimWeight);
    } else if (k == "--home-weight") {
        return WeightOption(k, v, o.homeWeight);
    } else if (k == "--out") {
        o.out = std::filesystem::absolute(v).string();
    } else {
        std::cerr << "bossplan: unknown option " << k << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    stOptions o;
    o.setup.kinds = replay::eReplayKinds::Game;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 == argc) {
            std::cerr << "bossplan: missing value after " << argv[i] << "\n";
            return kUsageError;
        }
        if (!ParseOption(argv[i], argv[i + 1], o)) return kUsageError;
    }
    if (o.setup.dataDir.empty() || o.out.empty()) {
        std::cerr << "usage: bossplan --data DIR --stage W_S --out FILE [options, see main.cpp]\n";
        return kUsageError;
    }
    cPlanner planner(o);
    return planner.Run();
}
