// The wall-clock limit of each host frame, a backstop for work the instruction count cannot see.
// It counts the time spent inside the frame's entries into Lua, not the time between them: what
// the host does between two entries (laying out text, drawing, loading what a binding named) is
// not the script's doing, and counting it would let a busy or slow machine stop a scene that
// does nothing wrong. Each outermost entry's deadline is what the frame has left. The deadline
// is read at every count event and every call into C; between them a single instruction can
// still take long (a table lookup through a chain of __index tables whose long keys collide), so
// while an entry runs a ticker on its thread checks the deadline and the quit request every few
// milliseconds. Once either is due, the tick sets the running thread's hook to fire at its next
// instruction, which stops the script there.
//
// Why that is safe: the tick runs in signal context on the very thread that runs Lua (the timer
// is that thread's alone), so no other thread ever touches the state. lua_sethook is the one Lua
// call that may be made there (it only stores the hook and its counts, as Lua's own interpreter
// does on Ctrl-C); everything else the tick reads is a lock-free atomic. The game's quit signals
// may land on any thread; they only raise a flag, which the tick reads.
//
// Time that bindings spend loading files is not the script's: the clock stands still meanwhile.
#include <lua.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/DxExit.h"
#include "platform/StateReset.h"
#include "platform/ThreadTicker.h"
#include "talk/ScriptState.h"

namespace {

int g_scriptTimeLimitMs = kScriptTimeLimitMs;

void ResetScriptTimeLimit() {
    g_scriptTimeLimitMs = kScriptTimeLimitMs;
}
REGISTER_STATE_RESET(ResetScriptTimeLimit);

// How often the ticker looks: a quit request or a passed deadline is seen this late at most.
constexpr int kTickMs = 20;

// The state whose outermost entry runs now (one at a time: Lua runs on one thread).
std::atomic<ScriptStateData*> g_ticking{nullptr};
static_assert(std::atomic<ScriptStateData*>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free,
              "the ticker reads these in signal context");

// No entry runs between tests; one left running by a failed test must not tick on.
void ResetScriptTicking() {
    if (g_ticking.exchange(nullptr)) StopThreadTicks();
}
REGISTER_STATE_RESET(ResetScriptTicking);

// From half the frame's clock on, each tick makes the running thread's next instruction fire the
// hook: a scenario that can pause does so there, any other entry goes on until the deadline.
void OnScriptTick() {
    ScriptStateData* data = g_ticking.load(std::memory_order_relaxed);
    if (!data || data->pauses.load(std::memory_order_relaxed) > 0) return;
    const int64_t halfLimitNs = int64_t(data->timeLimitMs) * 500000;
    if (!DxQuitRequested() &&
        ScriptClockNowNs() < data->deadlineNs.load(std::memory_order_relaxed) - halfLimitNs)
        return;
    lua_State* running = data->running.load(std::memory_order_relaxed);
    if (!running) return;
    lua_sethook(running, BudgetHook, kScriptHookMask, 1);
}

}  // namespace

int64_t ScriptClockNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void StartEntryClock(ScriptStateData* data) {
    data->entryStartNs = ScriptClockNowNs();
    data->deadlineNs.store(data->entryStartNs + int64_t(data->timeLimitMs) * 1000000 - data->frameSpentNs);
    data->pauses.store(0);
    ScriptStateData* expected = nullptr;
    // An entry of another state inside this one (never in the game) keeps the outer one's ticker.
    if (g_ticking.compare_exchange_strong(expected, data)) StartThreadTicks(OnScriptTick, kTickMs);
}

void StopEntryClock(ScriptStateData* data) {
    // The deadline moved on by every pause: what is left of the limit is what the frame has left.
    const int64_t left = data->deadlineNs.load() - ScriptClockNowNs();
    data->frameSpentNs = std::max<int64_t>(0, int64_t(data->timeLimitMs) * 1000000 - left);
    ScriptStateData* expected = data;
    if (!g_ticking.compare_exchange_strong(expected, nullptr)) return;
    StopThreadTicks();
}

bool DeadlinePassed(const ScriptStateData* data) {
    return data->pauses.load(std::memory_order_relaxed) == 0 &&
           ScriptClockNowNs() >= data->deadlineNs.load(std::memory_order_relaxed);
}

int64_t FrameTimeSpentNs(const ScriptStateData* data) {
    const int64_t limitNs = int64_t(data->timeLimitMs) * 1000000;
    if (data->entryDepth == 0) return data->frameSpentNs;
    const int64_t now =
        data->pauses.load(std::memory_order_relaxed) > 0 ? data->pauseStartNs : ScriptClockNowNs();
    return limitNs - (data->deadlineNs.load(std::memory_order_relaxed) - now);
}

bool HalfClockPassed(const ScriptStateData* data) {
    return data->pauses.load(std::memory_order_relaxed) == 0 &&
           FrameTimeSpentNs(data) >= int64_t(data->timeLimitMs) * 500000;
}

PauseScriptClock::PauseScriptClock() : m_data(g_ticking.load()) {
    if (m_data && m_data->pauses.fetch_add(1) == 0) m_data->pauseStartNs = ScriptClockNowNs();
}

PauseScriptClock::~PauseScriptClock() {
    if (!m_data || m_data->pauses.load() == 0) return;
    if (m_data->pauses.load() == 1) m_data->deadlineNs.fetch_add(ScriptClockNowNs() - m_data->pauseStartNs);
    m_data->pauses.fetch_sub(1);
}

void SetScriptTimeLimit(int milliseconds) {
    g_scriptTimeLimitMs = milliseconds > 0 ? milliseconds : kScriptTimeLimitMs;
}

int ScriptTimeLimitMs() {
    return g_scriptTimeLimitMs;
}
