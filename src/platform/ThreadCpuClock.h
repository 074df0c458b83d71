#pragma once
// The processor time the calling thread has used, in nanoseconds: what a piece of work on the
// thread cost, whatever else the machine was doing meanwhile (time the thread waited to run is
// left out). 0 when the system cannot tell.
#include <cstdint>

int64_t ThreadCpuNanoseconds();
