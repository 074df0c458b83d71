#pragma once
// Points stage play's calls upward (talk, menus, save) at the subsystems that answer them.
void InstallStageCallouts();
