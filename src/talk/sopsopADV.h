#pragma once
// The talk layer the game runs: the game's furniture, character voices, music through the
// stage's player, the stage world and its effects moving behind the talk, and the game's
// own script bindings ("quillADV", wipes, stage effects).
#include <memory>
#include <optional>

#include "talk/ADVLayer.h"
#include "talk/sopsopADVDrawLayer.h"

namespace SoundPlayer {
class ISoundPlayer;
}

class sopsopADV : public BasicADVLayer {
public:
    sopsopADV(std::shared_ptr<IDrawPhysicalLayer> draw, std::shared_ptr<IFontPhysicalLayer> font,
              std::shared_ptr<InputFunctionLayer> input);
    ~sopsopADV() override;

    void Update() override;
    void Draw() override;
    void ChangeBGM(int32_t kind) override;
    // "voice/<name>_<number, at least 3 digits>.wav" in the voice group, played once at the
    // option's voice volume; its length in frames rounded up, -1 when it cannot be played.
    int32_t PlayVoice(const char16_t* name, int32_t number) override;
    std::shared_ptr<ADVDrawLayer> GetDrawLayer() override { return talkDrawLayer; }
    void RegisterScript() override;
    void Reset() override;

    // Script methods of "quillADV".
    void setMessagePos(int32_t x, int32_t y);
    void resetMessagePos();
    void setEndingMode(int32_t fadeFrames);
    void setDefaultMode(int32_t fadeFrames);

    SoundPlayer::ISoundPlayer* Voice() const { return voice.get(); }

    std::shared_ptr<sopsopADVDrawLayer> talkDrawLayer;

private:
    struct VoiceRelease {
        void operator()(SoundPlayer::ISoundPlayer* player) const;
    };
    void StopVoice();
    // Owned so that the voice is also released when the layer goes without a Reset.
    std::unique_ptr<SoundPlayer::ISoundPlayer, VoiceRelease> voice;
    // A piece of music was started in this frame; the last change asked for after it.
    bool musicStarted = false;
    std::optional<int32_t> deferredBgm;
};
