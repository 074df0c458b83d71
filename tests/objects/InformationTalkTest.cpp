// The in-stage conversation: when it starts, how its pages follow each other with their
// speakers and voices, how it hands the banner to the next one, and what a retry leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/draw/DrawQueue.h"
#include "engine/resources/FontSprite.h"
#include "engine/sound/SoundHandles.h"
#include "objects/Information.h"
#include "stage/CharacterManager.h"
#include "stage/EventVoices.h"
#include "stage/StageScene.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "support/StageObjectFixture.h"

namespace {

// Sixteen handle addresses in letter order, so the enum below indexes them; VoiceCounters points
// each at its own counter, and a test can also empty one directly.
SoundPlayer::ISoundPlayer** const kEventVoices[] = {
    &g_EventVoiceA, &g_EventVoiceB, &g_EventVoiceC, &g_EventVoiceD, &g_EventVoiceE, &g_EventVoiceF,
    &g_EventVoiceG, &g_EventVoiceH, &g_EventVoiceI, &g_EventVoiceJ, &g_EventVoiceK, &g_EventVoiceL,
    &g_EventVoiceM, &g_EventVoiceN, &g_EventVoiceO, &g_EventVoiceP,
};
// Her lines after a special attack's end (situation 10).
SoundPlayer::ISoundPlayer** const kHerLines[] = {&g_VoicePm_act_customize_end, &g_VoicePm_act_customize_end2,
                                                 &g_VoicePm_act_customize_end3, &g_VoiceMa_act_customize_end};
// The situation number handed to g_Player.PlayVoice; its four handles all point at one shared
// counter.
constexpr int kHerSituation = 10;

// Counters in every event-voice handle (the factory loads only into empty ones) and in her
// lines of one situation.
class VoiceCounters {
public:
    // Each counter is owned by m_voices, so the handles point at storage that lives exactly as
    // long as this object.
    VoiceCounters() {
        // What a placed conversation failed to load is released first.
        ForgetEventVoices();
        for (auto* handle : kEventVoices) {
            m_voices.push_back(std::make_unique<SoundCounter>());
            *handle = m_voices.back().get();
        }
        // The four handles share m_her, so HerPlays counts a play through any of them.
        for (auto* handle : kHerLines) *handle = &m_her;
    }
    // The destructor body runs before the members are destroyed, so the handles are released and
    // nulled while the counters still exist.
    ~VoiceCounters() {
        // Also releases what a test let the factory load into an emptied handle.
        ForgetEventVoices();
        for (auto* handle : kHerLines) *handle = nullptr;
    }
    // letter is an enum value from A (0) to P (15), matching the order of kEventVoices.
    int Plays(int letter) const { return m_voices[letter]->plays; }
    int Total() const {
        int n = 0;
        for (const auto& v : m_voices) n += v->plays;
        return n;
    }
    int HerPlays() const { return m_her.plays; }

private:
    std::vector<std::unique_ptr<SoundCounter>> m_voices;
    SoundCounter m_her;
};

// Letter names for the indices into kEventVoices and VoiceCounters.
enum { A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P };

class InformationTalkTest : public StageObjectFixture {
protected:
    // The base fixture is set up first, then the counters are installed, so conversations placed
    // later find every handle already filled. TearDown undoes this in reverse order.
    void SetUp() override {
        StageObjectFixture::SetUp();
        m_voices = std::make_unique<VoiceCounters>();
    }
    void TearDown() override {
        m_voices.reset();
        StageObjectFixture::TearDown();
    }

    // A conversation that starts when she comes within a box of (dx, dy) around it.
    InformationObj& PlaceTalk(int conversation, float x = kParkX, float y = kParkY, float dx = 200.0f,
                              float dy = 200.0f) {
        // The conversation number and the box extents dx and dy travel in the placement's
        // parameter slots. EXPECT_NE is used rather than ASSERT_NE because a gtest ASSERT cannot
        // return from a function that returns a reference.
        auto* o = dynamic_cast<InformationObj*>(
            PlaceReady(kInformationObjKind, x, y, conversation, 0, 0, 0, dx, 0, 0, dy, 0, 0, 0, 0, 0, 1.0f));
        EXPECT_NE(o, nullptr);
        return *o;
    }

