#pragma once
// The run's result as a short text the player may post from the stage result screen,
// through the posting library's entry (g_PostTwitterMessage).
//
// The share link is a setting: the environment variable GAME_SHARE_LINK (first line, UTF-8),
// empty when unset.
#include <string>

// The text for the run as it stands: score (the run's target score), rank title, level, MAX
// rank, the slot's MAX tension and its stick style's name. Empty for a style outside 0..4.
std::u16string BuildShareText();

// Called each frame of the result screen's input window until the run has posted: on MENU
// it marks the run as posted, plays the share sound and hands the text to the posting
// library when one is loaded.
void PostShareMessage();
