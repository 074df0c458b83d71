#pragma once
// A group forwards every playing operation to its current members. It owns none of them
// and keeps no volume of its own: a member added later keeps its own volume.
#include <cstddef>
#include <unordered_set>
#include <vector>

#include "engine/sound/Sound.h"

namespace SoundPlayer {

class CPlayerGroupe : public IPlayerGroupe, public CSound {
public:
    explicit CPlayerGroupe(bool invalid);
    ~CPlayerGroupe() override;

    void Release() override { delete this; }
    bool IsInvalid() override { return m_invalid; }
    void Play() override;
    void Loop() override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    void FadeInLoop(float seconds) override;
    void FadeInPlay(float seconds) override;
    void FadeOut(float seconds) override;
    void Fade(float delaySeconds, float seconds, float targetGain) override;
    void SetVolume(float volume) override;
    void SetFadeGain(float gain) override;
    int GetLoadState() override;

    void AddPlayer(ISound* sound) override;
    void RemovePlayer(ISound* sound) override;

    size_t MemberCount() const { return m_members.size(); }
    bool Contains(ISound* sound) const { return m_members.count(sound) != 0; }

private:
    // A copy, so that a member may leave while an operation runs over the set.
    std::vector<ISound*> Members() const { return {m_members.begin(), m_members.end()}; }

    std::unordered_set<ISound*> m_members;
    bool m_invalid;
};

}  // namespace SoundPlayer
