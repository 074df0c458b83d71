#pragma once
// Sub-commands of the datagen tool register themselves here: each commands/*.cpp
// defines one with DATAGEN_COMMAND, and main.cpp dispatches on argv[1].
#include <string>
#include <vector>

namespace datagen {

using CommandFn = int (*)(const std::vector<std::string>& args);

struct stCommand {
    const char* name;
    const char* usage;
    CommandFn run;
};

bool RegisterCommand(const stCommand& command);
const std::vector<stCommand>& Commands();

}  // namespace datagen

#define DATAGEN_COMMAND(ident, name, usage, fn) \
    static const bool s_datagenCommand_##ident = ::datagen::RegisterCommand({name, usage, fn})
