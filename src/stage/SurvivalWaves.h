#pragma once
// The survival wave director: once a play frame it decides, from the level and the director
// counter of g_StageStatus, which enemies, bosses or treasure chests come, where and with which
// parameters. Every spawn goes through the object factory, which charges the kind's cost to
// the spawn budget; the scene ends a wave once the budget is spent and the field is clear.
//
// The director keeps no state of its own: everything it remembers between frames (last spawn
// point and angle, the sweep angle, the column, the roll, the random pattern) lives in
// g_StageStatus, so a replay restores it with the stage.
void UpdateSurvivalWaves();
