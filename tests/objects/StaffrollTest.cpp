// The staff-roll plates: each mode's attack, fired at its frames, and the plate's cell.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "objects/GimmickTestHelpers.h"
#include "objects/Staffroll.h"
#include "stage/ObjectMath.h"

namespace {
using objecttest::GimmickTest;

// Snapshot of one fired bullet: kind comes from subKind, motion from state, position from prevX
// and prevY, and rate from fparam0.
struct stShot {
    int kind, motion, angle;
    float speed, x, y, rate;
};

class StaffrollTest : public GimmickTest {
protected:
    // Places the plate at (kX, kY). gun is the seventh argument, ring is the eighth (converted to
    // float), and 1.0f is the last. The dynamic_cast checks that the factory built a StaffrollObj.
    StaffrollObj& PlacePlate(int mode, float gun = 0.0f, int ring = 0) {
        auto* o =
            dynamic_cast<StaffrollObj*>(PlaceReady(kStaffrollKind, kX, kY, mode, 0.0f, 0.0f, gun,
                                                   static_cast<float>(ring), 0, 0, 0, 0, 0, 0, 0, 0, 1.0f));
        EXPECT_NE(o, nullptr);
        return *o;
    }

    // One Update at this timer; the bullets it fired, in firing order.
    static std::vector<stShot> UpdateAt(StaffrollObj& plate, int timer) {
        // Every bullet is deactivated and the ring cursor is rewound to 0 before the Update. Fresh
        // bullets then fill slots from 0 in firing order, which the scan below relies on.
        CharacterManager& m = g_CharacterManager;
        for (auto& b : m.enemyBullets) b->active = false;
        m.bulletRing.cursor = 0;
        plate.timer = timer;
        plate.Update();
        std::vector<stShot> shots;
        for (auto& b : m.enemyBullets) {
            // Stops at the first inactive slot, so the slots filled in this Update must be
            // consecutive from slot 0.
            if (!b->active) break;
            shots.push_back({b->subKind, b->state, b->angle, b->speed, b->prevX, b->prevY, b->fparam0});
        }
        return shots;
    }

    // The timers in 1..last at which the plate fires, with the count of each volley.
    static std::vector<std::pair<int, int>> Volleys(StaffrollObj& plate, int last) {
        std::vector<std::pair<int, int>> volleys;
        for (int t = 1; t <= last; ++t) {
            const size_t n = UpdateAt(plate, t).size();
            if (n > 0) volleys.emplace_back(t, static_cast<int>(n));
        }
        return volleys;
    }

    static constexpr float kX = 500.0f, kY = 400.0f;
};

TEST_F(StaffrollTest, VolleysComeAtTheirFrames) {
    struct stCase {
        int mode;
        int first, every, count,
            last;  // first volley's timer, the spacing (0: once), its size, last timer tried
    };
    const stCase cases[] = {
        {0, 120, 5, 1, 300},    {1, 360, 0, 55, 800},   {2, 5, 5, 1, 100},      {3, 5, 5, 1, 100},
        {5, 160, 0, 70, 800},   {6, 80, 0, 60, 800},    {7, 150, 150, 20, 600}, {10, 150, 150, 20, 600},
        {8, 150, 150, 20, 600}, {9, 150, 150, 20, 600}, {11, 120, 12, 2, 792},  {15, 100, 0, 40, 800},
        {16, 100, 0, 40, 800},  {17, 10, 10, 1, 300},   {18, 0, 0, 0, 800},     {19, 0, 0, 0, 800},
        {12, 0, 0, 0, 300},     {20, 0, 0, 0, 300},     {-3, 0, 0, 0, 300},
    };
    // Each case places a fresh plate. Setting finished and calling CompactMapObjects takes it out
    // before the next case.
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.mode);
        StaffrollObj& plate = PlacePlate(c.mode);
        ParkHeroine(kParkX, kY + 300.0f);
        const auto volleys = Volleys(plate, c.last);
        // A count of 0 means the plate must fire nothing anywhere in 1..last.
        if (c.count == 0) {
            EXPECT_TRUE(volleys.empty());
        } else {
            ASSERT_FALSE(volleys.empty());
            EXPECT_EQ(volleys.front().first, c.first);
            for (size_t i = 0; i < volleys.size(); ++i) {
                EXPECT_EQ(volleys[i].second, c.count) << volleys[i].first;
                // With a spacing, volley i must fall at first + i * every. For mode 11 that gives
                // 120, 132, 144 and so on.
                if (c.every > 0) {
                    EXPECT_EQ(volleys[i].first, c.first + static_cast<int>(i) * c.every);
                }
            }
            // A spacing of 0 means exactly one volley within the timers tried.
            if (c.every == 0) {
                EXPECT_EQ(volleys.size(), 1u);
            }
        }
        plate.finished = true;
        CompactMapObjects();
    }
    // Mode 11 stops after 792: 57 pairs.
    StaffrollObj& pairs = PlacePlate(11);
    // The timers run 120 + 12 * 56 = 792, which gives 57 pairs. Trying timers up to 1000 shows
    // that nothing follows 792.
    EXPECT_EQ(Volleys(pairs, 1000).size(), 57u);
}

