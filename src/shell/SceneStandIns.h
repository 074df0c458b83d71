#pragma once
// Scene updates; each draws and presents its own frame.
void UpdateTitle();
void UpdateStageSelect();
void UpdateStageScene();
void UpdateStartUpScene();
