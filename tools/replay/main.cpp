// replay --data DIR --stage W_S --seed N --level L --input FILE --frames N [--kinds doubles|game]
//        [--talk none|game] [--png DIR [--every N] [--window WxH]]
// Prints one line per frame (frame, hash, state, level, score, position, objects, MT index)
// and then the final state as one JSON object, so a bug report can carry a replay.
#include <iostream>
#include <string>
#include <vector>

#include "support/Replay.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return replay::RunReplayTool(args, std::cout, std::cerr);
}
