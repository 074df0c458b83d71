/*
 * Delivers a periodic call to one thread through a per-thread POSIX timer that raises a real-time
 * signal on that thread. StartThreadTicks installs the handler once, creates or moves the timer,
 * publishes the tick function and arms the timer. StopThreadTicks disarms the timer and clears the
 * function, which the handler loads atomically on each signal.
 */
#include "platform/ThreadTicker.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/Log.h"

namespace {

std::atomic<ThreadTick> g_tick{nullptr};
static_assert(std::atomic<ThreadTick>::is_always_lock_free, "the tick is read in signal context");

bool g_handlerInstalled = false;
bool g_haveTimer = false;
bool g_failureLogged = false;
timer_t g_timer{};
pid_t g_timerThread = 0;

// A real-time signal that neither the C library nor SDL use (glibc keeps its own below SIGRTMIN).
int TickSignal() {
    return SIGRTMIN + 4;
}

void OnTickSignal(int) {
    // The tick may change errno while the interrupted code sits between a call and its errno
    // check, so the handler restores it.
    const int savedErrno = errno;
    if (ThreadTick tick = g_tick.load(std::memory_order_relaxed)) tick();
    errno = savedErrno;
}

// Logs only the first failure, with errno from the call that just failed. It returns false so
// callers can return its result.
bool Fail(const char* what) {
    if (!g_failureLogged) {
        g_failureLogged = true;
        LogWarning(
            "the thread ticker is not available (%s: %s); long script instructions are checked less often",
            what, std::strerror(errno));
    }
    return false;
}

bool MakeTimer(pid_t thread) {
    if (!g_handlerInstalled) {
        struct sigaction action {};
        action.sa_handler = OnTickSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (sigaction(TickSignal(), &action, nullptr) != 0) return Fail("sigaction");
        g_handlerInstalled = true;
    }
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = TickSignal();
    // glibc 2.36 names the field only through its union.
    event._sigev_un._tid = thread;
    if (timer_create(CLOCK_MONOTONIC, &event, &g_timer) != 0) return Fail("timer_create");
    g_haveTimer = true;
    g_timerThread = thread;
    return true;
}

bool SetPeriod(long nanoseconds) {
    itimerspec spec{};
    spec.it_value.tv_sec = nanoseconds / 1000000000L;
    spec.it_value.tv_nsec = nanoseconds % 1000000000L;
    // An interval equal to the first expiry makes the timer repeat. A period of 0 zeroes it_value,
    // which disarms the timer.
    spec.it_interval = spec.it_value;
    return timer_settime(g_timer, 0, &spec, nullptr) == 0;
}

}  // namespace

bool StartThreadTicks(ThreadTick tick, int periodMs) {
    const pid_t thread = gettid();
    // A timer aimed at another thread is deleted, so that the new one targets the caller.
    if (g_haveTimer && g_timerThread != thread) {
        timer_delete(g_timer);
        g_haveTimer = false;
    }
    if (!g_haveTimer && !MakeTimer(thread)) return false;
    g_tick.store(tick);
    if (!SetPeriod(long(periodMs > 0 ? periodMs : 1) * 1000000L)) return Fail("timer_settime");
    return true;
}

void StopThreadTicks() {
    if (g_haveTimer) SetPeriod(0);
    g_tick.store(nullptr);
}
