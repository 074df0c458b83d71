#pragma once
// The result screen's share post: the stage reaches it through g_StageCallouts.

// On a menu press this frame: marks the run as shared and plays the share sound. The text
// and the posting library's call are not built yet, so nothing is posted.
void PostShareMessage();
