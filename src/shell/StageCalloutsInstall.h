#pragma once
// Points stage play's calls upward (talk, menus, save) at the subsystems that answer them.
void InstallStageCallouts();
// Only the talk manager's entries (the rest stay as they are): what a headless replay needs
// to play the talks that bosses start.
void InstallTalkCallouts();
