#pragma once
// The loop's calls into services that are filled in as they arrive: each hook forwards to
// its service, or does nothing until that service exists.

void RunTaskListUpdate();  // asynchronous loaders' task list
void RunInputUpdate();     // rebuilds the input masks
void RunPlayTimeCount();   // counts passes and play time