    std::unique_ptr<VoiceCounters> m_voices;
};

TEST_F(InformationTalkTest, ConversationZeroPagesSpeakersVoicesAndEnd) {
    // Fonts are not loaded here: the text is checked by its position only.
    InformationObj& talk = PlaceTalk(0);
    const int32_t talkSerial = talk.serial;
    struct stPage {
        int frame, row, voice;
    };
    // Each page gives the frame it appears on, the speaker row and the voice letter. The gaps are
    // 240, 290 and 520 frames, and the last page runs 240 frames to the end at 1290.
    const stPage pages[] = {{0, 1, A}, {240, 2, D}, {530, 1, B}, {1050, 2, E}};
    std::vector<int> seenAt;
    std::vector<int> rows;
    int lastPage = -1;
    int endedAt = -1;
    for (int frame = 0; frame <= 1290; ++frame) {
        RunFrames(1);
        ASSERT_TRUE(Alive(talkSerial));
        // A page is recorded only when pageIndex changes while state is 1, so each page is counted
        // once however many frames it lasts.
        if (talk.state == 1 && talk.pageIndex != lastPage) {
            lastPage = talk.pageIndex;
            seenAt.push_back(frame);
            rows.push_back(g_StageStatus.talkBannerSpeakerRow);
            // Her own lines stay silent while the stick's partner speaks.
            g_Player.PlayVoice(kHerSituation);
        }
        if (talk.state == 2 && endedAt < 0) endedAt = frame;
    }
    ASSERT_EQ(seenAt.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seenAt[i], pages[i].frame);
        EXPECT_EQ(rows[i], pages[i].row);
        // Each page's voice must have started exactly once. Together with Total at 4, no other
        // letter played.
        EXPECT_EQ(m_voices->Plays(pages[i].voice), 1);
    }
    EXPECT_EQ(m_voices->Total(), 4);
    EXPECT_EQ(m_voices->HerPlays(), 0);
    EXPECT_EQ(endedAt, 1290);
    EXPECT_FALSE(g_StageStatus.talkBannerShown);
    EXPECT_EQ(g_StageStatus.talkBannerSpeakerRow, 0);
    EXPECT_FALSE(g_StageStatus.eventVoiceFlag);
    // Once the talk is over, the same request is heard.
    g_Player.PlayVoice(kHerSituation);
    EXPECT_EQ(m_voices->HerPlays(), 1);

    // The loop made 1291 steps, so the conversation stays alive until 119 frames after it ended
    // and is gone 120 frames after.
    RunFrames(119);
    EXPECT_TRUE(Alive(talkSerial)) << "frame 1409";
    RunFrames(1);
    EXPECT_FALSE(Alive(talkSerial)) << "frame 1410";
}

TEST_F(InformationTalkTest, TextSlidesInOnEveryPage) {
    InformationObj& talk = PlaceTalk(8);
    EXPECT_EQ(talk.textX, 0);
    RunFrames(9);
    // It slides 4 per frame: 9 frames give 36, and the 10th reaches 40, where it stays.
    EXPECT_EQ(talk.textX, 36);
    RunFrames(1);
    EXPECT_EQ(talk.textX, 40);
    EXPECT_EQ(talk.textY, 680);
    // 1 + 9 + 1 + 220 = 231 steps so far, which is still page 0; the next step turns the page.
    RunFrames(220);  // the trigger was frame 1; the first page lasts 230 frames
    EXPECT_EQ(talk.pageIndex, 0);
    RunFrames(1);
    EXPECT_EQ(talk.pageIndex, 1);
    EXPECT_EQ(talk.textX, -16) << "-20, then this frame's step";
    EXPECT_EQ(g_StageStatus.talkBannerTextAlpha, 10) << "reset, then the banner's step";
    RunFrames(14);
    // -16 plus 14 steps of 4 gives exactly 40 again.
    EXPECT_EQ(talk.textX, 40);
}

