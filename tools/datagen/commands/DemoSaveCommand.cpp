// datagen demosave FILE: writes the demo save (see demosave/DemoSave.h) as a new FILE.
#include <cstdio>
#include <string>
#include <vector>

#include "datagen/Command.h"
#include "datagen/demosave/DemoSave.h"

namespace {

// WriteDemoSave fills reason only to explain a failure, which is printed with exit code 1; a wrong
// argument count gives 2.
int RunDemoSave(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "datagen demosave: usage: datagen demosave FILE\n");
        return 2;
    }
    std::string reason;
    if (!WriteDemoSave(args[0], reason)) {
        std::fprintf(stderr, "datagen demosave: %s\n", reason.c_str());
        return 1;
    }
    // This summary is fixed text and is not read back from the written file.
    std::printf("%s: slot 1 (the first on the title) in use, best level 55, gems 300000/100000/500\n", args[0].c_str());
    return 0;
}

}  // namespace

DATAGEN_COMMAND(demosave, "demosave", "FILE  (writes a demo save.dat as a new FILE)", &RunDemoSave);
