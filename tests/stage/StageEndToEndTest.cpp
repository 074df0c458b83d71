// The generated showcase stage 8_0, loaded from the demo data set and run for 120 frames in
// the stage frame's order, with the heroine's velocity set directly.
#include <cmath>
#include <filesystem>

#include "engine/core/StageSelect.h"
#include "engine/files/OpenFile.h"
#include "engine/math/Angle.h"
#include "objects/RegisterStageObjects.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "stage/Camera.h"
#include "stage/CameraRoute.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageFixture.h"
#include "stage/StageLoad.h"

namespace {

// Stands in for the walking enemies; moves with the forced scroll as the default movement does.
class ScrollFollowingDouble : public cEnemyObjectBase {
public:
    void FollowScroll() override {
        if (g_Camera.scrollLock) return;
        x += CosAngle(g_ScrollRoute.angle) * g_ScrollRoute.speed;
        y += g_SinTable[g_ScrollRoute.angle & 0xFFFF] * g_ScrollRoute.speed;
    }
};

cEnemyObjectBase* MakeDouble() {
    return new ScrollFollowingDouble();
}

class StageEndToEndTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        ASSERT_EQ(DxInitLibrary(), 0);
        ASSERT_EQ(DxSetCurrentDir(DxPathFromUtf8(GAME_BINARY_DIR).c_str()), 0);
        SetMountSlot(15, u"data", u"data.bin");
        MountFileSystem();
        // The double takes kind 42 first; the game's registration keeps it and refuses its own.
        ASSERT_TRUE(RegisterObjectKind(42, &MakeDouble));
        EXPECT_FALSE(RegisterStageObjects());
    }

    // Her movement stands in for cPlayer::Move: the velocity is set by the test.
    static void MoveHeroine() {
        g_Player.posX += g_Player.velX;
        g_Player.posY += g_Player.velY;
        g_Player.settledX = g_Player.posX;
        g_Player.settledY = g_Player.posY;
    }
};

TEST_F(StageEndToEndTest, ShowcaseStageLoadsAndScrollsAlongItsRoute) {
    g_StageSelect.world = 8;
    g_StageSelect.stage = 0;
    LoadStage();
    EXPECT_EQ(g_Camera.mapWidth, 2040);
    EXPECT_EQ(g_Camera.mapHeight, 2040);
    auto& tiles = g_CharacterManager.tileHitObjects;
    EXPECT_EQ(tiles.size(), 251u);
    int large = 0, slopes = 0;
    for (const auto& t : tiles) {
        large += t->halfSize == 40 ? 1 : 0;
        slopes += t->slope != 0 ? 1 : 0;
    }
    EXPECT_EQ(large, 8);
    EXPECT_EQ(slopes, 4);
    // Four way points, four doubles, nine enemies of their own classes, ten gimmicks, the
    // firing sheep, three gems and the spawner that throws her LifeUPs.
    auto& objects = g_CharacterManager.mapObjects;
    ASSERT_EQ(objects.size(), 32u);
    for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i]->serial, static_cast<int>(i));
    EXPECT_EQ(g_Player.posX, 1020.0f);
    EXPECT_EQ(g_Player.posY, 1100.0f);

    InitCameraFromScrollPoint();
    EXPECT_EQ(g_Camera.scrollX, 1020.0f - 640.0f);
    EXPECT_EQ(g_Camera.scrollY, 1020.0f - 360.0f);
    EXPECT_EQ(g_ScrollRoute.speed, 0.5f);
    EXPECT_EQ(g_ScrollRoute.angle, 0);

    ScrollFollowingDouble* follower = nullptr;
    for (auto& o : objects)
        if (o->followsScroll) follower = dynamic_cast<ScrollFollowingDouble*>(o.get());
    ASSERT_NE(follower, nullptr);

    int reachedPoint1 = 0, reachedPoint2 = 0;
    for (int frame = 1; frame <= 120; ++frame) {
        // Right for 40 frames (the view 200 pixels to point 1), then down for 40 (to point 2).
        g_Player.velX = frame <= 40 ? 4.0f : 0.0f;
        g_Player.velY = frame > 40 && frame <= 80 ? 4.0f : 0.0f;
        MoveHeroine();
        const float routeAngle = g_ScrollRoute.angle, routeSpeed = g_ScrollRoute.speed;
        const float fx = follower->x, fy = follower->y;
        UpdateMapObjects();
        if (follower->age >= kObjectActAge) {
            EXPECT_NEAR(follower->x - fx, CosAngle(static_cast<int>(routeAngle)) * routeSpeed, 1e-4f)
                << frame;
            EXPECT_NEAR(follower->y - fy, g_SinTable[static_cast<int>(routeAngle) & 0xFFFF] * routeSpeed,
                        1e-4f)
                << frame;
        } else {
            EXPECT_EQ(follower->x, fx) << frame;
        }
        const int indexBefore = g_ScrollRoute.pointIndex;
        const float sx = g_Camera.scrollX, sy = g_Camera.scrollY;
        UpdateScrollRoute();
        if (indexBefore == 0 && g_ScrollRoute.pointIndex == 1) reachedPoint1 = frame;
        if (indexBefore == 1 && g_ScrollRoute.pointIndex == 2) reachedPoint2 = frame;
        const float screenX = g_Player.settledX - sx, screenY = g_Player.settledY - sy;
        UpdateCameraFollow();
        // She stays beyond the outer lines while she moves, so the view runs one pixel ahead.
        EXPECT_EQ(g_Camera.scrollX - sx, g_Player.velX > 0 ? g_Player.velX + 1 : 0.0f)
            << frame << " at screen x " << screenX;
        EXPECT_EQ(g_Camera.scrollY - sy, g_Player.velY > 0 ? g_Player.velY + 1 : 0.0f)
            << frame << " at screen y " << screenY;
        g_CharacterManager.UpdateMapObjectsAI();
        g_CharacterManager.StepMapObjects();
        CompactMapObjects();
    }
    EXPECT_EQ(reachedPoint1, 41);
    EXPECT_EQ(reachedPoint2, 81);
    EXPECT_EQ(g_Camera.scrollX, 580.0f);
    EXPECT_EQ(g_Camera.scrollY, 860.0f);
    // From point 2 the route heads for point 3, to the left.
    EXPECT_EQ(g_ScrollRoute.angle, 0x8000);
    EXPECT_EQ(objects.size(), 32u);
    // The double drifted down while the route ran to point 2, then left.
    EXPECT_GT(follower->y, 980.0f + 5.0f);
    EXPECT_LT(follower->x, 1100.0f);
}

}  // namespace
