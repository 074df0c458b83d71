#include "stage/StageLoad.h"

#include <cstdio>

#include "engine/core/StageSelect.h"
#include "engine/math/Convert.h"
#include "engine/math/Random.h"
#include "engine/text/CharCode.h"
#include "platform/Log.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageMusic.h"

namespace {

constexpr int kChipSize = 40;
constexpr int kFirstNonSolidChip = 500;
constexpr int kPlayerStartKind = 300;

int ChipCentre(int cell) {
    return cell * kChipSize + kChipSize / 2;
}

}  // namespace

bool LoadStage() {
    g_CharacterManager.serialCounter = 0;
    g_CharacterManager.spareCounter = 0;
    char name[64];
    std::snprintf(name, sizeof name, "stage/%d_%d.dsm", g_StageSelect.world, g_StageSelect.stage);
    CStageInfo info;
    const bool read = info.Load(ToWString(name).c_str());
    const CMapModel* map = read ? info.FindMainMap() : nullptr;
    if (!map) {
        // The previous stage's size would let the camera and the heroine roam a map that is not there.
        g_Camera.mapWidth = 0;
        g_Camera.mapHeight = 0;
        LogError("stage %s %s: the stage starts empty and the run ends", name,
                 read ? "has no main map (layer 0)" : "could not be loaded");
        return false;
    }
    g_Camera.mapWidth = map->I9 * kChipSize;
    g_Camera.mapHeight = map->I8 * kChipSize;
    SetStageBackground(map->I2);
    const int theme = 1 + static_cast<int>((GenRand() / 2) % 4);
    PlayBgm(theme);
    PlaceMapChips(*map);
    PlaceStageObjects(*map);
    // Bucketing a large map's chips takes a while: done here, behind the loading screen, and
    // not in the first frame that looks a chip up.
    g_CharacterManager.BucketChips();
    return true;
}

void PlaceMapChips(const CMapModel& map) {
    int c = 0, r = 0;
    for (const CMapChip& chip : map.chips) {
        if (c >= map.I9) {
            c = 0;
            r += 1;
        }
        if (r >= map.I8) break;
        if (chip.id < kFirstNonSolidChip) CreateMapHitObject(c, r, chip.id);
        c += 1;
    }
}

void PlaceStageObjects(const CMapModel& map) {
    for (const CObjectChip& chip : map.objects) {
        // The reader keeps columns and rows whose centres fit an int.
        const int x = ChipCentre(chip.column);
        const int y = ChipCentre(chip.row);
        if (chip.kind >= 1 && chip.kind < kPlayerStartKind) {
            float p[14];
            ObjectChipFactoryValues(chip, p);
            g_CharacterManager.CreateMapObject(static_cast<float>(x), static_cast<float>(y), chip.kind,
                                               FloatToInt(chip.e10), p[0], p[1], p[2], p[3], p[4], p[5], p[6],
                                               p[7], p[8], p[9], p[10], p[11], p[12], p[13]);
        } else if (chip.kind == kPlayerStartKind) {
            g_Player.SetPosition(x, y);
        }
    }
}

void ClearStageObjects() {
    DeleteMapObjects();
    // The slots own their bosses: forgetting one without deleting it would leak it.
    ClearBossSlots();
    for (cEffectObject& e : g_CharacterManager.effectsA) {
        e.kind = 0;
        e.active = 0;
        e.isProtected = 0;
    }
    g_CharacterManager.ClearEnemyBullets();
    g_CharacterManager.ResetPlayerBullets();
    g_CharacterManager.ResetJems();
}