TEST_F(StaffrollTest, BulletsOfEachPattern) {
    ParkHeroine(kX, kY + 300.0f);  // straight below: the aim is a quarter turn
    const int down = 16384;

    // With gun 8192, the bullet starts 80 along that angle, yet it flies at the aim (down). The
    // gun angle only sets where the shot starts.
    StaffrollObj& aimed = PlacePlate(0, 8192.0f);
    auto shots = UpdateAt(aimed, 120);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].kind, 30);
    EXPECT_EQ(shots[0].motion, 1);
    EXPECT_EQ(shots[0].speed, 7.0f);
    EXPECT_EQ(shots[0].angle, down);
    EXPECT_FLOAT_EQ(shots[0].x, kX + 80.0f * CosAngle(8192));
    EXPECT_FLOAT_EQ(shots[0].y, kY + 80.0f * SinAngle(8192));

    StaffrollObj& burst = PlacePlate(1);
    UpdateAt(burst, 1);
    // The first Update of mode 1 sets both hp and maxHp to 70.
    EXPECT_EQ(burst.hp, 70.0f);
    EXPECT_EQ(burst.maxHp, 70.0f);
    shots = UpdateAt(burst, 360);
    ASSERT_EQ(shots.size(), 55u);
    // The 55 angles step by 1191: 1191, 2382, and so on up to 65505.
    for (int k = 0; k < 55; ++k) EXPECT_EQ(shots[k].angle, 1191 * (k + 1));
    EXPECT_EQ(shots[0].kind, 18);
    EXPECT_EQ(shots[0].y, kY - 2.0f);

    // Ring 100: the first shot is at 2620 + 100 + 4000 = 6720, and param4 becomes 4100. The next
    // volley adds another 4000, so param4 is 8100 and the first shot is at 2620 + 8100.
    StaffrollObj& ring = PlacePlate(5, 0.0f, 100);
    shots = UpdateAt(ring, 160);
    ASSERT_EQ(shots.size(), 70u);
    EXPECT_EQ(shots[0].angle, 2620 + 100 + 4000);
    EXPECT_EQ(shots[0].kind, 14);
    EXPECT_EQ(shots[0].speed, 2.0f);
    EXPECT_EQ(ring.param4, 4100);
    // A plate whose timer comes round again fires a turned ring.
    EXPECT_EQ(UpdateAt(ring, 160)[0].angle, 2620 + 8100);

    // Mode 16 moves param4 by -5000 (wrapped, that is 60536). Mode 15 below moves it by +5000 and
    // uses kind 20 in place of 19.
    StaffrollObj& left = PlacePlate(16, 0.0f, 0);
    shots = UpdateAt(left, 100);
    ASSERT_EQ(shots.size(), 40u);
    EXPECT_EQ(shots[0].kind, 19);
    EXPECT_EQ(WrapAngle(shots[0].angle), WrapAngle(655 * 7 - 5000));
    EXPECT_EQ(WrapAngle(left.param4), 65536 - 5000);
    StaffrollObj& right = PlacePlate(15, 0.0f, 0);
    shots = UpdateAt(right, 100);
    EXPECT_EQ(shots[0].kind, 20);
    EXPECT_EQ(right.param4, 5000);

    // Mode 7 alternates its shots: even shots start at kY - 100 and fly at -16384, odd shots start
    // at kY + 100 and fly at 16384, from x = kX - 140 + 24.
    StaffrollObj& walls = PlacePlate(7);
    shots = UpdateAt(walls, 150);
    ASSERT_EQ(shots.size(), 20u);
    EXPECT_EQ(shots[0].x, kX - 140.0f + 24.0f);
    EXPECT_EQ(shots[0].y, kY - 100.0f);
    EXPECT_EQ(shots[0].angle, -16384);
    EXPECT_EQ(shots[1].y, kY + 100.0f);
    EXPECT_EQ(shots[1].angle, 16384);
    EXPECT_EQ(shots[0].kind, 8);
    // Mode 8 alternates left (kX - 140, angle 32768) and right (kX + 140). Shot 19 ends at y = kY
    // - 90 + 160 = 470.
    StaffrollObj& sides = PlacePlate(8);
    shots = UpdateAt(sides, 300);
    ASSERT_EQ(shots.size(), 20u);
    EXPECT_EQ(shots[0].x, kX - 140.0f);
    EXPECT_EQ(shots[0].angle, 32768);
    EXPECT_EQ(shots[1].x, kX + 140.0f);
    EXPECT_EQ(shots[19].y, kY - 90.0f + 160.0f);
    EXPECT_EQ(shots[0].kind, 6);

    StaffrollObj& fan = PlacePlate(11);
    shots = UpdateAt(fan, 120);
    ASSERT_EQ(shots.size(), 2u);
    // The pair fans 6000 either side of the aim, which is straight down here.
    EXPECT_EQ(shots[0].angle, down + 6000);
    EXPECT_EQ(shots[1].angle, down - 6000);

    StaffrollObj& drift = PlacePlate(17);
    shots = UpdateAt(drift, 10);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].motion, 7);
    EXPECT_EQ(shots[0].kind, 22);
    EXPECT_EQ(shots[0].speed, 0.5f);
    EXPECT_FLOAT_EQ(shots[0].rate, 0.01f);
    EXPECT_FLOAT_EQ(shots[0].y, kY + 80.0f);

    // Mode 2 fires along its gun angle of 16384 from 80 along it, so x stays kX and y is kY + 80.
    StaffrollObj& gun = PlacePlate(2, 16384.0f);
    shots = UpdateAt(gun, 5);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].kind, 34);
    EXPECT_EQ(shots[0].angle, 16384);
    EXPECT_EQ(shots[0].x, kX);
    EXPECT_FLOAT_EQ(shots[0].y, kY + 80.0f);
}

