#pragma once
// Entry of the program: sets up text conversion, runs the game and shuts down.
#include <string>
#include <vector>

#include "platform/DxCore.h"

int AppMain(int argc, char** argv);

// The same on a chosen back end with the arguments after the program name (tests run the
// whole program headless this way).
int RunApplication(const std::vector<std::string>& args, eDxBackend backend);
