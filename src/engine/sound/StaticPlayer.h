#pragma once
// Sound effects and voices: decoded once into memory and played as one buffer. Copies
// share the decoded bytes and each has its own voice.
#include <memory>
#include <vector>

#include "engine/sound/SoundPlayerBase.h"

namespace SoundPlayer {

// Above this a sound is refused ("サイズが大きすぎます").
constexpr uint64_t kMaxStaticBytes = 0x80000000u;

class CStaticPlayer : public CSoundPlayerBase {
public:
    // Decodes the whole sound; raises on any failure.
    CStaticPlayer(IPlayerGroupe* group, std::unique_ptr<CDecoder> decoder);

    ISoundPlayer* Clone() override;
    // Frames and seconds of the file, as the game knows it.
    void SetLoopRange(unsigned int start, unsigned int length) override;
    void SetLoopRangeSeconds(double start, double length) override;

    const std::shared_ptr<std::vector<uint8_t>>& GetSoundData() const { return m_sound; }

protected:
    bool PrepareSource() override;

private:
    // The copy constructor of Clone: shares the sound, new voice, no group.
    explicit CStaticPlayer(const CStaticPlayer& source);
    void Init();
    void ConvertToOutputRate();

    std::shared_ptr<std::vector<uint8_t>> m_sound;  // at the output rate
    int m_sourceRate = Mixer::kOutputRate;          // the file's rate
};

}  // namespace SoundPlayer
