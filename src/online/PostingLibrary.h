#pragma once
// The optional posting library next to the executable ("Chirpgate.so"). Its
// "PostTwitterMessage" entry becomes g_PostTwitterMessage; "Initialize" receives the
// posting application's consumer key and secret and the save folder.
//
// The key and the secret are settings, never part of the build: they are read at start-up
// from the environment variables GAME_POSTING_CONSUMER_KEY and GAME_POSTING_CONSUMER_SECRET.
#include <string>

// Loads the library by its absolute path in the executable's folder; without it the entries
// stay null and sharing does nothing. A name that is not a file, a library that does not load
// or lacks either entry is refused with a log line. The log names the library before it is
// loaded and before each call into it, and the save files are written before each post.
void LoadPostingLibrary(const std::u16string& executableFolder);
void UnloadPostingLibrary();
