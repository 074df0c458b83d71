#pragma once
// What start-up needs of the online services: the updater replacement, the unelevated
// relaunch, the version check and the start-up update scene.
//
// Stand-in: there is no updater and no version check yet, so no update address is ever
// read and the start-up scene hands over to the title on its first frame.
#include <string>

// True when there is no new updater copy or it replaced the old one.
bool ReplaceUpdaterIfNew();
// Starts the program at path with the parameter text; the result is not used.
bool LaunchUnelevated(const std::u16string& path, const std::u16string& parameters);
void ReadLocalVersionPath();
// Reads "UpdateURL.dat" and starts the version check when an address was read.
void ReadUpdateUrl();
bool UpdateUrlWasRead();
// Joins the version-check thread if one runs; safe to call at any time, more than once.
void StopVersionCheck();
// Scene 8, the first scene.
void UpdateStartUpScene();
