/*
 * Reads the calling thread's CPU-time clock as nanoseconds, 0 on failure.
 */
#include "platform/ThreadCpuClock.h"

#include <time.h>

int64_t ThreadCpuNanoseconds() {
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0) return 0;
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
