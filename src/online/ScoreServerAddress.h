#pragma once
// Where the score server lives: a setting, never built in. GAME_SCORE_SERVER_URL when set,
// else the first line of "ScoreServerURL.dat" beside the executable.
#include <string>

// The base address, http or https, ending with "/"; empty when no usable address is set
// (every request then fails without sending anything).
std::u16string ScoreServerBaseUrl();
