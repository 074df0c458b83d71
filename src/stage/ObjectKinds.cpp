/*
 * Builds a flat per-kind table once, during static initialisation, from a compact list of
 * inclusive kind ranges, and answers lookups through ObjectKindInfo. Every kind covered by a row
 * gets that row's cost, start-aged flag, position shift and boss slot, and is marked listed. Kinds
 * that no row covers keep the default entry, which is unlisted, costs nothing and has no shift or
 * slot. Lookups outside the table return one shared unlisted entry instead of indexing the array,
 * so callers can pass any int.
 */
#include "stage/ObjectKinds.h"

#include <array>

#include "stage/CharacterManager.h"

namespace {

// One row of the range list. first and last are both inclusive, and shift and bossSlot hold
// eKindShift and eBossSlot values as plain ints.
struct stKindRange {
    int first, last;
    int cost;
    bool startAged;
    int shift;
    int bossSlot;
};

// Kinds sharing a class share a row only when every column agrees.
constexpr stKindRange kKindRanges[] = {
    {1, 8, 0, false, eKindShift::None, eBossSlot::None},    // ScrollSwitch
    {9, 10, 0, false, eKindShift::None, eBossSlot::None},   // GravityChangeSwitch, PositionChangeSwitch
    {14, 17, 0, false, eKindShift::None, eBossSlot::None},  // TensionUP, OneUP, LifeUP, Jem
    {19, 19, 0, false, eKindShift::None, eBossSlot::None},  // InformationObj
    {20, 20, 7, false, eKindShift::None, eBossSlot::None},  // Move_and_shotEnemy
    {21, 21, 10, false, eKindShift::None, eBossSlot::None},
    {22, 22, 12, false, eKindShift::None, eBossSlot::None},
    {23, 25, 62, false, eKindShift::None, eBossSlot::None},  // Move_and_shotEnemyMiddle
    {26, 26, 8, false, eKindShift::None, eBossSlot::None},   // TurnEnemy_Jiku
    {27, 28, 0, false, eKindShift::None, eBossSlot::None},   // LaserShotEnemy
    {29, 29, 12, false, eKindShift::None, eBossSlot::None},  // Enemy_Sheep
    {30, 30, 15, false, eKindShift::None, eBossSlot::None},  // ShotBombEnemy
    {31, 31, 4, false, eKindShift::None, eBossSlot::None},   // Slime
    {32, 38, 0, false, eKindShift::None, eBossSlot::None},   // blocks, gears, spikes, DeathField
    {42, 43, 1, false, eKindShift::None, eBossSlot::None},   // NormalEnemy, TargetplayerMoveEnemy
    {44, 44, 0, false, eKindShift::None, eBossSlot::None},
    {48, 50, 4, false, eKindShift::None, eBossSlot::None},     // NormalShotEnemy
    {51, 53, 2, false, eKindShift::None, eBossSlot::None},     // StagePanel
    {54, 56, 6, false, eKindShift::None, eBossSlot::None},     // Triangle_ShotEnemy
    {59, 59, 12, false, eKindShift::None, eBossSlot::None},    // MoonShieldEnemy
    {61, 61, 0, false, eKindShift::None, eBossSlot::None},     // Bane
    {62, 64, 6, false, eKindShift::None, eBossSlot::None},     // NormalEnemy_Middle
    {65, 67, 0, false, eKindShift::None, eBossSlot::None},     // Toge_Normal
    {68, 70, 12, false, eKindShift::None, eBossSlot::None},    // NormalShotEnemy_Middle
    {72, 74, 0, false, eKindShift::None, eBossSlot::None},     // Takarabako_Pomepome, BrakeBlock
    {76, 79, 0, false, eKindShift::None, eBossSlot::None},     // BeltConvear, SlipBlock, switch
    {81, 84, 10, false, eKindShift::None, eBossSlot::None},    // CreateEnemyZone*
    {85, 87, 50, false, eKindShift::None, eBossSlot::None},    // BigBall
    {88, 88, 0, false, eKindShift::None, eBossSlot::None},     // FakeBlock
    {90, 95, 0, false, eKindShift::None, eBossSlot::None},     // FakeBlock_Move, ShotPushBox, Yukidaruma
    {97, 98, 0, false, eKindShift::None, eBossSlot::None},     // SlipBlock
    {100, 105, 0, false, eKindShift::None, eBossSlot::None},   // NormalCloud, ThunderCloud
    {106, 108, 16, false, eKindShift::None, eBossSlot::None},  // IceCloud
    {109, 109, 12, false, eKindShift::None, eBossSlot::None},  // Rock_big
    {110, 110, 3, false, eKindShift::None, eBossSlot::None},   // Rock_normal
    {111, 111, 0, false, eKindShift::None, eBossSlot::None},   // Rock_block
    {112, 112, 20, false, eKindShift::None, eBossSlot::None},  // Awa_big
    {113, 114, 0, true, eKindShift::None, eBossSlot::None},    // Awa_middle, Awa_small
    {115, 115, 15, false, eKindShift::None, eBossSlot::None},  // SnowFrake
    {116, 116, 7, true, eKindShift::None, eBossSlot::None},
    {117, 118, 0, false, eKindShift::None, eBossSlot::None},   // SlipBlock
    {120, 123, 0, false, eKindShift::None, eBossSlot::None},   // AngleBlock, RacketBall
    {125, 126, 0, false, eKindShift::None, eBossSlot::None},   // Tsurara
    {128, 129, 20, false, eKindShift::None, eBossSlot::None},  // Ichigo
    {130, 130, 0, true, eKindShift::None, eBossSlot::None},    // Tane
    {131, 131, 40, false, eKindShift::None, eBossSlot::None},  // Bara
    {133, 133, 0, false, eKindShift::None, eBossSlot::None},   // Tsuta
    {134, 134, 2, false, eKindShift::None, eBossSlot::None},   // Flower_Small
    {135, 135, 4, false, eKindShift::None, eBossSlot::None},
    {136, 136, 5, false, eKindShift::None, eBossSlot::None},
    {138, 138, 0, false, eKindShift::None, eBossSlot::None},      // StaffrollObj
    {140, 143, 0, false, eKindShift::None, eBossSlot::None},      // DarkBall, DarkMist, walls
    {145, 145, 0, false, eKindShift::None, eBossSlot::None},      // Patainu
    {147, 148, 0, false, eKindShift::None, eBossSlot::None},      // BigEnemy_Ball, PushKedama
    {149, 149, 0, false, eKindShift::HalfSize, eBossSlot::None},  // PushKedama_Big
    {150, 152, 0, false, eKindShift::None, eBossSlot::None},      // CrystalStar
    {155, 155, 0, false, eKindShift::HalfSize, eBossSlot::None},  // DossunKedama
    {156, 156, 0, false, eKindShift::None, eBossSlot::None},      // DeathField
    {160, 164, 0, false, eKindShift::None, eBossSlot::None},      // LaserHoudai, ItemBlock
    {166, 166, 0, false, eKindShift::None, eBossSlot::None},      // Bomb
    {170, 172, 0, false, eKindShift::None, eBossSlot::None},      // CrystalDia
    {180, 183, 0, false, eKindShift::None, eBossSlot::None},      // ShotHoudai
    {206, 206, 0, false, eKindShift::None, eBossSlot::None},      // Tutorialobj
    {209, 209, 0, false, eKindShift::None, eBossSlot::None},      // ChuukanPoint
    {210, 210, 0, false, eKindShift::Down30, eBossSlot::None},    // GoalDisc
    {225, 226, 0, false, eKindShift::None, eBossSlot::None},      // ScrollPoint, ScrollBunki
    {250, 252, 0, false, eKindShift::None, eBossSlot::First},
    {253, 253, 0, false, eKindShift::None, eBossSlot::Second},  // the second world boss
    {254, 259, 0, false, eKindShift::None, eBossSlot::First},
    {261, 263, 0, false, eKindShift::None, eBossSlot::First},
    {271, 276, 0, false, eKindShift::None, eBossSlot::First},  // crystal bosses
    {420, 420, 0, false, eKindShift::None, eBossSlot::None},   // NormalEnemy_Small
    {421, 421, 0, true, eKindShift::None, eBossSlot::None},    // IceBullet
    {422, 428, 0, false, eKindShift::None, eBossSlot::None},
    {430, 431, 0, true, eKindShift::None, eBossSlot::None},   // defeat drops
    {500, 507, 0, false, eKindShift::None, eBossSlot::None},  // hub panels and boss parts
};

// Expands each row kind by kind: for example, the row {23, 25, 62, ...} gives kinds 23, 24 and 25
// a cost of 62 each. Rows are applied in order, so if two rows ever overlapped, the later one
// would win. table[k] is not bounds-checked, so every row must lie inside 0 .. kMapObjectKindNum -
// 1; the highest kind listed is 507.
std::array<stObjectKindInfo, kMapObjectKindNum> BuildKindTable() {
    // Value-initialised, so every kind starts with the unlisted defaults of stObjectKindInfo until
    // a row covers it.
    std::array<stObjectKindInfo, kMapObjectKindNum> table{};
    for (const auto& r : kKindRanges) {
        for (int k = r.first; k <= r.last; ++k) {
            table[k].listed = true;
            table[k].cost = r.cost;
            table[k].startAged = r.startAged;
            table[k].shift = r.shift;
            table[k].bossSlot = r.bossSlot;
        }
    }
    return table;
}

// Built once during static initialisation and never changed afterwards, so every lookup sees the
// same entries.
const std::array<stObjectKindInfo, kMapObjectKindNum> kKindTable = BuildKindTable();
// The shared default entry returned for out-of-range kinds: not listed, zero cost, no shift and no
// slot.
const stObjectKindInfo kUnlisted{};

}  // namespace

// A negative kind or one at or past kMapObjectKindNum gets kUnlisted. For example, kind -1 is
// reported as unlisted and creates nothing, while kind 225 gets a listed entry with cost 0 and no
// slot.
const stObjectKindInfo& ObjectKindInfo(int kind) {
    if (kind < 0 || kind >= kMapObjectKindNum) return kUnlisted;
    return kKindTable[kind];
}