TEST_F(StaffrollTest, HurtPlateAnswersOncePerHurtFrame) {
    ParkHeroine(kX + 300.0f, kY);
    StaffrollObj& plate = PlacePlate(14);
    // The first Update puts the plate in state 1. Nothing fires until hp has dropped; the test
    // takes 3 off before timer 3, and only that Update fires.
    EXPECT_TRUE(UpdateAt(plate, 1).empty());
    EXPECT_EQ(plate.state, 1);
    EXPECT_TRUE(UpdateAt(plate, 2).empty());
    plate.hp -= 3.0f;
    auto shots = UpdateAt(plate, 3);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].kind, 3);
    EXPECT_EQ(shots[0].angle, 0);
    EXPECT_FLOAT_EQ(shots[0].x, kX + 80.0f);
    EXPECT_TRUE(UpdateAt(plate, 4).empty());
}

TEST_F(StaffrollTest, ChargersAndTurners) {
    StaffrollObj& charger = PlacePlate(12);
    // She is 31 below the plate's line, so there is no charge. At 30 below it charges at speed 6,
    // heading 32768 toward her on the left. Moved to the right and 20 above, the heading becomes
    // 0.
    ParkHeroine(kX - 300.0f, kY + 31.0f);
    UpdateAt(charger, 1);
    EXPECT_EQ(charger.speed, 0.0f);
    ParkHeroine(kX - 300.0f, kY + 30.0f);
    UpdateAt(charger, 2);
    EXPECT_EQ(charger.speed, 6.0f);
    EXPECT_EQ(charger.heading, 32768.0f);
    ParkHeroine(kX + 300.0f, kY - 20.0f);
    UpdateAt(charger, 3);
    EXPECT_EQ(charger.heading, 0.0f);

    StaffrollObj& turner = PlacePlate(19);
    ParkHeroine(kX, kY + 300.0f);
    // At timer 600, mode 19 clears stickHittable and hitBoxFixed and sets angle 2000. The next
    // Update leaves the angle at 2000.
    UpdateAt(turner, 600);
    EXPECT_FALSE(turner.stickHittable);
    EXPECT_FALSE(turner.hitBoxFixed);
    EXPECT_EQ(turner.angle, 2000);
    UpdateAt(turner, 601);
    EXPECT_EQ(turner.angle, 2000);

    // Mode 4 turns toward her and sends out kind 151 every 90 frames; without its class the
    // factory makes nothing, with no fault.
    StaffrollObj& sender = PlacePlate(4);
    // By timer 90, mode 4 has turned to angle 350 toward her.
    UpdateAt(sender, 90);
    EXPECT_EQ(sender.angle, 350);
}

