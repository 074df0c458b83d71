/*
 * Keeps the hub's world, stage and entry point and the player's position in one file-local record
 * that the save files set and read; a state reset puts back the defaults, entry (200, 300) and
 * zero for everything else.
 */
#include "save/HubLink.h"

#include "platform/StateReset.h"

namespace {
// Held here until the hub and player records exist.
struct stHubLinkState {
    int world = 0, stage = 0;
    float entryX = 200.0f, entryY = 300.0f;
    float playerX = 0.0f, playerY = 0.0f;
} g_link;

void ResetHubLink() { g_link = stHubLinkState{}; }
REGISTER_STATE_RESET(ResetHubLink);
}  // namespace

void SetHubWorldAndStage(int world, int stage) {
    g_link.world = world;
    g_link.stage = stage;
}
void SetHubEntry(float x, float y) {
    g_link.entryX = x;
    g_link.entryY = y;
}
void GetPlayerPosition(float& x, float& y) {
    x = g_link.playerX;
    y = g_link.playerY;
}
void SetPlayerPosition(float x, float y) {
    g_link.playerX = x;
    g_link.playerY = y;
}
