#include "shell/LoopHooks.h"

void RunTaskListUpdate() {}
void RunInputUpdate() {}
void RunPlayTimeCount() {}
