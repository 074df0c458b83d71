#pragma once
// The kind tables of the stage-object tests: a row says what placing one kind through the
// factory makes (its class, the kind it keeps, its sizes and toughness, what it pays from the
// level's budget), StageObjectFixture::ExpectKindTable compares every row, and the test checks
// the columns of its own family in the same pass.
//
//   struct stRow {
//       kindtable::stMade made;
//       kindtable::stReward reward;
//       bool knockByShots;
//   };
//   const stRow rows[] = {
//       {{42, Is<NormalEnemy>, 42, 26, 30, 30, 1.0f, 1.0f, 1}, {1000, 1, 0, 0}, true},
//   };
//   ExpectKindTable(rows, 500, 400, 0, [](const stRow& r, const cEnemyObjectBase& o) {
//       kindtable::ExpectReward(o, r.reward);
//       EXPECT_EQ(o.knockByShots, r.knockByShots);
//   });
#include <functional>
#include <string>
#include <typeinfo>

#include "stage/EnemyObjectBase.h"

namespace kindtable {

// Whether an object was made as a class.
using ClassTest = std::function<bool(const cEnemyObjectBase&)>;

// Made as T or a class derived from it.
template <class T>
bool Is(const cEnemyObjectBase& o) {
    return dynamic_cast<const T*>(&o) != nullptr;
}

// Made as T itself.
template <class T>
bool IsExactly(const cEnemyObjectBase& o) {
    return typeid(o) == typeid(T);
}

// What placing one kind makes.
struct stMade {
    int kind;           // the factory's kind placed
    ClassTest isClass;  // the class it makes
    int kindField;      // the kind the object keeps (`kind`)
    int radius, halfWidth, halfHeight;
    float hp, maxHp;
    int cost;  // what it pays from the level's budget
};

// What its defeat pays, and the sound it makes.
struct stReward {
    int score, smallGems, middleGems, soundGroup;
};
void ExpectReward(const cEnemyObjectBase& o, const stReward& reward);

// The object's flags named by `letters`, as the letters of those set, in the order given:
// S stickHittable, D damageable, R reverseAtWalls, T turnAtWalls, K knockByShots,
// B rotatedHitBox, W sideStop, N noObjectCollision, L solid, H shielded, F hitBoxFixed.
std::string FlagsOf(const cEnemyObjectBase& o, const char* letters);

}  // namespace kindtable
