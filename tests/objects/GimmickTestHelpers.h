#pragma once
// What the gimmick and bullet tests add to the stage-object fixture: chips placed visible,
// the heroine with no stick to touch anything with, and draw-command counts per group.
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "support/StageObjectFixture.h"

namespace objecttest {

class GimmickTest : public StageObjectFixture {
protected:
    void SetUp() override {
        StageObjectFixture::SetUp();
        g_Player.hp = 5;
        g_Player.stickReach = 0;
        g_Player.hpReachBonus = 0;
        g_Player.pickupReach = 6;
        g_DrawCommands.clear();
        // Direct calls draw at world positions; frames run put the view back on her.
        g_Camera.scrollX = 0.0f;
        g_Camera.scrollY = 0.0f;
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
