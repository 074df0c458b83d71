/*
 * Monotonic time in microseconds, and a millisecond sleep that resumes for the time left whenever
 * a signal interrupts it.
 */
#include <time.h>

#include <cerrno>

#include "platform/internal/Backend.h"

namespace dx {

int64_t RealMicroseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void RealSleepMilliseconds(int milliseconds) {
    timespec ts{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

}  // namespace dx
