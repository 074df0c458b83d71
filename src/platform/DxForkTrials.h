#pragma once
// Trials run in copies of this process: each copy starts from the state the process has now,
// runs one trial and hands back one number, and the process itself is left as it was. The
// input planner (tools/planner) uses it to try moves from a saved moment of a replay.
#include <functional>
#include <vector>

// Runs trial(0) .. trial(count - 1), each in a forked copy, at most `parallel` at a time,
// and returns their results in order. A copy that cannot start, crashes, or runs longer than
// timeoutMs gives `failed`.
std::vector<double> DxRunForkedTrials(int count, int parallel, int timeoutMs, double failed,
                                      const std::function<double(int)>& trial);
