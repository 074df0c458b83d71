#pragma once
// Inside the platform layer only: the quit signals of DxExit.h.
namespace dx {
// Handlers for SIGTERM, SIGINT and SIGHUP while at least one holder needs them; the last
// release puts back what was there before.
void HoldQuitSignals();
void ReleaseQuitSignals();
// A quit signal arrived since the last clear.
bool QuitSignalled();
}  // namespace dx
