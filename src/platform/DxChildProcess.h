#pragma once
// Child processes that a test starts and stops without warning (the crash tests of the
// save writers), and copies of this process that a search tool lets try one line of play.
#include <string>
#include <vector>

// Starts path with the arguments; the child's id, or -1 when it could not start.
int DxSpawnProcess(const std::string& path, const std::vector<std::string>& args);
// Ends the child at once (SIGKILL) and reaps it. False when it had no such child.
bool DxKillProcess(int pid);
// Waits up to timeoutMs for the child to end and reaps it: its exit status, or -1 when it
// is still running (or ended by a signal, or no such child).
int DxWaitProcess(int pid, int timeoutMs);
// A copy of this process at this point: 0 in the copy, the copy's id in this process, -1 when
// none could be made. The copy ends with DxEndForkedCopy and is reaped with DxWaitProcess.
int DxForkProcess();
// Ends a copy made by DxForkProcess at once with this exit status, running no exit handlers
// and no destructors of globals (those belong to the process it was copied from).
[[noreturn]] void DxEndForkedCopy(int status);
