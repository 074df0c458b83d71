// Gems, life, tension and extra-life items: how they slide, home in and brake, what her stick
// collects from them, and where they draw.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/SaveData.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/sound/SoundHandles.h"
#include "objects/Items.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/StageObjectFixture.h"

namespace {

// Each helper reads or writes the shared globals directly: the player, the character manager's gem
// ring, the save slot and the HUD popup ring.
class ItemsTest : public StageObjectFixture {
protected:
    // Her stick reduced to one point where she stands, so direct collision steps see it.
    static void StickAt(float x, float y) {
        // Parking every point first leaves point 3 as the only one that can touch. The settled
        // position is moved too, because homing steers toward it; the large-gem case shows this by
        // setting it alone.
        NoStick();
        g_Player.stickPointX[3] = x;
        g_Player.stickPointY[3] = y;
        g_Player.settledX = x;
        g_Player.settledY = y;
    }
    static void NoStick() {
        // -100 lies outside every place these cases put an item, so no stick point touches one.
        for (int i = 0; i < kStickPointCount; ++i)
            g_Player.stickPointX[i] = g_Player.stickPointY[i] = -100.0f;
    }
    // The gem-ring record a drop just took.
    static cEnemyObjectBase& RingGem(float x, float y, int mode, float speed = 0.0f, float heading = 0.0f) {
        CharacterManager& m = g_CharacterManager;
        m.DropJem(x, y, mode, speed, heading);
        // DropJem is relied on to fill the record at the cursor and move the cursor on by one, so
        // the new gem sits one behind it. Adding kJemRingSize keeps the index non-negative: a
        // cursor of 0 reads record kJemRingSize - 1.
        return *m.gems[(m.jemRing.cursor + kJemRingSize - 1) % kJemRingSize];
    }
    // CurrentSlotOrFirst picks the save slot the gem counts go to.
    static int SlotGems(int kind) { return g_SaveData.m_Gems[CurrentSlotOrFirst()][kind]; }
    static int LastPopup() {
        const stStageStatus& s = g_StageStatus;
        // Same one-behind-the-cursor read as RingGem, on the HUD popup ring.
        return s.popupValue[(s.popupCursor + kHudPopupCount - 1) % kHudPopupCount];
    }
    static float LastPopupMultiplier() {
        const stStageStatus& s = g_StageStatus;
        return s.popupMultiplier[(s.popupCursor + kHudPopupCount - 1) % kHudPopupCount];
    }
};

TEST_F(ItemsTest, GemPickUpsPayByKindAndLevel) {
    struct stCase {
        int level, mode, points;
        float multiplier;
    } cases[] = {
        {1, 0, 100, 1.0f},   {1, 1, 1000, 1.0f},   {1, 2, 10000, 1.0f}, {11, 0, 200, 2.0f},
        {11, 1, 2000, 2.0f}, {11, 2, 20000, 2.0f}, {14, 0, 229, 2.3f},  // 2.3 in double times 100 truncates
                                                                        // to 229
    };
    // Indexed by gem mode 0 to 2. Keeping each handle's address lets Plays read whatever object
    // the handle holds when it is called.
    SoundPlayer::ISoundPlayer* const* sounds[3] = {&g_SeJem_s, &g_SeJem_m, &g_SeJem_l};
    // The popup shows the base points and the multiplier apart: at level 11 a mode 1 gem pops 1000
    // with 2.0 and adds 2000 to the score.
    const int popupPoints[3] = {100, 1000, 10000};
    StickAt(600.0f, 400.0f);
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " mode " << c.mode);
        g_StageStatus.level = c.level;
        // Cleared for each case so the sound from the case before cannot hold back this one's
        // play.
        for (int& cooldown : g_SeCooldown) cooldown = 0;
        const uint32_t score = TargetScore();
        const int counted = g_StageStatus.gemsCollected[c.mode], slot = SlotGems(c.mode);
        const int flash = g_StageStatus.gemFlash[c.mode], plays = Plays(*sounds[c.mode]);
        cEnemyObjectBase& gem = RingGem(600.0f, 400.0f, c.mode);
        // A gem is taken only on its thirtieth count, as FreshGemIsTakenOnlyFromItsThirtiethCount
        // shows, so 29 makes this Collide the taking one.
        gem.timer = 29;
        gem.Collide();
        EXPECT_FALSE(gem.active);
        // Score is unsigned; the difference is the points this gem alone added.
        EXPECT_EQ(TargetScore() - score, static_cast<uint32_t>(c.points));
        EXPECT_EQ(g_StageStatus.gemsCollected[c.mode], counted + 1);
        EXPECT_EQ(SlotGems(c.mode), slot + 1);
        EXPECT_EQ(g_StageStatus.gemFlash[c.mode], flash + 4);
        EXPECT_EQ(Plays(*sounds[c.mode]), plays + 1);
        EXPECT_EQ(LastPopup(), popupPoints[c.mode]);
        EXPECT_FLOAT_EQ(LastPopupMultiplier(), c.multiplier);
    }
}

