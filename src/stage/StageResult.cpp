// The end of a run: the result board with the rank title, then the save, the local ranking
// entry and the share post before the title.
#include <algorithm>

#include "engine/core/RankTitles.h"
#include "engine/core/ResultRanking.h"
#include "engine/core/SaveData.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/Wipe.h"
#include "engine/input/Input.h"
#include "engine/math/Convert.h"
#include "stage/DrawLayers.h"
#include "stage/StageBoards.h"
#include "stage/StageCallouts.h"
#include "stage/StageStates.h"
#include "stage/StageStatus.h"

namespace {

constexpr int kCountStop = 201;
constexpr int kDecideFrom = 120;
constexpr int kWindowEnd = 499;
constexpr int kLeavingFrom = 600;
constexpr int kTitleFrame = 620;
constexpr uint8_t kPostedMarkAlpha = 0x32;

// A slot outside the save slots adds 0 for its save values in the ranking row.
int SlotValue(const int (&table)[kSaveSlotCount]) {
    return IsSaveSlot(g_CurrentSlot) ? table[g_CurrentSlot] : 0;
}

void RecordRun(const stStageStatus& s) {
    g_WipeManager.WipeSet(cWipeManager::LeftFeed_white);
    RaiseStageBestScore(g_Score.target);
    // The ranking is sorted before the run's row is added, and the result count then grows without
    // overflowing.
    g_StageCallouts.sortLocalRanking();
    g_StageCallouts.insertLocalRanking(g_Score.target, s.maxRank, s.level, SlotValue(g_SaveData.m_MaxTension),
                                       SlotValue(g_SaveData.m_StickStyle));
    g_StageCallouts.writeSaveData();
    g_StageCallouts.writeResultSave();
    g_ResultRanking.m_Count = SaturatingIncrement(g_ResultRanking.m_Count);
}

// Copies at most kRankTitleLength - 1 characters and always terminates, so a longer title is cut;
// the title must not be null.
void CopyRankTitle(char16_t (&out)[kRankTitleLength], const char16_t* title) {
    int n = 0;
    for (; n < kRankTitleLength - 1 && title[n]; ++n) out[n] = title[n];
    out[n] = 0;
}

}  // namespace

void UpdateStageResult() {
    stStageStatus& s = g_StageStatus;
    // The counter stops at 201, so the decide window of 120 … 499 stays open from frame 120 until
    // a press.
    if (s.resultFrames < kCountStop) ++s.resultFrames;
    // Points still rolling up when the run ended belong to it.
    if (s.resultFrames == 1) SettleRunScore();
    // Only a press sets the counter to 600; from there it counts one per frame and asks for the
    // title at 620, twenty frames later.
    if (s.resultFrames >= kLeavingFrom) {
        if (++s.resultFrames >= kTitleFrame) s.returnToTitle = 1;
        return;
    }
    if (s.resultFrames < kDecideFrom || s.resultFrames > kWindowEnd) return;
    if (g_InputState[0].pressed & Button::DECIDE) {
        s.resultFrames = kLeavingFrom;
        RecordRun(s);
    }
    // Runs every frame of the window until the share is posted, including the frame of the press.
    if (!s.sharePosted) g_StageCallouts.postShareMessage();
}

void DrawRankTitle() {
    stStageStatus& s = g_StageStatus;
    const uint32_t score = g_Score.displayed;
    BoardSprite(kStageResultImageGroup, 0, 0, 1024, 720, 0, 0, 0xFFFFFFFFu);
    BoardScore(score, 270, 170);
    // The best mark also shows on a tie, since the score only has to reach the stored best.
    if (score >= StageBestScore())
        BoardSprite(kStageResultImageGroup, 0, 720, 219, 53, 600, 500, 0xFFFFFFFFu);

    BoardCaption(u"輝ける称号：", 360, 650);
    CopyRankTitle(s.rankTitle, RankTitleForScore(score));
    BoardCaption(s.rankTitle, 530, 650);

    BoardSprite(kStageResultImageGroup, 254, 722, 142, 62, 460, 145,
                s.sharePosted ? WhiteWithAlphaByte(kPostedMarkAlpha) : 0xFFFFFFFFu);

    for (int kind = 0; kind < 3; ++kind) BoardNumber("%d", s.gemsCollected[kind], 400 + 100 * kind, 270);
    BoardNumber("%d", s.level, 400, 370);
    BoardNumber("%d", s.maxRank, 580, 470);

    // At 60 frames a second, 223530 frames are 3725 seconds, drawn as 01:02:05.
    const int seconds = std::max(s.playFrames, 0) / 60;
    BoardNumber("%02d", seconds / 3600, 490, 570);
    BoardCaption(u":", 530, 570);
    BoardNumber("%02d", seconds % 3600 / 60, 550, 570);
    BoardCaption(u":", 590, 570);
    BoardNumber("%02d", seconds % 60, 610, 570);
}
