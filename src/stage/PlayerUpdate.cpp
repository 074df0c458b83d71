// The heroine's frame: special attack, volleys, laser and movement.
#include "stage/Player.h"

int g_LaserWobbleAngle = 0;

void cPlayer::Update() {}
