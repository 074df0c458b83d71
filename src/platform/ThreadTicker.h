#pragma once
// A periodic tick delivered to one thread as a signal: the way to reach work on that thread that
// polls nothing for a long while (a script in the middle of a slow instruction). The tick
// function runs in signal context on that thread, between any two of its machine instructions:
// it may only read and write lock-free atomics and make calls that are safe there. Nothing else
// in the process receives the signal (a per-thread timer, with SA_RESTART, so interrupted reads
// and writes go on).
//
// One ticker serves the process; starting it from another thread moves it there. When the timer
// cannot be made (a limit on signals or timers), Start logs it once and returns false, and the
// caller's own polling is all there is.
using ThreadTick = void (*)();

bool StartThreadTicks(ThreadTick tick, int periodMs);
// After this no tick starts; one already on its way may still run, so the tick function checks
// what it acts on.
void StopThreadTicks();
