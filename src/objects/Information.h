#pragma once
// The in-stage conversation between the heroine (speaker 1) and her stick (speaker 2): once
// triggered it shows one-line pages in the stage's talk banner, each for a fixed number of
// frames, the first eight conversations with recorded voices. One conversation holds the
// banner at a time; a later one waits until it is free. `mode` picks the conversation.
#include <cstdint>

#include "stage/EnemyObjectBase.h"

namespace SoundPlayer {
class ISoundPlayer;
}

constexpr int kInformationObjKind = 19;

enum eTalkSpeaker : int { kSpeakerHeroine = 1, kSpeakerStick = 2 };

struct stInformationPage {
    int speaker;  // eTalkSpeaker
    int frames;   // how long the page stays
    int cue;      // voice cue of the speaker, 0 silent
    const char16_t* text;
};

// The page of a conversation, or null past its last page or for a conversation without
// pages. Conversations 100 and 200 show their one line on every page and never run out.
const stInformationPage* InformationPage(int conversation, int page);
// Conversations 0..16, 100 and 200; the others show nothing and never end.
bool ConversationHasPages(int conversation);
// Every line of every conversation, for checks of the font's coverage.
int InformationLineCount();
const char16_t* InformationLine(int index);

// The event-voice handle a cue of the heroine (PlayVoice) or the stick (PlayStickVoice)
// names; null for the cues nothing loads.
SoundPlayer::ISoundPlayer* HeroineCueVoice(int cue);
SoundPlayer::ISoundPlayer* StickCueVoice(int cue);

class InformationObj : public cEnemyObjectBase {
public:
    InformationObj();
    // Gives the banner back when the object goes while it holds it.
    ~InformationObj() override;
    void Collide() override;
    // Also advances the conversation: the page's time, speaker and voice are taken here.
    void Draw() override;
    void EndTalk();
    void PlayVoice(int cue);
    void PlayStickVoice(int cue);

    uint8_t voicePlayed = 0;
    int32_t pageIndex = 0;
    int32_t textX = 0;
    int32_t textY = 680;
    int32_t pageTime = 420;
    uint8_t triggered = 0;

private:
    void StartVoice(int speaker, SoundPlayer::ISoundPlayer* voice);
    bool HoldsBanner() const;
};

bool RegisterInformationTalk();
