/*
 * Runs a triggered in-stage conversation. Collide decides when it starts, claims the shared talk
 * banner in g_StageStatus, and steps to the next page once the page's time has passed. Draw reads
 * the current page, sets its time, speaker and voice, and draws its text sliding in from the left.
 * `state` goes 0 waiting, 1 talking, 2 ended: a page index past the last page makes Draw call
 * EndTalk, which frees the banner, and Collide marks the object finished once the ended period has
 * passed. The destructor frees the banner if the object goes while still holding it.
 */
#include "objects/Information.h"

#include "engine/draw/DrawColour.h"
#include "engine/resources/FontSprite.h"
#include "engine/sound/SoundHandles.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMaker.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/EventVoices.h"
#include "stage/StageStatus.h"

namespace {
constexpr int kTextFont = 1;  // "font_shortm.mfw"
constexpr int kTextLeft = 40;
// Draw moves textX right by this on every call until it reaches kTextLeft; a new page restarts it
// at -20, so each slide takes 15 draws (-20 to 40 in steps of 4).
constexpr int kTextSlide = 4;
constexpr int kTextY = 680;
// Counts of timer after EndTalk before the object is finished; Collide needs timer to exceed it.
constexpr int kEndedFrames = 119;
// Extra distance around the visible area in which a conversation with no trigger box starts; the
// visible area is 1280 by 720, less the HUD's width.
constexpr float kViewMargin = 120.0f;

// Cues 1..3 map to low[0..2] and cues 6..10 to high[0..4]; every other cue, including 0, 4 and 5,
// gives null. For example, cue 7 gives high[1].
SoundPlayer::ISoundPlayer* CueVoice(int cue, SoundPlayer::ISoundPlayer* const* low,
                                    SoundPlayer::ISoundPlayer* const* high) {
    if (cue >= 1 && cue <= 3) return low[cue - 1];
    if (cue >= 6 && cue <= 10) return high[cue - 6];
    return nullptr;
}

}  // namespace

SoundPlayer::ISoundPlayer* HeroineCueVoice(int cue) {
    SoundPlayer::ISoundPlayer* const low[] = {g_EventVoiceA, g_EventVoiceB, g_EventVoiceC};
    SoundPlayer::ISoundPlayer* const high[] = {g_EventVoiceG, g_EventVoiceH, g_EventVoiceI, g_EventVoiceJ,
                                               g_EventVoiceK};
    return CueVoice(cue, low, high);
}

SoundPlayer::ISoundPlayer* StickCueVoice(int cue) {
    SoundPlayer::ISoundPlayer* const low[] = {g_EventVoiceD, g_EventVoiceE, g_EventVoiceF};
    SoundPlayer::ISoundPlayer* const high[] = {g_EventVoiceL, g_EventVoiceM, g_EventVoiceN, g_EventVoiceO,
                                               g_EventVoiceP};
    return CueVoice(cue, low, high);
}

InformationObj::InformationObj() {
    SetInertBody(*this, 30, 20, 20, kInformationObjKind, 1.0f, 1000);
    alwaysActive = true;
}

InformationObj::~InformationObj() {
    // Retired beyond the map's box mid-talk, it would otherwise keep the banner, and every
    // later conversation would wait for it.
    if (HoldsBanner()) {
        stStageStatus& s = g_StageStatus;
        s.talkBannerShown = 0;
        s.talkBannerSpeakerRow = 0;
        s.eventVoiceFlag = 0;
    }
}

// Only a talking conversation that has pages ever claims the banner, in Collide and Draw, so only
// such a one has anything to give back.
bool InformationObj::HoldsBanner() const {
    return state == 1 && ConversationHasPages(mode);
}

