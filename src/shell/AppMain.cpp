#include "shell/AppMain.h"

#include "platform/Log.h"

int AppMain(int /*argc*/, char** /*argv*/) {
    LogError("the game loop is not available in this build");
    return 1;
}
