#pragma once
// Implementation base of every sound object: the group it belongs to (or none). Joining
// happens in the constructor and leaving in the destructor.
#include "engine/sound/ISound.h"

namespace SoundPlayer {

class CSound : public virtual ISound {
public:
    explicit CSound(IPlayerGroupe* group);
    ~CSound() override;
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    IPlayerGroupe* GetGroupe() const { return m_group; }
    // The group is going away before its member: forget it rather than touch it later.
    void DetachFromGroupe() { m_group = nullptr; }

private:
    IPlayerGroupe* m_group;
};

}  // namespace SoundPlayer