void InformationObj::Collide() {
    stStageStatus& s = g_StageStatus;
    // With param4 and param1 both zero there is no trigger box, and the conversation starts when
    // its position comes within the margined view. Otherwise it starts when DxToPlayer is at most
    // param4 and DyToPlayer is at most param1.
    if (param4 == 0 && param1 == 0) {
        const float sx = g_Camera.scrollX, sy = g_Camera.scrollY;
        const float half = static_cast<float>(halfHeight);
        const bool inX =
            sx - kViewMargin <= prevX && prevX < sx + 1280.0f - static_cast<float>(s.hudWidth) + kViewMargin;
        const bool inY = sy - half - kViewMargin <= prevY && prevY < sy + 720.0f + kViewMargin + half;
        if (state == 0 && inX && inY) triggered = 1;
    } else if (DxToPlayer() <= static_cast<float>(param4) && DyToPlayer() <= static_cast<float>(param1)) {
        triggered = 1;
    }

    // A trigger that comes while the banner is taken leaves triggered set, so the talk starts in
    // the first later frame in which the banner is free.
    if (triggered && !s.talkBannerShown && state == 0) {
        state = 1;
        timer = 0;
        // Claimed at once: another conversation triggered in this frame sees the banner taken
        // (the first page's Draw, which shows it, comes after every Collide).
        if (ConversationHasPages(mode)) {
            s.talkBannerShown = 1;
            s.eventVoiceFlag = 1;
        }
    }
    // pageTime comes from the page in Draw, so until the first draw the default is used. Advancing
    // resets the slide, the text alpha and the voice flag; Draw then finds whether the new page
    // exists.
    if (state == 1 && timer >= pageTime) {
        ++pageIndex;
        timer = 0;
        textX = -20;
        s.talkBannerTextAlpha = 0;
        voicePlayed = 0;
    }
    if (state == 2 && timer > kEndedFrames) finished = true;
}

void InformationObj::Draw() {
    if (textX < kTextLeft) textX += kTextSlide;
    textY = kTextY;
    if (state != 1) return;

    stStageStatus& s = g_StageStatus;
    if (!ConversationHasPages(mode)) return;
    const stInformationPage* page = InformationPage(mode, pageIndex);
    // Past the last page the talk ends here, in Draw, not in Collide.
    if (!page) {
        EndTalk();
        return;
    }
    pageTime = page->frames;
    s.talkBannerSpeakerRow = page->speaker;
    // The claim is made again on every draw of the first page.
    if (pageIndex == 0) {
        s.talkBannerShown = 1;
        s.eventVoiceFlag = 1;
    }
    // The speaker chooses which cue table is used. Draw runs every frame, but StartVoice plays
    // only once per page, because voicePlayed is cleared only when the page advances.
    if (page->cue != 0) {
        if (page->speaker == kSpeakerHeroine) {
            PlayVoice(page->cue);
        } else {
            PlayStickVoice(page->cue);
        }
    }
    Velmora::DrawFontText(kTextFont, page->text, textX, textY, kHudDepth,
                          WhiteWithAlphaByte(s.talkBannerTextAlpha));
}

void InformationObj::EndTalk() {
    stStageStatus& s = g_StageStatus;
    s.talkBannerShown = 0;
    s.talkBannerSpeakerRow = 0;
    s.eventVoiceFlag = 0;
    timer = 0;
    state = 2;
}

void InformationObj::StartVoice(int speaker, SoundPlayer::ISoundPlayer* voice) {
    if (voicePlayed) return;
    g_StageStatus.talkBannerSpeakerRow = speaker;
    // A cue nothing loaded (or a conversation changed after loading) stays silent.
    PlaySe(voice);
    voicePlayed = 1;
}

void InformationObj::PlayVoice(int cue) {
    StartVoice(kSpeakerHeroine, HeroineCueVoice(cue));
}

void InformationObj::PlayStickVoice(int cue) {
    StartVoice(kSpeakerStick, StickCueVoice(cue));
}

// Makes kind 19 build an InformationObj; returns whether the registration succeeded.
bool RegisterInformationTalk() {
    return RegisterObjectKind(kInformationObjKind, &MakeObject<InformationObj>);
}