TEST_F(InformationTalkTest, BoxTriggerReachesItsEdge) {
    struct stCase {
        float dx, dy;
        bool starts;
    };
    // The box includes its edge on both sides: an offset of 200 on each axis, positive or
    // negative, starts the talk, and 201 on one axis does not.
    for (const stCase& c :
         {stCase{200, 200, true}, stCase{201, 0, false}, stCase{0, 201, false}, stCase{-200, -200, true}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        InformationObj& talk = PlaceTalk(8, kParkX + c.dx, kParkY + c.dy);
        RunFrames(1);
        EXPECT_EQ(talk.state == 1, c.starts);
        EXPECT_EQ(talk.triggered != 0, c.starts);
        // The banner and voice flags are cleared along with the deletion so the next case's
        // conversation is not held back by this one's banner. The extra frame lets the deletion
        // happen.
        talk.finished = true;
        g_StageStatus.talkBannerShown = 0;
        g_StageStatus.eventVoiceFlag = 0;
        RunFrames(1);
    }
}

TEST_F(InformationTalkTest, TwoTriggeredTogetherTalkOneAfterTheOther) {
    InformationObj& first = PlaceTalk(9);
    InformationObj& second = PlaceTalk(6);
    RunFrames(1);
    EXPECT_EQ(first.state, 1);
    EXPECT_EQ(second.state, 0);
    EXPECT_TRUE(second.triggered);
    // She walks off: the second stays triggered.
    ParkHeroine(kParkX - 400.0f, kParkY);
    int frames = 1;
    while (first.state == 1 && frames < 2000) {
        RunFrames(1);
        ++frames;
        ASSERT_NE(second.state, 1) << frames;
    }
    // Conversation 9 has three pages of 260, 300 and 160 frames, after the trigger frame.
    EXPECT_EQ(frames, 1 + 260 + 300 + 160) << "conversation 9's pages";
    EXPECT_EQ(second.state, 0);
    RunFrames(1);
    EXPECT_EQ(second.state, 1);
    EXPECT_EQ(second.pageIndex, 0);
    EXPECT_TRUE(g_StageStatus.talkBannerShown);
    // The second conversation starts on the very next frame, and its first page plays G.
    EXPECT_EQ(m_voices->Plays(G), 1);
}

TEST_F(InformationTalkTest, ConversationsWithoutPagesOrWithoutEnd) {
    // Conversation 17 has no pages: it enters state 1 but never shows the banner, never plays and
    // never ends.
    InformationObj& other = PlaceTalk(17);
    RunFrames(2000);
    EXPECT_EQ(other.state, 1) << "never ends";
    EXPECT_FALSE(g_StageStatus.talkBannerShown);
    EXPECT_FALSE(g_StageStatus.eventVoiceFlag);
    EXPECT_EQ(g_StageStatus.talkBannerSpeakerRow, 0);
    EXPECT_EQ(g_StageStatus.talkBannerAlpha, 0);
    other.finished = true;

    // Conversation 100 returns the same line for any page index. Each page lasts 420 frames, the
    // talk never ends and it plays no voice.
    InformationObj& hold = PlaceTalk(100);
    RunFrames(1);
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(hold.pageIndex, page);
        EXPECT_TRUE(g_StageStatus.talkBannerShown);
        EXPECT_EQ(g_StageStatus.talkBannerSpeakerRow, 1);
        RunFrames(420);
    }
    EXPECT_EQ(hold.state, 1);
    EXPECT_EQ(m_voices->Total(), 0);
}

TEST_F(InformationTalkTest, VoicesPlayOncePerPageAndNullHandlesStaySilent) {
    // A conversation placed after another decides nothing: its cues play what the first loaded;
    // a handle that holds nothing plays nothing.
    *kEventVoices[G] = nullptr;
    InformationObj& talk = PlaceTalk(5);
    RunFrames(1);
    EXPECT_EQ(g_StageStatus.talkBannerSpeakerRow, 2);
    EXPECT_EQ(m_voices->Plays(L), 1);
    RunFrames(239);
    // The banner is drawn every frame, but the voice starts only on the page's first frame.
    EXPECT_EQ(m_voices->Plays(L), 1) << "drawn every frame, started once";
    RunFrames(1);
    EXPECT_EQ(talk.pageIndex, 1);
    EXPECT_EQ(g_StageStatus.talkBannerSpeakerRow, 1);
    EXPECT_EQ(m_voices->Total(), 1) << "G holds nothing";
    // The page still counts its voice as played even though the handle was empty.
    EXPECT_EQ(talk.voicePlayed, 1);

    // Cues nothing loads name no handle.
    for (int cue : {0, 4, 5, 11, 18, -1}) {
        EXPECT_EQ(HeroineCueVoice(cue), nullptr) << cue;
        EXPECT_EQ(StickCueVoice(cue), nullptr) << cue;
    }
    // Cues that load something map to the handles themselves, so they compare equal to the
    // counters VoiceCounters installed.
    EXPECT_EQ(HeroineCueVoice(3), g_EventVoiceC);
    EXPECT_EQ(StickCueVoice(10), g_EventVoiceP);
}

