#pragma once
// Entry of the program: sets up text conversion, runs the game and shuts down.
int AppMain(int argc, char** argv);
