// planner --data DIR --stage W_S --out FILE [--seed N] [--level L] [--prefix FILE]
//         [--chunk N] [--look N] [--max N] [--after N] [--workers N] [--backtrack N] [--seconds N]
// Searches a button script that beats the stage's boss, against the deterministic replay:
// from the moment reached so far it tries every move for a chunk of frames (and the same
// move for `look` frames more) in forked copies of the run, keeps the move that took the
// most of the boss's HP without her being hurt, and goes back a chunk or more when every
// move hurts her. Once the boss is beaten it keeps her safe for `after` frames and writes
// the script (one line per frame, the replay tool's input format) with a short header.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "platform/DxForkTrials.h"
#include "stage/BossBase.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/Replay.h"

namespace {

struct stOptions {
    replay::ReplaySetup setup;
    std::string out;
    std::string prefix;
    int chunk = 12;
    int look = 36;
    int maxFrames = 6000;
    int seconds = 0;  // 0: no limit; else the search stops then and writes what it has
    int after = 400;
    int workers = 3;
    int backtrack = 1000;
};

// What a moment of the run is worth to the search.
struct stScore {
    bool won = false;
    double progress = 0.0;  // stocks beaten plus the share of the running stock's HP taken
    int hurts = 0;
    bool lost = false;
    double distance = 0.0;  // from the boss while it fights
    double Value() const {
        double v = (won ? 1e6 : 0.0) + progress * 1000.0 - hurts * 5000.0 - (lost ? 1e7 : 0.0);
        return v - distance * 0.002;
    }
};

int g_baseHurts = 0;

stScore Measure() {
    stScore s;
    s.hurts = g_StageStatus.damageCount - g_baseHurts;
    s.lost = g_Player.hp <= 0 || g_StageStatus.state == StageStateNum::Result ||
             g_StageStatus.state == StageStateNum::OutOfLives;
    const cBossBase* b = g_CurrentBoss.get();
    if (!b) return s;
    s.progress = b->stockIndex;
    if (b->bossState == eBossState::Fighting && b->maxHp > 0.0f) {
        s.progress += 1.0 - static_cast<double>(b->hp) / static_cast<double>(b->maxHp);
        const double dx = b->prevX - g_Player.posX, dy = b->prevY - g_Player.posY;
        s.distance = std::sqrt(dx * dx + dy * dy);
    }
    s.won = b->bossState == eBossState::Defeated && b->stockIndex > 0 && b->stockCount == 0;
    return s;
}

std::vector<ButtonMask> Moves() {
    const ButtonMask dirs[] = {0,
                               Button::UP,
                               Button::DOWN,
                               Button::LEFT,
                               Button::RIGHT,
                               Button::UP | Button::LEFT,
                               Button::UP | Button::RIGHT,
                               Button::DOWN | Button::LEFT,
                               Button::DOWN | Button::RIGHT};
    std::vector<ButtonMask> moves;
    for (ButtonMask d : dirs) {
        moves.push_back(d);
        moves.push_back(d | Button::TURN_R);
        moves.push_back(d | Button::TURN_L);
    }
    moves.push_back(Button::TURN_R | Button::TURN_L);
    moves.push_back(Button::CHANGE);
    return moves;
}

std::string Line(ButtonMask m) {
    static const struct {
        ButtonMask bit;
        const char* name;
    } kNames[] = {{Button::UP, "UP"},         {Button::DOWN, "DOWN"},     {Button::LEFT, "LEFT"},
                  {Button::RIGHT, "RIGHT"},   {Button::DECIDE, "DECIDE"}, {Button::CANCEL, "CANCEL"},
                  {Button::TURN_R, "TURN_R"}, {Button::MENU, "MENU"},     {Button::CHANGE, "CHANGE"},
                  {Button::TURN_L, "TURN_L"}};
    std::string line;
    for (const auto& n : kNames) {
        if (!(m & n.bit)) continue;
        if (!line.empty()) line += ' ';
        line += n.name;
    }
    return line.empty() ? "-" : line;
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

class cPlanner {
public:
    explicit cPlanner(const stOptions& o) : m_o(o), m_moves(Moves()) {}

    bool Run() {
        std::vector<ButtonMask> prefix;
        if (!m_o.prefix.empty()) {
            std::string text, error;
            if (!ReadFile(m_o.prefix, text) || !replay::ParseReplayInput(text, prefix, &error)) {
                std::cerr << "prefix: " << error << "\n";
                return false;
            }
        }
        m_prefix = prefix;
        if (!Restart(prefix)) return false;
        int wonAt = -1;
        int backtracks = 0;
        // The steps as they stood when every move first hurt her: going back never drops more
        // than kDepth steps of them, and when no way round is found the search returns there
        // and takes the hurt.
        std::vector<stStep> saved;
        bool backing = false;
        bool accept = false;  // no way round: the next step takes the hurt
        int tries = 0;        // of the present detour
        const auto started = std::chrono::steady_clock::now();
        while (static_cast<int>(m_script.size()) < m_o.maxFrames) {
            if (m_o.seconds > 0 && std::chrono::steady_clock::now() - started > std::chrono::seconds(m_o.seconds)) {
                std::cerr << "out of time at frame " << m_script.size() << "\n";
                break;
            }
            if (wonAt >= 0 && static_cast<int>(m_script.size()) >= wonAt + m_o.after) break;
            std::vector<double> values;
            Try(values);
            std::vector<size_t> order(values.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] > values[b]; });
            const stScore now = Measure();
            const bool hurtsAll = values[order[0]] < now.Value() - kHurtMargin;
            if (hurtsAll && !accept && backtracks < m_o.backtrack) {
                if (!backing) {
                    saved = m_steps;
                    backing = true;
                    tries = 0;
                }
                ++backtracks;
                const size_t floor = saved.size() > kDepth ? saved.size() - kDepth : 0;
                if (++tries <= kTries && Backtrack(floor)) continue;
                std::cerr << "no way round at frame " << m_script.size() << "\n";
                m_steps = saved;
                backing = false;
                accept = true;
                if (!Restart(Script())) return false;
                continue;
            }
            if (backing && m_steps.size() > saved.size()) backing = false;
            accept = false;
            m_steps.push_back({order, values, now.Value(), 0});
            Apply(m_moves[order[0]]);
            const stScore after = Measure();
            if (after.hurts > now.hurts) std::cerr << "hurt at frame " << m_script.size() << "\n";
            if (after.won && wonAt < 0) {
                wonAt = static_cast<int>(m_script.size());
                std::cerr << "won at frame " << wonAt << "\n";
            }
            if (after.lost) {
                std::cerr << "lost at frame " << m_script.size() << "\n";
                break;
            }
            if (m_steps.size() % 10 == 0)
                std::cerr << "frame " << m_script.size() << " progress " << after.progress << " hurts " << after.hurts
                          << " hp " << g_Player.hp << " backtracks " << backtracks << "\n";
        }
        const stScore end = Measure();
        Write(wonAt, end);
        return wonAt >= 0;
    }

private:
    struct stStep {
        std::vector<size_t> order;  // the moves, best first
        std::vector<double> values;  // each move's trial
        double base;                 // the moment's own value before the step
        size_t choice;
    };
    static constexpr size_t kTop = 6;
    static constexpr size_t kDepth = 12;
    static constexpr int kTries = 40;
    static constexpr double kHurtMargin = 2500.0;

