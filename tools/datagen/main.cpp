// datagen: builds the demo data set and its pieces. Every sub-command lives in commands/.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datagen/Command.h"

namespace datagen {

// A function-local static is built on first use, so it exists even when RegisterCommand runs from
// another file's static initializer.
static std::vector<stCommand>& Registry() {
    static std::vector<stCommand> commands;
    return commands;
}

bool RegisterCommand(const stCommand& command) {
    Registry().push_back(command);
    return true;
}

const std::vector<stCommand>& Commands() { return Registry(); }

}  // namespace datagen

static void PrintUsage() {
    std::fprintf(stderr, "usage: datagen <command> [args...]\ncommands:\n");
    for (const auto& c : datagen::Commands()) std::fprintf(stderr, "  %s %s\n", c.name, c.usage);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage();
        return 2;
    }
    // The first registered command with that name wins. It gets the arguments after the name:
    // 'datagen images r.txt out' passes {r.txt, out}.
    for (const auto& c : datagen::Commands()) {
        if (std::strcmp(c.name, argv[1]) == 0) {
            std::vector<std::string> args(argv + 2, argv + argc);
            return c.run(args);
        }
    }
    std::fprintf(stderr, "datagen: unknown command '%s'\n", argv[1]);
    PrintUsage();
    return 2;
}
