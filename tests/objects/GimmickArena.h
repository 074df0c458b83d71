#pragma once
// The default-behaviour arena with this library's kinds and bullet records installed, the
// bullet sheets holding a stand-in image, and the heroine parked far from everything with
// a stick too short to touch anything.
#include "engine/core/GameState.h"
#include "engine/draw/DrawQueue.h"
#include "objects/RegisterStageObjects.h"
#include "stage/BehaviourFixture.h"
#include "stage/Player.h"

namespace objecttest {

class GimmickArena : public stagetest::StageArenaTest {
protected:
    void SetUp() override {
        StageArenaTest::SetUp();
        RegisterStageObjects();
        CreateEnemyBulletRing();
        g_ImageSlots[37].handles = {1};
        g_ImageSlots[20].handles = {1};
        g_SceneId = eSceneId::Stage;
        ResetPlayerForStage();
        g_Player.hp = 5;
        ParkHeroine(1800.0f, 1800.0f);
    }

    static void ParkHeroine(float x, float y) {
        g_Player.SetPosition(static_cast<int>(x), static_cast<int>(y));
        g_Player.stickReach = 0;
        g_Player.hpReachBonus = 0;
        g_Player.pickupReach = 6;
    }

    // An object of a kind, placed by the factory and aged to act this frame.
    static cEnemyObjectBase* PlaceReady(int kind, float x, float y, int mode = 0, float speed = 0.0f,
                                        float heading = 0.0f) {
        cEnemyObjectBase* o = g_CharacterManager.CreateMapObject(x, y, kind, mode, speed, heading, 0, 0, 0, 0, 0, 0,
                                                                 0, 0, 0, 0, 0, 1.0f);
        if (o) {
            o->age = 60;
            o->active = true;
        }
        return o;
    }

    static cMapHitObjectBase& AddChip(int column, int row, int id) {
        CreateMapHitObject(column, row, id);
        cMapHitObjectBase& chip = *g_CharacterManager.tileHitObjects.back();
        chip.visible = true;
        return chip;
    }

    static int CommandsOf(int group) {
        int n = 0;
        for (const DrawCommand& c : g_DrawCommands) n += c.group == &g_ImageSlots[group] ? 1 : 0;
        return n;
    }
};

}  // namespace objecttest