TEST_F(ItemsTest, GemsTakenTogetherChimeOnceButEachCounts) {
    StickAt(600.0f, 400.0f);
    for (int i = 0; i < 3; ++i) RingGem(600.0f, 400.0f, 0).timer = 29;
    // One CollideJems pass takes all three at once: the small chime plays once, while each gem
    // adds its own count and its 100 points, 300 in all.
    g_CharacterManager.CollideJems();
    EXPECT_EQ(Plays(g_SeJem_s), 1);
    EXPECT_EQ(g_StageStatus.gemsCollected[0], 3);
    EXPECT_EQ(TargetScore(), 300u);
    EXPECT_EQ(ActiveGems(), 0);
}

// A variant outside the three kinds indexes no table: nothing is granted, the item is spent.
TEST_F(ItemsTest, UnknownVariantGrantsNothingButIsSpent) {
    StickAt(600.0f, 400.0f);
    g_SaveData.m_MaxTension[CurrentSlotOrFirst()] = 30;
    g_StageStatus.tension = 10.0f;
    // Mode 5 is outside the three gem kinds.
    cEnemyObjectBase& gem = RingGem(600.0f, 400.0f, 5);
    gem.timer = 29;
    gem.Collide();
    // Kind 14 is a TensionUP, given the same out-of-range mode; its timer of 30 makes this Collide
    // a taking one.
    cEnemyObjectBase* boost = PlaceReady(14, 600.0f, 400.0f, 5);
    boost->timer = 30;
    boost->Collide();
    EXPECT_FALSE(gem.active);
    EXPECT_TRUE(boost->finished);
    EXPECT_EQ(TargetScore(), 0u);
    for (int kind = 0; kind < 3; ++kind) {
        EXPECT_EQ(g_StageStatus.gemsCollected[kind], 0);
        EXPECT_EQ(g_StageStatus.gemFlash[kind], 0);
    }
    // Tension keeps 10 although the slot maximum of 30 leaves room, so the spent boost added
    // nothing.
    EXPECT_EQ(g_StageStatus.tension, 10.0f);
}

TEST_F(ItemsTest, FreshGemIsTakenOnlyFromItsThirtiethCount) {
    StickAt(600.0f, 400.0f);
    cEnemyObjectBase& gem = RingGem(600.0f, 400.0f, 0);
    // Passes 1 to 29 leave the gem in place even with her stick right on it.
    for (int pass = 1; pass <= 29; ++pass) gem.Collide();
    EXPECT_TRUE(gem.active);
    gem.Collide();
    EXPECT_FALSE(gem.active);
    EXPECT_EQ(g_StageStatus.gemsCollected[0], 1);
}

// She is over 360 pixels away: a drop's scatter brakes by 0.2 a step and stops.
TEST_F(ItemsTest, DroppedGemBrakesToAStop) {
    NoStick();
    cEnemyObjectBase& gem = RingGem(200.0f, 200.0f, 0, 6.0f, 0.0f);
    // 87 is 5.8 + 5.6 + … + 0.2 + 0 over the 30 passes, which matches braking by 0.2 before each
    // move; heading 0 keeps y fixed.
    for (int pass = 1; pass <= 30; ++pass) gem.Collide();
    EXPECT_NEAR(gem.prevX - 200.0f, 87.0f, 1e-3f);
    EXPECT_EQ(gem.prevY, 200.0f);
    // Thirty float subtractions of 0.2 leave a tiny residue rather than exactly 0; the next pass
    // makes it 0.
    EXPECT_LT(gem.speed, 1e-5f);
    gem.Collide();
    EXPECT_EQ(gem.speed, 0.0f);
}