TEST_F(StaffrollTest, PlateCells) {
    struct stCase {
        int mode;
        bool drawn;
        float x, y;
    };
    // Source cells step 281 across and 181 down, with rows starting at modes 0, 7, 11 and 18. Mode
    // -1 lands at x -281. Modes 20 and 2147483647 draw nothing.
    const stCase cases[] = {
        {0, true, 0, 0},    {6, true, 1686, 0},        {7, true, 0, 181},   {10, true, 843, 181},
        {11, true, 0, 362}, {17, true, 1686, 362},     {18, true, 0, 543},  {19, true, 281, 543},
        {20, false, 0, 0},  {2147483647, false, 0, 0}, {-1, true, -281, 0},
    };
    g_Camera.scrollX = 10.0f;
    g_Camera.scrollY = 20.0f;
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.mode);
        StaffrollObj& plate = PlacePlate(c.mode);
        g_DrawCommands.clear();
        plate.Draw();
        ASSERT_EQ(CommandsOf(kStaffrollImageGroup), c.drawn ? 1 : 0);
        if (!c.drawn) continue;
        const DrawCommand& d = g_DrawCommands.front();
        EXPECT_EQ(d.source.x, c.x);
        EXPECT_EQ(d.source.y, c.y);
        EXPECT_EQ(d.source.w, 280.0f);
        EXPECT_EQ(d.source.h, 180.0f);
        // The 280 by 180 plate is centred on (kX, kY), less the camera scroll of 10 and 20.
        EXPECT_EQ(d.destination.x, kX - 140.0f - 10.0f);
        EXPECT_EQ(d.destination.y, kY - 90.0f - 20.0f);
        EXPECT_EQ(d.depth, 39757);
    }
    // Drawing mode INT_MIN is not checked; the call only has to run.
    PlacePlate(-2147483647 - 1).Draw();
}

}  // namespace
