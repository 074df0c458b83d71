#include "online/ShareMessage.h"

#include "engine/input/Input.h"
#include "engine/sound/SoundHandles.h"
#include "stage/StageStatus.h"

void PostShareMessage() {
    if (!(g_InputState[0].pressed & Button::MENU)) return;
    g_StageStatus.sharePosted = 1;
    PlaySe(g_SeSecretmoon);
}
