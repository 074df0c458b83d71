#pragma once
// The sound interfaces the rest of the game holds. Players and groups are reached
// through raw owning pointers and freed with Release; none of these is ever null when
// it comes from CreateSound (a failed load gives the silent invalid player).
namespace SoundPlayer {

class ISound {
public:
    virtual ~ISound() = default;
    // Destroys and frees the object.
    virtual void Release() = 0;
    // True for objects whose creation failed.
    virtual bool IsInvalid() = 0;
    virtual void Play() = 0;
    virtual void Loop() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void FadeInLoop(float seconds) = 0;
    virtual void FadeInPlay(float seconds) = 0;
    virtual void FadeOut(float seconds) = 0;
    virtual void Fade(float delaySeconds, float seconds, float targetGain) = 0;
    virtual void SetVolume(float volume) = 0;
    virtual void SetFadeGain(float gain) = 0;
    // 1 ready, -1 still loading, anything else failed.
    virtual int GetLoadState() = 0;
};

class ISoundPlayer : public virtual ISound {
public:
    // 0 stopped, 1 playing, 2 paused.
    virtual int GetPlayState() = 0;
    // Start and length in sample frames; length 0 loops to the end.
    virtual void SetLoopRange(unsigned int start, unsigned int length) = 0;
    virtual void SetLoopRangeSeconds(double start, double length) = 0;
    virtual ISoundPlayer* Clone() = 0;
    virtual double GetLength() = 0;
};

class IPlayerGroupe : public virtual ISound {
public:
    virtual void AddPlayer(ISound* sound) = 0;
    virtual void RemovePlayer(ISound* sound) = 0;
};

}  // namespace SoundPlayer