TEST_F(InformationTalkTest, PageTableMatchesItsShape) {
    // Page counts for conversations 0 to 16. Their sum is 77, and only conversations 0 to 7 carry
    // voice cues.
    const int counts[] = {4, 5, 10, 6, 6, 4, 3, 4, 3, 3, 4, 3, 4, 4, 5, 5, 4};
    int total = 0;
    for (int c = 0; c < 17; ++c) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(ConversationHasPages(c));
        for (int p = 0; p < counts[c]; ++p) {
            const stInformationPage* page = InformationPage(c, p);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->cue != 0, c < 8) << p;
            ++total;
        }
        // One past the last page and -1 both fall outside the table and give no page.
        EXPECT_EQ(InformationPage(c, counts[c]), nullptr);
        EXPECT_EQ(InformationPage(c, -1), nullptr);
    }
    EXPECT_EQ(total, 77);
    EXPECT_EQ(std::u16string(InformationPage(0, 0)->text), u"さーーって！バリバリいくぞー！");
    EXPECT_EQ(std::u16string(InformationPage(100, 123456)->text), u"なんだなんだ！");
    EXPECT_EQ(std::u16string(InformationPage(200, 0)->text), u"ふふん♪");
    for (int c : {17, 99, 101, -1, 2147483647}) EXPECT_FALSE(ConversationHasPages(c)) << c;
    // The 77 pages plus the single lines of conversations 100 and 200.
    EXPECT_EQ(InformationLineCount(), 79);
}

TEST_F(InformationTalkTest, DeletedWhileTalkingGivesTheBannerBack) {
    InformationObj& talk = PlaceTalk(8);
    RunFrames(2);
    ASSERT_TRUE(g_StageStatus.talkBannerShown);
    // Deleting the conversation while its banner is up must put the shared banner and voice state
    // back.
    talk.finished = true;
    RunFrames(1);
    EXPECT_FALSE(g_StageStatus.talkBannerShown);
    EXPECT_FALSE(g_StageStatus.eventVoiceFlag);
    EXPECT_EQ(g_StageStatus.talkBannerSpeakerRow, 0);
}

// A stage with a conversation in view from the start, run through the replay harness so a
// retry loads it again.
class InformationRetryTest : public HeadlessTest {};

TEST_F(InformationRetryTest, RetryMidTalkPlaysItAgainAndHerVoicesAfter) {
    // The stage source is written as stage 1-1 into a temporary data directory, which the replay
    // run then loads.
    const std::string dataDir = (TempDir() / "data").string();
    const std::string source =
        "map 30 18\n"
        "chip . 0\nchip X 1\n"
        "grid\n"
        "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\n" +
        [] {
            std::string rows;
            // Sixteen walled rows between the two solid rows make the 18 rows that the map line
            // declares.
            for (int r = 0; r < 16; ++r) rows += "X............................X\n";
            return rows;
        }() +
        "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\n"
        "end\n"
        "player 5 14\n"
        "object 225 5 14 0 0 0 0 0\n"
        "object 19 8 14 0 0 0 0 0 0 0 0 0 0 0 0 0 1 1\n";
    std::string error;
    ASSERT_TRUE(replay::WriteReplayStage(dataDir, 1, 1, source, &error)) << error;
    replay::ReplaySetup setup;
    setup.dataDir = dataDir;
    setup.kinds = replay::eReplayKinds::Game;
    replay::ReplayRun run;
    ASSERT_TRUE(run.Start(setup, &error)) << error;
    // The counters are built after the stage has loaded, so whatever the load put into the handles
    // is released and replaced.
    VoiceCounters voices;

    // 300 frames cover the first page (A) and the second, which starts at 240 (D).
    for (int i = 0; i < 300; ++i) run.Step(0);
    ASSERT_TRUE(g_StageStatus.talkBannerShown);
    ASSERT_EQ(voices.Plays(A), 1);
    ASSERT_EQ(voices.Plays(D), 1);

    // The pause menu's retry.
    StartStage();
    EXPECT_FALSE(g_StageStatus.talkBannerShown);
    EXPECT_FALSE(g_StageStatus.eventVoiceFlag);
    EXPECT_EQ(g_StageStatus.talkBannerAlpha, 0);
    EXPECT_EQ(g_StageStatus.talkBannerTextAlpha, 0);
    EXPECT_EQ(g_StageStatus.talkBannerSpeakerRow, 0);
    for (int i = 0; i < 100; ++i) run.Step(0);
    EXPECT_TRUE(g_StageStatus.talkBannerShown) << "the conversation starts again";
    EXPECT_EQ(voices.Plays(A), 2);
    // More than 1290 frames after the restart, so the conversation has reached its fourth page (E)
    // and ended.
    for (int i = 0; i < 1400; ++i) run.Step(0);
    EXPECT_FALSE(g_StageStatus.talkBannerShown);
    EXPECT_FALSE(g_StageStatus.eventVoiceFlag);
    EXPECT_EQ(voices.Plays(E), 1);
    g_Player.PlayVoice(kHerSituation);
    EXPECT_EQ(voices.HerPlays(), 1);
}

}  // namespace
