#include "platform/DxExit.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/Log.h"
#include "platform/StateReset.h"
#include "platform/internal/QuitSignals.h"

namespace {

void (*volatile g_exitHook)() = nullptr;
bool g_exitHandlerRegistered = false;

// Set by the handler on whichever thread takes the signal, or by any thread that ends the game;
// read on the script's thread (also from its ticker, in signal context). Release and acquire
// order what the writer did before with what the reader does after seeing the flag.
std::atomic<int> g_quitSignal{0};
std::atomic<bool> g_quitRequested{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the quit flags are written and read in signal context");
int g_quitSignalHolders = 0;
const int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction g_previousActions[sizeof kQuitSignals / sizeof kQuitSignals[0]];

void OnExit(int status, void*) {
    void (*hook)() = g_exitHook;
    if (!hook) return;
    g_exitHook = nullptr;
    LogError("the program is being ended from inside a library (status %d); writing the player's files",
             status);
    hook();
    std::fflush(nullptr);
    // The destructors of globals would run in no chosen order; nothing is left to do.
    _exit(status);
}

void OnQuitSignal(int signal) {
    g_quitSignal.store(signal, std::memory_order_release);
}

void ResetDxExit() {
    g_exitHook = nullptr;
    g_quitSignal.store(0);
    g_quitRequested.store(false);
}
REGISTER_STATE_RESET(ResetDxExit);

}  // namespace

void DxSetExitHook(void (*hook)()) {
    if (hook && !g_exitHandlerRegistered) g_exitHandlerRegistered = on_exit(OnExit, nullptr) == 0;
    g_exitHook = hook;
}

bool DxQuitRequested() {
    return g_quitSignal.load(std::memory_order_acquire) != 0 ||
           g_quitRequested.load(std::memory_order_acquire);
}

void DxRequestQuit() {
    g_quitRequested.store(true, std::memory_order_release);
}

namespace dx {

void HoldQuitSignals() {
    if (g_quitSignalHolders++ > 0) return;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait in progress (a message box) returns and sees the request.
    action.sa_flags = 0;
    for (size_t i = 0; i < sizeof kQuitSignals / sizeof kQuitSignals[0]; ++i)
        sigaction(kQuitSignals[i], &action, &g_previousActions[i]);
}

void ReleaseQuitSignals() {
    if (g_quitSignalHolders == 0 || --g_quitSignalHolders > 0) return;
    for (size_t i = 0; i < sizeof kQuitSignals / sizeof kQuitSignals[0]; ++i)
        sigaction(kQuitSignals[i], &g_previousActions[i], nullptr);
}

bool QuitSignalled() {
    return g_quitSignal.load(std::memory_order_acquire) != 0;
}

}  // namespace dx