// From afar it keeps just above 10; within reach it speeds up to about 20.
TEST_F(ItemsTest, LargeGemHomesInFromAnyDistance) {
    NoStick();
    g_Player.settledX = 1000.0f;
    g_Player.settledY = 1900.0f;
    // The gem starts 1700 straight above her settled point, well outside the 360 reach.
    cEnemyObjectBase& gem = RingGem(1000.0f, 200.0f, 2, 0.0f, 0.0f);
    for (int pass = 1; pass <= 80; ++pass) gem.Collide();
    // After 80 passes it is still more than 360 away, so the speed checked here is the far-off
    // homing speed.
    EXPECT_LT(gem.prevY, 1900.0f - 360.0f);
    EXPECT_GT(gem.speed, 10.0f);
    EXPECT_LE(gem.speed, 10.3f);
    // The approach is straight down: x drifts by under a pixel.
    EXPECT_NEAR(gem.prevX, 1000.0f, 1.0f);
    float top = 0.0f;
    for (int pass = 1; pass <= 200; ++pass) {
        gem.Collide();
        top = std::fmax(top, gem.speed);
    }
    EXPECT_GT(top, 20.0f);
    EXPECT_LE(top, 20.7f);
    // With every stick point parked it is never taken, however close it comes.
    EXPECT_TRUE(gem.active);
}

TEST_F(ItemsTest, TensionUpFillsTowardTheSlotMaximum) {
    struct stCase {
        float from;
        int mode;
        float to;
    } cases[] = {{10.0f, 0, 20.0f}, {10.0f, 1, 25.0f}, {10.0f, 2, 30.0f}, {26.0f, 2, 30.0f}};
    g_SaveData.m_MaxTension[CurrentSlotOrFirst()] = 30;
    StickAt(600.0f, 400.0f);
    int plays = 0;
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " mode " << c.mode);
        g_StageStatus.tension = c.from;
        // Kind 431 is made with the case's mode; a timer of 30 lets this Collide take it.
        cEnemyObjectBase* boost = PlaceReady(431, 600.0f, 400.0f, c.mode);
        boost->timer = 30;
        boost->Collide();
        EXPECT_TRUE(boost->finished);
        EXPECT_EQ(g_StageStatus.tension, c.to);
        // Each take plays the tension sound once, so the running count grows by one a case.
        EXPECT_EQ(Plays(g_SeTensionup), ++plays);
    }
}

TEST_F(ItemsTest, OneUpAddsALifeUpToTheCap) {
    StickAt(600.0f, 400.0f);
    int& lives = g_SaveData.m_Lives[CurrentSlotOrFirst()];
    // At 9999 the life count stays where it is, yet the sound still plays, which gives two plays
    // over both cases.
    for (const auto& [before, after] : {std::pair{5, 6}, std::pair{9999, 9999}}) {
        lives = before;
        cEnemyObjectBase* extra = PlaceReady(15, 600.0f, 400.0f);
        ASSERT_TRUE(dynamic_cast<OneUP*>(extra));
        extra->timer = 30;
        extra->Collide();
        EXPECT_TRUE(extra->finished);
        EXPECT_EQ(lives, after);
    }
    EXPECT_EQ(Plays(g_SeTensionup), 2);
}

// A boss's drop: it slides at its speed for 30 counts of the object pass, then brakes by 0.1
// a count while she is out of reach; taken, it gives one HP back.
TEST_F(ItemsTest, LifeUpSlidesThenBrakesAndHeals) {
    // Kind 430 at speed 3, heading 0. An age one short of kObjectActAge means it acts from the
    // next frame.
    cEnemyObjectBase* life = Place(430, 400.0f, 300.0f, 0, 3.0f, 0.0f);
    ASSERT_EQ(life->age, kObjectActAge - 1);
    for (int count = 1; count <= 30; ++count) {
        RunFrames(1);
        ASSERT_EQ(life->timer, count);
        // During the first 30 counts the speed stays 3, so x is 400 plus 3 per count.
        ASSERT_FLOAT_EQ(life->prevX, 400.0f + 3.0f * static_cast<float>(count));
    }
    RunFrames(1);
    // From the 31st count, with her out of reach, 0.1 comes off each count.
    EXPECT_FLOAT_EQ(life->speed, 2.9f);
    RunFrames(1);
    EXPECT_FLOAT_EQ(life->speed, 2.8f);

    g_Player.hp = 1;
    // Her stick is put right on the item with HP at 1, so the pick-up shows as HP going to 2.
    StickAt(life->prevX, life->prevY);
    life->speed = 0.0f;
    life->Collide();
    EXPECT_TRUE(life->finished);
    EXPECT_EQ(g_Player.hp, 2);
    EXPECT_EQ(Plays(g_SeHpkaihuku), 1);
    EXPECT_EQ(ActiveEffects(113), 1);
}

