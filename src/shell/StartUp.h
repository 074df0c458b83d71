#pragma once
// The one-time start-up steps that GameMain runs before the loop.
#include <string>
#include <vector>

// The command line from the second argument on (AppMain stores it).
extern std::vector<std::string> g_CommandLine;

// Records the window and library settings (the library is not running yet). False when
// the process should end at once with exit code 0: the hand-over of "-update".
bool StartUp();
// Applies the recorded settings and starts the library and the engine services; false
// when the library cannot start. Does its work once.
bool InitApplication();
// True when the files the first scene needs are found through the mounts; otherwise tells
// the player which folder was searched (the game cannot run without its data).
bool CheckStartUpFiles();
// Loads what every scene shares and selects the first scene.
void SetupGameResources();
// The parts of SetupGameResources that the replay pictures share with the game: the images
// every scene draws from (loading screen, wipe, additive effects) and the four fonts, and
// every stage-object and boss class the game registers with the factory.
void LoadSharedImagesAndFonts();
void RegisterGameClasses();
// Shutdown: releases the shared sounds (players before their groups).
void ReleaseGameSounds();

// "save" in the executable's folder, with a trailing separator ("./save/" when the
// executable's path is unknown).
std::u16string GetSaveFolderPath();
// True when the folder exists or was created.
bool CreateSaveFolder(const std::u16string& path);
