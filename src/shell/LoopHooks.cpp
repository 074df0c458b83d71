#include "shell/LoopHooks.h"

#include "engine/input/Input.h"
#include "engine/resources/AsyncLoader.h"
#include "menus/TitleServices.h"

void RunTaskListUpdate() { Velmora::Resource::UpdateTaskList(); }
void RunInputUpdate() { UpdateInput(); }
void RunPlayTimeCount() { CountPlayTime(); }
