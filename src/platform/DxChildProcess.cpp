/*
 * Thin POSIX wrappers for starting, stopping and waiting on child processes, with -1 or false for
 * failure.
 */
#include "platform/DxChildProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

int DxSpawnProcess(const std::string& path, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so path must name the file. The child gets this process's
    // environment and path as argv[0].
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return static_cast<int>(pid);
}

bool DxKillProcess(int pid) {
    if (pid <= 0) return false;
    if (kill(static_cast<pid_t>(pid), SIGKILL) != 0) return false;
    int status = 0;
    return waitpid(static_cast<pid_t>(pid), &status, 0) == pid;
}

int DxWaitProcess(int pid, int timeoutMs) {
    if (pid <= 0) return -1;
    // Polls every 10 ms, e.g. a 25 ms timeout polls at 0, 10, 20 and 30 ms before giving up. An
    // exit by signal also returns -1.
    for (int waited = 0;; waited += 10) {
        int status = 0;
        const pid_t done = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done != 0 || waited >= timeoutMs) return -1;
        const timespec step{0, 10 * 1000 * 1000};
        nanosleep(&step, nullptr);
    }
}

int DxForkProcess() {
    const pid_t pid = fork();
    return pid < 0 ? -1 : static_cast<int>(pid);
}

void DxEndForkedCopy(int status) {
    _exit(status);
}
