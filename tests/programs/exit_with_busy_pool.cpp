// Starts the decompression pool, gives one worker a task that never ends and calls exit()
// as a library does when the display goes away; the status must come back to the test.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/files/DecompressPool.h"

int main() {
    StartDecompressPool();
    GetDecompressPool()->Submit([] {
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::exit(3);
}
