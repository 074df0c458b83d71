// The heroine's drawing: the stick and its pieces, aura, blade and wings.
#include "stage/Player.h"

void cPlayer::Draw() {}