// Taken, a placed gem is gone in that frame: it is not woken again where it lay.
TEST_F(ItemsTest, PlacedGemIsRemovedWhenTaken) {
    cEnemyObjectBase* gem = Place(17, kParkX, kParkY, 0);
    ASSERT_TRUE(dynamic_cast<Jem*>(gem));
    const int32_t gemSerial = gem->serial;
    bool gone = false;
    for (int frame = 0; frame < 300; ++frame) {
        const int before = g_StageStatus.gemsCollected[0];
        // The loop watches for the frame in which the small-gem count rises and checks that the
        // gem's serial is gone in that same frame.
        RunFrames(1);
        if (g_StageStatus.gemsCollected[0] > before) {
            EXPECT_FALSE(Alive(gemSerial));
            gone = true;
        }
    }
    EXPECT_TRUE(gone);
    // A count of exactly 1 after 300 frames means the gem was not woken again where it lay and
    // taken a second time.
    EXPECT_EQ(g_StageStatus.gemsCollected[0], 1);
}

// Items anchor at whole pixels; the glow turns behind the body, the gem is translucent.
TEST_F(ItemsTest, ItemsDrawFromWholePixels) {
    // Scroll 500, 300 is subtracted from every destination.
    g_Camera.scrollX = 500.0f;
    g_Camera.scrollY = 300.0f;
    cEnemyObjectBase* life = Place(16, 700.0f, 500.0f);
    // Fractions are dropped: 700.9 and 500.6 anchor at 700 and 500.
    life->prevX = 700.9f;
    life->prevY = 500.6f;
    g_DrawCommands.clear();
    life->Draw();
    ASSERT_GE(g_DrawCommands.size(), 2u);
    const DrawCommand& body = g_DrawCommands[0];
    EXPECT_EQ(body.group, GetImageGroup(36));
    EXPECT_EQ(body.source.x, 1321.0f);
    // 700 - 34 - 500 = 166: the whole-pixel x, less a half-size of 34, less the scroll.
    EXPECT_EQ(body.destination.x, 700.0f - 34.0f - 500.0f);
    EXPECT_EQ(body.destination.y, 500.0f - 34.0f - 300.0f);
    EXPECT_EQ(body.colour, 0xFFFFFFFFu);
    const DrawCommand& glow = g_DrawCommands[1];
    EXPECT_EQ(glow.group, GetImageGroup(56));
    // The glow is 116 wide and centred, so it starts 58 left of the anchor.
    EXPECT_EQ(glow.destination.x, 700.0f - 58.0f - 500.0f);
    EXPECT_EQ(glow.destination.w, 116.0f);
    EXPECT_EQ(glow.depth, 39769);
    EXPECT_EQ(glow.angle, 65536u - 160u);

    // A large gem at the same fractional x also anchors at 700, with a half-size of 27.
    cEnemyObjectBase& gem = RingGem(700.9f, 500.0f, 2);
    g_DrawCommands.clear();
    gem.Draw();
    ASSERT_EQ(g_DrawCommands.size(), 1u);
    EXPECT_EQ(g_DrawCommands[0].source.x, 1680.0f);
    EXPECT_EQ(g_DrawCommands[0].destination.x, 700.0f - 27.0f - 500.0f);
    // An alpha of 0x96, against the body's 0xFF, draws the gem translucent.
    EXPECT_EQ(g_DrawCommands[0].colour, 0x96FFFFFFu);
}

}  // namespace