    bool Restart(const std::vector<ButtonMask>& script) {
        m_run.End();
        std::string error;
        if (!m_run.Start(m_o.setup, &error)) {
            std::cerr << "start: " << error << "\n";
            return false;
        }
        g_baseHurts = g_StageStatus.damageCount;
        m_script.clear();
        for (ButtonMask m : script) Step(m);
        return true;
    }

    void Step(ButtonMask m) {
        m_run.Step(m);
        m_script.push_back(m);
    }

    void Apply(ButtonMask m) {
        for (int i = 0; i < m_o.chunk; ++i) Step(i == 0 || !(m & Button::CHANGE) ? m : 0);
    }

    void Try(std::vector<double>& values) {
        values = DxRunForkedTrials(static_cast<int>(m_moves.size()), m_o.workers, 20000, -1e9, [this](int i) {
            const ButtonMask m = m_moves[static_cast<size_t>(i)];
            for (int f = 0; f < m_o.chunk + m_o.look; ++f) {
                m_run.Step(f == 0 || !(m & Button::CHANGE) ? m : 0);
                const stScore s = Measure();
                if (s.lost || s.won) return s.Value();
            }
            return Measure().Value();
        });
    }

    // Takes the last step's next move that did not hurt her in its trial (of its best
    // kTop); a step out of such moves is dropped and the one before it changes instead, down
    // to `floor` steps. The run is replayed from the start to the new point.
    bool Backtrack(size_t floor) {
        while (m_steps.size() > floor) {
            stStep& last = m_steps.back();
            size_t c = last.choice + 1;
            while (c < last.order.size() && c < kTop && last.values[last.order[c]] < last.base - kHurtMargin) ++c;
            if (c < last.order.size() && c < kTop) {
                last.choice = c;
                return Restart(Script());
            }
            m_steps.pop_back();
        }
        return false;
    }

