/*
 * Loop hooks: the task list forwards to the loader; the other hooks are empty.
 */
#include "shell/LoopHooks.h"

#include "engine/resources/AsyncLoader.h"

void RunTaskListUpdate() { Velmora::Resource::UpdateTaskList(); }
void RunInputUpdate() {}
void RunPlayTimeCount() {}
