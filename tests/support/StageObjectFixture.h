#pragma once
// A stage in play for stage-object tests: an empty 2040 x 2040 map loaded through the stage's
// own start, the real kind registration, a fixed seed, the heroine parked where the test says
// with no input, and counters for what objects start (sounds, effects, bullets, gems, score).
// Frames run through the stage scene itself; only the wave director and the level-end test
// are held off, so the test's objects are the only ones.
//
// The heroine has weapon mode 0 and stick style 5: she fires nothing, but once the laser drain
// lifts her tension to 1.0 (about frame 8) her stick becomes a blade, so keep her away from
// the objects under test unless the test wants contact.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/sound/ISound.h"
#include "engine/sound/InvalidPlayer.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyObjectBase.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/KindTable.h"

// A silent player that counts how often it was started.
class SoundCounter : public SoundPlayer::CInvalidPlayer {
public:
    SoundCounter() : CInvalidPlayer(nullptr) {}
    void Release() override {}
    void Play() override { ++plays; }
    int plays = 0;
};

class StageObjectFixture : public HeadlessTest {
protected:
    static constexpr uint32_t kSeed = 20261214;
    static constexpr int kMapSize = 2040;
    // Where the heroine waits unless a test moves her: inside the first view (the camera at
    // the map's corner), far from the places tests use (around (500, 400)).
    static constexpr float kParkX = 1000.0f, kParkY = 620.0f;

    void SetUp() override;
    void TearDown() override;

    // The factory's object (null when the kind makes nothing); p14 is what stage files pass.
    cEnemyObjectBase* Place(int kind, float x, float y, int mode = 0, float p1 = 0, float p2 = 0,
                            float p3 = 0, float p4 = 0, float p5 = 0, float p6 = 0, float p7 = 0,
                            float p8 = 0, float p9 = 0, float p10 = 0, float p11 = 0, float p12 = 0,
                            float p13 = 0, float p14 = 1);
    // As Place, aged so that its first Update comes in the next frame and sees `timer` 1.
    cEnemyObjectBase* PlaceReady(int kind, float x, float y, int mode = 0, float p1 = 0, float p2 = 0,
                                 float p3 = 0, float p4 = 0, float p5 = 0, float p6 = 0, float p7 = 0,
                                 float p8 = 0, float p9 = 0, float p10 = 0, float p11 = 0, float p12 = 0,
                                 float p13 = 0, float p14 = 1);
    template <class T>
    T* PlaceAs(int kind, float x, float y, int mode = 0) {
        return dynamic_cast<T*>(PlaceReady(kind, x, y, mode));
    }

    // Places each row's kind at (x, y) in `mode`, from a budget of 100, and compares what it
    // made with the row's `made` (a kindtable::stMade); then check(row, object) compares the
    // table's own columns. Fatal failures end the table.
    template <class Row, size_t N, class Check>
    void ExpectKindTable(const Row (&rows)[N], float x, float y, int mode, Check check) {
        for (const Row& row : rows) {
            const kindtable::stMade& m = row.made;
            SCOPED_TRACE(::testing::Message() << "kind " << m.kind);
            g_StageStatus.spawnBudget = 100;
            cEnemyObjectBase* o = Place(m.kind, x, y, mode);
            ASSERT_NE(o, nullptr);
            EXPECT_TRUE(m.isClass(*o)) << typeid(*o).name();
            EXPECT_EQ(g_StageStatus.spawnBudget, 100 - m.cost);
            EXPECT_EQ(o->kind, m.kindField);
            EXPECT_EQ(o->radius, m.radius);
            EXPECT_EQ(o->halfWidth, m.halfWidth);
            EXPECT_EQ(o->halfHeight, m.halfHeight);
            EXPECT_EQ(o->hp, m.hp);
            EXPECT_EQ(o->maxHp, m.maxHp);
            check(row, *o);
        }
    }

    // A test's own object class in the map-object list at (x, y), aged as PlaceReady ages.
    template <class T>
    T& Add(float x, float y) {
        auto object = std::make_unique<T>();
        T& o = *object;
        o.serial = g_CharacterManager.serialCounter++;
        o.active = true;
        o.age = kObjectActAge - 1;
        o.SetPosition(x, y);
        g_CharacterManager.mapObjects.push_back(std::move(object));
        return o;
    }

    // Runs n frames of the stage scene (its draw pass included). A parked heroine is put back
    // at her place with no velocity before each frame. Stops with a test failure if the stage
    // leaves the scene or ends a frame in a state other than Play and `mayEndIn` (a
    // StageStateNum).
    void RunFrames(int n, int mayEndIn = StageStateNum::Play);
    // As above, any state allowed when `leavePlayAllowed` (the stage's objects may be gone).
    void RunFrames(int n, bool leavePlayAllowed);

    // Where she stands; `parked` false lets her move freely (she has no gravity; after a reset
    // g_InputAngle[0] is 0, "right held"). A place outside the
    // play view moves the camera to centre her (the stage ends a life left behind by the view).
    void ParkHeroine(float x, float y, bool parked = true);

    // A shot of the heroine's ring at (x, y) with the ring's own firing.
    void FireShot(float x, float y, int shotType = 0, float speed = 0.0f, float angle = 0.0f);

    // Observables.
    template <class T>
    std::vector<T*> ObjectsOf() const {
        std::vector<T*> found;
        for (const auto& o : g_CharacterManager.mapObjects)
            if (T* t = dynamic_cast<T*>(o.get())) found.push_back(t);
        return found;
    }
    // The object with this creation serial is still in the map-object list (not removed at a
    // frame's end). Asked by serial, never by address: once an object is removed, the next one
    // made may take its memory (an optimised build's allocator hands it straight back).
    bool Alive(int32_t serial) const;
    bool Alive(const cEnemyObjectBase*) const = delete;
    int ActiveEnemyBullets() const;
    int ActiveGems() const;
    int ActiveEffects(int kind) const;
    uint32_t TargetScore() const;
    int HeroineHp() const;
    int Plays(SoundPlayer::ISoundPlayer* const& handle) const;

    // Replaces a sound handle with a counter for the test (put back at the end).
    void Watch(SoundPlayer::ISoundPlayer*& handle);

private:
    void RunFrame();

    float m_parkX = kParkX, m_parkY = kParkY;
    bool m_parked = true;
    std::vector<std::unique_ptr<SoundCounter>> m_counters;
    std::vector<SoundPlayer::ISoundPlayer**> m_watched;
};
