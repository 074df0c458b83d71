/*
 * Check helpers for the kind tables. ExpectReward compares an object's score, small and middle gem
 * drops and defeat sound group with one row, each as its own expectation, so every mismatch shows.
 * FlagsOf walks the letters in the given order and appends each one whose flag is set, so a test
 * compares a single string. An unknown letter adds a failure and is left out. E.g. "SDK" on an
 * object with only damageable and knockByShots set gives "DK".
 */
#include "support/KindTable.h"

#include <gtest/gtest.h>

namespace kindtable {

void ExpectReward(const cEnemyObjectBase& o, const stReward& reward) {
    EXPECT_EQ(o.score, reward.score);
    EXPECT_EQ(o.dropSmallGems, reward.smallGems);
    EXPECT_EQ(o.dropMiddleGems, reward.middleGems);
    EXPECT_EQ(o.defeatSoundGroup, reward.soundGroup);
}

std::string FlagsOf(const cEnemyObjectBase& o, const char* letters) {
    std::string set;
    for (const char* l = letters; *l; ++l) {
        bool on = false;
        switch (*l) {
            case 'S':
                on = o.stickHittable;
                break;
            case 'D':
                on = o.damageable;
                break;
            case 'R':
                on = o.reverseAtWalls;
                break;
            case 'T':
                on = o.turnAtWalls;
                break;
            case 'K':
                on = o.knockByShots;
                break;
            case 'B':
                on = o.rotatedHitBox;
                break;
            case 'W':
                on = o.sideStop;
                break;
            case 'N':
                on = o.noObjectCollision;
                break;
            case 'L':
                on = o.solid;
                break;
            case 'H':
                on = o.shielded;
                break;
            case 'F':
                on = o.hitBoxFixed;
                break;
            default:
                ADD_FAILURE() << "no flag " << *l;
        }
        if (on) set += *l;
    }
    return set;
}

}  // namespace kindtable
