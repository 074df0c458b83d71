/*
 * Joins the given group on construction and leaves it on destruction unless detached.
 */
#include "engine/sound/Sound.h"

namespace SoundPlayer {

CSound::CSound(IPlayerGroupe* group) : m_group(group) {
    if (m_group) m_group->AddPlayer(this);
}

CSound::~CSound() {
    if (m_group) m_group->RemovePlayer(this);
}

}  // namespace SoundPlayer