    std::vector<ButtonMask> Script() const {
        std::vector<ButtonMask> script = m_prefix;
        for (const stStep& st : m_steps) {
            const ButtonMask m = m_moves[st.order[st.choice]];
            for (int i = 0; i < m_o.chunk; ++i) script.push_back(i == 0 || !(m & Button::CHANGE) ? m : 0);
        }
        return script;
    }

    void Write(int wonAt, const stScore& end) {
        std::ofstream out(m_o.out, std::ios::binary);
        out << "# planned: won at frame " << wonAt << ", " << m_script.size() << " frames, hurt " << end.hurts
            << " times\n";
        for (size_t i = 0; i < m_script.size(); ++i) out << Line(m_script[i]) << "\n";
        std::cerr << "wrote " << m_o.out << " (" << m_script.size() << " frames, won at " << wonAt << ", hurts "
                  << end.hurts << ")\n";
    }

    stOptions m_o;
    std::vector<ButtonMask> m_moves;
    replay::ReplayRun m_run;
    std::vector<ButtonMask> m_script;
    std::vector<stStep> m_steps;
    std::vector<ButtonMask> m_prefix;
};

}  // namespace

int main(int argc, char** argv) {
    stOptions o;
    o.setup.kinds = replay::eReplayKinds::Game;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--data") o.setup.dataDir = v;
        else if (k == "--stage") {
            o.setup.world = std::atoi(v.c_str());
            o.setup.stage = std::atoi(v.c_str() + v.find('_') + 1);
        } else if (k == "--seed") o.setup.seed = static_cast<uint32_t>(std::atoi(v.c_str()));
        else if (k == "--level") o.setup.level = std::atoi(v.c_str());
        else if (k == "--out") o.out = v;
        else if (k == "--prefix") o.prefix = v;
        else if (k == "--chunk") o.chunk = std::atoi(v.c_str());
        else if (k == "--look") o.look = std::atoi(v.c_str());
        else if (k == "--max") o.maxFrames = std::atoi(v.c_str());
        else if (k == "--seconds") o.seconds = std::atoi(v.c_str());
        else if (k == "--after") o.after = std::atoi(v.c_str());
        else if (k == "--workers") o.workers = std::atoi(v.c_str());
        else if (k == "--backtrack") o.backtrack = std::atoi(v.c_str());
        else {
            std::cerr << "unknown option " << k << "\n";
            return 2;
        }
    }
    if (o.setup.dataDir.empty() || o.out.empty()) {
        std::cerr << "usage: planner --data DIR --stage W_S --out FILE [options]\n";
        return 2;
    }
    cPlanner planner(o);
    return planner.Run() ? 0 : 1;
}
