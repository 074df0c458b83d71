/*
 * Forwards each sound operation to the group's members and reports their load state. CSound's
 * constructor and destructor add and remove members. When the group dies first, its destructor
 * detaches each CSound member, so that member's later destruction does not call back into it.
 */
#include "engine/sound/PlayerGroupe.h"

namespace SoundPlayer {

// A group joins no group itself.
CPlayerGroupe::CPlayerGroupe(bool invalid) : CSound(nullptr), m_invalid(invalid) {}

CPlayerGroupe::~CPlayerGroupe() {
    for (ISound* member : m_members) {
        // Members that are not CSound are not told.
        if (auto* sound = dynamic_cast<CSound*>(member)) sound->DetachFromGroupe();
    }
}

void CPlayerGroupe::Play() {
    for (ISound* s : Members()) s->Play();
}
void CPlayerGroupe::Loop() {
    for (ISound* s : Members()) s->Loop();
}
void CPlayerGroupe::Stop() {
    for (ISound* s : Members()) s->Stop();
}
void CPlayerGroupe::Pause() {
    for (ISound* s : Members()) s->Pause();
}
void CPlayerGroupe::Resume() {
    for (ISound* s : Members()) s->Resume();
}
void CPlayerGroupe::FadeInLoop(float seconds) {
    for (ISound* s : Members()) s->FadeInLoop(seconds);
}
void CPlayerGroupe::FadeInPlay(float seconds) {
    for (ISound* s : Members()) s->FadeInPlay(seconds);
}
void CPlayerGroupe::FadeOut(float seconds) {
    for (ISound* s : Members()) s->FadeOut(seconds);
}
void CPlayerGroupe::Fade(float delaySeconds, float seconds, float targetGain) {
    for (ISound* s : Members()) s->Fade(delaySeconds, seconds, targetGain);
}
void CPlayerGroupe::SetVolume(float volume) {
    for (ISound* s : Members()) s->SetVolume(volume);
}
void CPlayerGroupe::SetFadeGain(float gain) {
    for (ISound* s : Members()) s->SetFadeGain(gain);
}

int CPlayerGroupe::GetLoadState() {
    // An empty group, or one whose members have failed, reports 1; only a member still loading
    // gives -1.
    for (ISound* s : m_members)
        if (s->GetLoadState() == -1) return -1;
    return 1;
}

void CPlayerGroupe::AddPlayer(ISound* sound) {
    // Null is ignored, and a sound already in the set is kept once.
    if (sound) m_members.insert(sound);
}

void CPlayerGroupe::RemovePlayer(ISound* sound) { m_members.erase(sound); }

}  // namespace SoundPlayer
