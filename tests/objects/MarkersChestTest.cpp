// Branch points, the checkpoint and the treasure chest.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/core/SaveData.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/sound/SoundHandles.h"
#include "objects/CheckpointChest.h"
#include "objects/GimmickTestHelpers.h"
#include "objects/ScrollMarkers.h"
#include "stage/StageStatus.h"

namespace {
using objecttest::GimmickTest;

// Holds every creation request the listener sees while ChestTest has it attached; TearDown empties
// it so nothing carries into the next case.
std::vector<stCreateRequest> g_requests;
void Record(const stCreateRequest& r) {
    g_requests.push_back(r);
}

class MarkersTest : public GimmickTest {
protected:
    // Unhooks the listener, empties the record and releases any held buttons before the base
    // teardown, so the chest cases' held turn buttons do not reach later cases.
    void TearDown() override {
        SetCreateListener(nullptr);
        g_requests.clear();
        g_InputState[0].held = 0;
        GimmickTest::TearDown();
    }
    static void HeroineAt(float x, float y) {
        // The live and settled positions get the same point, so whichever one a marker reads gives
        // the same distance.
        g_Player.settledX = g_Player.posX = x;
        g_Player.settledY = g_Player.posY = y;
    }
    // A shown branch point (stage files leave p14 at 0) selecting `route`.
    cEnemyObjectBase* Branch(float x, float y, int route) {
        // The route goes in as the fifth argument. The last argument stays 0 here; the
        // hidden-branch case sets it to 1, which hides the point.
        return PlaceReady(226, x, y, 0, 0, static_cast<float>(route), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
};

TEST_F(MarkersTest, BranchPointReachAndTheBranchPointsItUsesUp) {
    cEnemyObjectBase* touched = Branch(500, 400, 1);
    cEnemyObjectBase* onScreen = Branch(900, 300, 2);
    cEnemyObjectBase* outside = Branch(1150, 300, 2);
    g_ScrollRoute.routeNumber = 0;
    // Effect 85 is the mark a touch leaves; counts are taken relative to what is already active.
    const int marks = ActiveEffects(85);

    // 127 away, one past the reach of 126, so nothing happens.
    HeroineAt(627, 400);  // radius 120 + reach 6 = 126
    touched->Collide();
    EXPECT_EQ(touched->state, 0);
    EXPECT_EQ(ActiveEffects(85), marks);

    HeroineAt(626, 400);
    // At 126 the touch selects route 1 and leaves one mark.
    touched->Collide();
    EXPECT_EQ(g_ScrollRoute.routeNumber, 1);
    EXPECT_EQ(touched->state, 1);
    // The point at 900 is used up together with the touched one, while the point at 1150 stays
    // ready.
    EXPECT_EQ(onScreen->state, 1);
    EXPECT_EQ(outside->state, 0);
    EXPECT_EQ(ActiveEffects(85), marks + 1);

    // The one left outside the window is not used up by its own touch either: every frame of
    // contact selects its route again.
    HeroineAt(1150, 300);
    // Each of the two frames of contact, with the route reset to 0 first, selects route 2 again
    // and leaves a mark, while the point's state stays 0.
    for (int frame = 0; frame < 2; ++frame) {
        g_ScrollRoute.routeNumber = 0;
        outside->Collide();
        EXPECT_EQ(g_ScrollRoute.routeNumber, 2);
        EXPECT_EQ(outside->state, 0);
    }
    // One mark from the first touch plus two from the repeated contact.
    EXPECT_EQ(ActiveEffects(85), marks + 3);
}

TEST_F(MarkersTest, HiddenBranchPointSwitchesSilentlyAndUsedOnesGoAfterFortyFrames) {
    // Route 3 goes in as the fifth argument; the final 1 hides the point.
    cEnemyObjectBase* hidden = PlaceReady(226, 500, 400, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    const int marks = ActiveEffects(85);
    HeroineAt(500, 400);
    hidden->Collide();
    EXPECT_EQ(g_ScrollRoute.routeNumber, 3);
    EXPECT_EQ(hidden->state, 1);
    g_DrawCommands.clear();
    // Even with drawFrames set to 140, the hidden point draws nothing and starts no effect of kind
    // 85 or 97.
    hidden->drawFrames = 140;
    hidden->Draw();
    EXPECT_TRUE(g_DrawCommands.empty());
    // The sum is zero only with no new mark and no sparkle.
    EXPECT_EQ(ActiveEffects(85) - marks + ActiveEffects(97), 0);

    cEnemyObjectBase* shown = Branch(700, 400, 0);
    ParkHeroine(700, 400);
    // With her parked on it, one frame of the stage uses the point up.
    RunFrames(1);
    ASSERT_EQ(shown->state, 1);
    const int32_t shownSerial = shown->serial;
    const int sparkles = ActiveEffects(97);
    shown->drawFrames = 2;
    shown->Draw();
    // With drawFrames at 2, a used, shown point starts two effects of kind 97.
    EXPECT_EQ(ActiveEffects(97) - sparkles, 2);
    ParkHeroine(1000, 620);
    // After 39 more frames the used point is still alive; it is removed on the 40th.
    RunFrames(39);
    EXPECT_TRUE(Alive(shownSerial));
    RunFrames(1);
    EXPECT_FALSE(Alive(shownSerial));
}

TEST_F(MarkersTest, BranchPointSpinsStayWithinOneTurn) {
    cEnemyObjectBase* b = Branch(500, 400, 1);
    // Angles a few units below INT_MAX: one Draw must wrap them back into 0 to 65535 rather than
    // step past the int range.
    b->moveAngle = INT_MAX - 10;
    b->angle = INT_MAX - 10;
    b->drawFrames = 2;
    b->Draw();
    EXPECT_GE(b->moveAngle, 0);
    EXPECT_LT(b->moveAngle, 65536);
    EXPECT_GE(b->angle, 0);
    EXPECT_LT(b->angle, 65536);
}

TEST_F(MarkersTest, CheckpointRecordsTheRetryWithinOneTwentyAndTracksTheBestView) {
    Watch(g_SeSecretmoon);
    // Kind 209 is a ChuukanPoint; the cast gives access to bestDx and bestDy.
    auto* point = dynamic_cast<ChuukanPoint*>(PlaceReady(209, 500, 400));
    const int marks = ActiveEffects(85);
    g_ScrollRoute.speed = 0.5f;
    g_ScrollRoute.angle = 100;
    g_ScrollRoute.routeNumber = 2;
    g_ScrollRoute.pointIndex = 3;
    g_Camera.scrollX = 0.0f;
    g_Camera.scrollY = 0.0f;

    // 121 away: outside the reach of 120.
    HeroineAt(621, 400);
    point->Update();
    EXPECT_EQ(point->state, 0);
    EXPECT_EQ(g_StageStatus.checkpointReached, 0);

    // At 120 the point is reached. It plays its sound, leaves a mark, and copies her retry
    // position and the scroll route's speed, angle, route number and point index.
    HeroineAt(620, 400);
    point->Update();
    EXPECT_EQ(point->state, 1);
    EXPECT_EQ(Plays(g_SeSecretmoon), 1);
    EXPECT_EQ(ActiveEffects(85), marks + 1);
    EXPECT_EQ(g_StageStatus.checkpointReached, 1);
    EXPECT_EQ(g_Player.checkpointX, 500.0f);
    EXPECT_EQ(g_Player.checkpointY, 400.0f);
    EXPECT_EQ(g_ScrollRoute.checkpoint.speed, 0.5f);
    EXPECT_EQ(g_ScrollRoute.checkpoint.angle, 100);
    EXPECT_EQ(g_ScrollRoute.checkpoint.routeNumber, 2);
    EXPECT_EQ(g_ScrollRoute.checkpoint.pointIndex, 3);
    EXPECT_EQ(point->bestDx, 50.0f);  // |0 + 550 - 500|
    EXPECT_EQ(point->bestDy, 40.0f);  // |0 + 360 - 400|

    struct stStep {
        float scrollX, scrollY;
        int pointIndex;
        float bestDx, bestDy, keptX, keptY;
    };
    // Traced for the first step: dx is |10 + 550 - 500| = 60, worse than 50, so x is kept; dy is
    // |20 + 360 - 400| = 20, better than 40, so the scroll y of 20 is taken. A view is compared
    // only while the route is still at point index 3.
    const stStep steps[] = {
        {10, 20, 3, 50, 20, 0, 20},    // farther in x: kept; nearer in y: taken
        {-40, 40, 3, 10, 0, -40, 40},  // nearer in both
        {-50, 45, 4, 10, 0, -40, 40},  // the route moved on: nothing taken
    };
    for (const stStep& s : steps) {
        SCOPED_TRACE(s.scrollX);
        g_Camera.scrollX = s.scrollX;
        g_Camera.scrollY = s.scrollY;
        g_ScrollRoute.pointIndex = s.pointIndex;
        point->Update();
        EXPECT_EQ(point->bestDx, s.bestDx);
        EXPECT_EQ(point->bestDy, s.bestDy);
        EXPECT_EQ(g_Camera.checkpointScrollX, s.keptX);
        EXPECT_EQ(g_Camera.checkpointScrollY, s.keptY);
    }
    // After 100 more updates the spin has settled at exactly one turn of 0x10000, and the sound
    // has not played again.
    for (int i = 0; i < 100; ++i) point->Update();
    EXPECT_EQ(point->moveAngle, 0x10000);
    EXPECT_EQ(Plays(g_SeSecretmoon), 1);
}

TEST_F(MarkersTest, CheckpointRightUnderHerIsReachedWithoutRecording) {
    Watch(g_SeSecretmoon);
    cEnemyObjectBase* point = PlaceReady(209, 500, 400);
    HeroineAt(500, 400);
    // Standing exactly on the point marks it reached, but no sound plays and no retry is recorded.
    point->Update();
    EXPECT_EQ(point->state, 1);
    EXPECT_EQ(Plays(g_SeSecretmoon), 0);
    EXPECT_EQ(g_StageStatus.checkpointReached, 0);
}

class ChestTest : public MarkersTest {
protected:
    void SetUp() override {
        MarkersTest::SetUp();
        // The chest's turn speed comes from the save slot; each chest case starts from 700.
        g_SaveData.m_RotationSpeed[CurrentSlotOrFirst()] = 700;
        SetCreateListener(&Record);
    }
    // A chest that wants `turns` left turns and holds the life-up.
    Takarabako_Pomepome* Chest(float turns, int mode = 0) {
        // Kind 72 is placed at 500, 400 with the mode, the wanted turns as the fifth argument and
        // item selector 1, which ItemByParameter shows makes kind 430.
        return dynamic_cast<Takarabako_Pomepome*>(PlaceReady(72, 500, 400, mode, 0, turns, 0, 1));
    }
    static int GemsOf(int variant) {
        int n = 0;
        // Counts the active records of one variant in the gem ring.
        for (const auto& g : g_CharacterManager.gems) n += g->active && g->mode == variant ? 1 : 0;
        return n;
    }
    // Holds the buttons and runs the chest for up to `frames` updates, returning the update on
    // which it finished, or 0. The buttons stay held afterwards until TearDown releases them.
    static int Turn(Takarabako_Pomepome* chest, ButtonMask held, int frames) {
        g_InputState[0].held = held;
        for (int f = 1; f <= frames; ++f) {
            chest->Update();
            if (chest->finished) return f;
        }
        return 0;
    }
};

TEST_F(ChestTest, FifteenLeftTurnsOpenItOnTheHundredTwentyNinthFrame) {
    auto* chest = Chest(15);
    HeroineAt(600, 400);
    const uint32_t score = TargetScore();
    const stMtState draws = g_MtState;
    const int firstGem = g_CharacterManager.jemRing.cursor;
    g_requests.clear();

    // 128 updates with left held count 14 turns, do not open the chest and show no face.
    EXPECT_EQ(Turn(chest, Button::TURN_L, 128), 0);
    EXPECT_EQ(chest->work6, 14);
    EXPECT_EQ(g_Player.talkingFaceTimer, 0);
    // The 129th update counts the 15th turn and opens it: 25 small and 3 middle gems, 5000 points,
    // her talking face and one request for kind 430.
    EXPECT_EQ(Turn(chest, Button::TURN_L, 1), 1);
    EXPECT_EQ(GemsOf(0), 25);
    EXPECT_EQ(GemsOf(1), 3);
    EXPECT_EQ(TargetScore() - score, 5000u);
    EXPECT_GT(g_Player.talkingFaceTimer, 0);
    ASSERT_EQ(g_requests.size(), 1u);
    EXPECT_EQ(g_requests[0].kind, 430);
    EXPECT_EQ(g_requests[0].p[0], 3.0f);
    EXPECT_EQ(g_requests[0].p[13], 1.0f);

    // Every gem draws its heading, then its speed, then its own spin, in drop order.
    stMtState after = g_MtState;
    g_MtState = draws;
    for (int i = 0; i < 28; ++i) {
        SCOPED_TRACE(i);
        const cEnemyObjectBase& gem = *g_CharacterManager.gems[(firstGem + i) % kJemRingSize];
        const int heading = static_cast<int>((GenRand() >> 1) % 65537);
        // The speed is 6 plus 3 times a fraction from 0 to 1; a draw whose remainder is 50000000
        // gives 7.5.
        const double speed = 6.0 + 3.0 * (GenRand() % 100000001u) / 100000000.0;
        const int spin = static_cast<int>((GenRand() >> 1) % 65537);
        EXPECT_EQ(gem.heading, static_cast<float>(heading));
        EXPECT_EQ(gem.speed, static_cast<float>(speed));
        EXPECT_EQ(gem.moveAngle, spin);
        EXPECT_EQ(gem.mode, i < 25 ? 0 : 1);
    }
    EXPECT_EQ(g_requests[0].p[1], static_cast<float>((GenRand() >> 1) % 65537));
    // The real state is put back so later draws follow the run, not the replay.
    g_MtState = after;
}

TEST_F(ChestTest, WrongTurnsBothButtonsOrTooFarCountNothing) {
    struct stCase {
        ButtonMask held;
        float heroineX;
    };
    const stCase cases[] = {
        {Button::TURN_R, 600}, {Button::TURN_L | Button::TURN_R, 600}, {Button::TURN_L, 641}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.heroineX);
        auto* chest = Chest(15);
        HeroineAt(c.heroineX, 400);
        EXPECT_EQ(Turn(chest, c.held, 200), 0);
        EXPECT_EQ(chest->work6, 0);
        EXPECT_EQ(ActiveGems(), 0);
        // Marks this chest finished before the next case places a new one.
        chest->finished = true;
    }
}

TEST_F(ChestTest, NoTurnsNeededOrTheSpecialAttackOpensAtOnce) {
    HeroineAt(600, 400);
    // A chest wanting 0 turns opens on the first update with no button held; so does one wanting
    // 15 while specialActive is set.
    EXPECT_EQ(Turn(Chest(0), 0, 1), 1);
    g_Player.specialActive = 1;
    EXPECT_EQ(Turn(Chest(15), 0, 1), 1);
    g_Player.specialActive = 0;
}

TEST_F(ChestTest, ItemByParameter) {
    HeroineAt(600, 400);
    struct stCase {
        int p4, kind;
    };
    for (const stCase c : {stCase{1, 430}, stCase{2, 431}, stCase{3, 15}, stCase{0, 0}, stCase{4, 0}}) {
        SCOPED_TRACE(c.p4);
        g_requests.clear();
        // With 0 turns wanted, one update opens it. The fifth parameter picks the item: 1, 2 and 3
        // give kinds 430, 431 and 15, while 0 and 4 give none.
        PlaceReady(72, 500, 400, 0, 0, 0, 0, static_cast<float>(c.p4))->Update();
        EXPECT_EQ(g_requests.size() - 1, c.kind ? 1u : 0u);  // the placement's own request first
        if (c.kind) {
            EXPECT_EQ(g_requests.back().kind, c.kind);
        }
    }
}

TEST_F(ChestTest, AnySavedTurnSpeedKeepsOneCountAFrameAndAnglesInRange) {
    HeroineAt(600, 400);
    // Saved speeds of a full 65536, its negative, and 6001.
    for (const int speed : {65536, -65536, 6001}) {
        SCOPED_TRACE(speed);
        g_SaveData.m_RotationSpeed[CurrentSlotOrFirst()] = speed;
        for (const int mode : {0, 1}) {
            // 1e9 turns keeps it from ever opening; mode 0 counts left turns and mode 1 right
            // turns.
            auto* chest = Chest(1e9f, mode);
            g_InputState[0].held = mode == 0 ? Button::TURN_L : Button::TURN_R;
            for (int f = 1; f <= 300; ++f) {
                chest->Update();
                ASSERT_LE(chest->angle, 12000);
                ASSERT_GE(chest->angle, -12000);
                ASSERT_GE(chest->moveAngle, 0);
                ASSERT_LT(chest->moveAngle, 65536);
            }
            // A positive speed counts one turn for each of the 300 frames and never more; a
            // negative one counts none.
            EXPECT_EQ(chest->work6, speed > 0 ? 300 : 0);
            chest->finished = true;
        }
    }
}

// Level 2 with the special wave flag set, a budget of 10 and the director counter at 0.
TEST_F(ChestTest, SpecialWaveBringsTwoChestsOfFifteenLeftTurns) {
    stStageStatus& s = g_StageStatus;
    s.level = 2;
    s.specialWave = 1;
    s.directorCounter = 0;
    s.spawnBudget = 10;
    s.wavesHeld = 0;
    std::vector<Takarabako_Pomepome*> chests;
    for (int f = 0; f < 120 && chests.empty(); ++f) {
        RunFrames(1);
        // Stops at the first frame in which any chest exists.
        chests = ObjectsOf<Takarabako_Pomepome>();
    }
    // Both chests arrive in the same frame.
    ASSERT_EQ(chests.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(chests[i]->mode, 0);
        EXPECT_EQ(chests[i]->heading, 15.0f);
        EXPECT_EQ(chests[i]->param4, i + 1);
        // Mode 0, 15 turns and items 1 and 2, placed 600 right and 600 left of waveAnchorX.
        EXPECT_EQ(chests[i]->x, s.waveAnchorX + (i == 0 ? 600.0f : -600.0f));
    }
}

}  // namespace
