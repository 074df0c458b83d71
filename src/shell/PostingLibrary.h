#pragma once
// The optional posting library next to the executable ("Chirpgate.so"). Its
// "PostTwitterMessage" entry becomes g_PostTwitterMessage; "Initialize" receives the
// posting application's consumer key and secret and the save folder.
//
// The key and the secret are settings, never part of the build: they are read at start-up
// from the environment variables GAME_POSTING_CONSUMER_KEY and GAME_POSTING_CONSUMER_SECRET.
#include <string>

// Loads the library by its absolute path in the executable's folder; without it (or its
// entries) the entries stay null and sharing does nothing.
void LoadPostingLibrary(const std::u16string& executableFolder);
void UnloadPostingLibrary();
