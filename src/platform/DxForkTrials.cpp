/*
 * Runs trials in forked children, each of which sends back one double as raw bytes through its own
 * pipe. The loop keeps up to `parallel` children running and polls their pipes for up to 5 ms. It
 * collects each child whose pipe is readable, hung up or in error, and first kills any child past
 * timeoutMs. Each result goes into the slot of its trial's index, so the order follows the index
 * rather than the finishing time; the slot of a trial that never starts keeps `failed`.
 */
#include "platform/DxForkTrials.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

namespace {

// pipe is the read end; index is the result slot; startedMs comes from NowMs.
struct stRunning {
    pid_t pid = -1;
    int pipe = -1;
    int index = 0;
    long startedMs = 0;
};

long NowMs() {
    timespec t{};
    // A monotonic clock, so changes to the wall clock neither shorten nor stretch the timeouts.
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The child's answer, or `failed` when it wrote no whole number and ended badly.
double Collect(stRunning& r, double failed) {
    // Reads until all 8 bytes arrive or the pipe ends, then reaps the child. The value counts only
    // when every byte arrived and the child exited with status 0, so a killed child that wrote
    // part of its answer gives `failed`.
    double value = failed;
    unsigned char bytes[sizeof(double)];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = read(r.pipe, bytes + got, sizeof bytes - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(r.pipe);
    int status = 0;
    waitpid(r.pid, &status, 0);
    if (got == sizeof bytes && WIFEXITED(status) && WEXITSTATUS(status) == 0) std::memcpy(&value, bytes, sizeof value);
    return value;
}

}  // namespace

std::vector<double> DxRunForkedTrials(int count, int parallel, int timeoutMs, double failed,
                                      const std::function<double(int)>& trial) {
    std::vector<double> results(count > 0 ? static_cast<size_t>(count) : 0, failed);
    if (parallel < 1) parallel = 1;
    std::vector<stRunning> running;
    int next = 0;
    while (next < count || !running.empty()) {
        while (next < count && static_cast<int>(running.size()) < parallel) {
            int fds[2];
            if (pipe(fds) != 0) {
                ++next;
                continue;
            }
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                // The child runs the trial on its own copy of the parent's memory, so nothing it
                // changes reaches the parent.
                const double value = trial(next);
                unsigned char bytes[sizeof(double)];
                std::memcpy(bytes, &value, sizeof value);
                const bool ok = write(fds[1], bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
                // No destructors or exit handlers: they belong to the parent's copy.
                _exit(ok ? 0 : 1);
            }
            // The parent closes its write end at once, so the pipe hangs up as soon as the child
            // ends; when fork failed, both ends are closed and the trial keeps `failed`.
            close(fds[1]);
            if (pid < 0) {
                close(fds[0]);
                ++next;
                continue;
            }
            running.push_back({pid, fds[0], next, NowMs()});
            ++next;
        }
        // Collect whichever copy has answered or ended; kill those past their time.
        std::vector<pollfd> fds(running.size());
        for (size_t i = 0; i < running.size(); ++i) fds[i] = {running[i].pipe, POLLIN, 0};
        // The result of poll is not checked; the 5 ms wait bounds how late a timeout is noticed.
        poll(fds.data(), fds.size(), 5);
        const long now = NowMs();
        // Walks backwards, so erasing entry i leaves the earlier entries still lined up with their
        // fds.
        for (size_t i = running.size(); i-- > 0;) {
            stRunning& r = running[i];
            const bool ready = (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
            // Example: with timeoutMs 1000, a child started at 5000 and not ready at 6001 has run
            // 1001 ms, so it is killed and collected; killed by a signal, it gives `failed`.
            if (!ready && now - r.startedMs <= timeoutMs) continue;
            if (!ready) kill(r.pid, SIGKILL);
            results[static_cast<size_t>(r.index)] = Collect(r, failed);
            running.erase(running.begin() + static_cast<long>(i));
        }
    }
    return results;
}
