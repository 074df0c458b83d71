// The heroine's life: resets, movement input, damage, recovery and lives.
#include "stage/Player.h"

void ResetPlayerForRun() {}
void ResetPlayerForStage() {}
void AddLives(int) {}
void cPlayer::Move() {}
void cPlayer::PushHistory() {}
void cPlayer::Damage(int) {}
void cPlayer::RecoverHp() {}
void cPlayer::BumpCeiling(float) {}
void cPlayer::PinBelow(float) {}
