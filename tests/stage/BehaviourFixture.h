#pragma once
// A small stage arena for the default behaviours: rings built, the image groups the
// effects and shots draw from holding a stand-in image (so commands are recorded), a
// 2040 x 2040 map with the camera at its corner, and sound doubles that count plays.
#include <memory>
#include <string>
#include <vector>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/sound/ISound.h"
#include "engine/sound/InvalidPlayer.h"
#include "engine/sound/SoundHandles.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "support/CountingPlayer.h"
#include "support/HeadlessTest.h"

namespace stagetest {

using ::CountingPlayer;

constexpr int kDrawnGroups[] = {10, 21, 28, 34, 36, 40, 52, 55, 56, 58, 60, 65};

class StageArenaTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_ImageGroupCount = kImageGroupSlotCount;
        ResizeImageGroupTable();
        for (int slot : kDrawnGroups) g_ImageSlots[slot].handles = {1};
        g_ImageSlots[56].blendId = 2;
        CreateEffectRings();
        CreatePlayerBulletRing();
        CreateEnemyBulletRing();
        CreateJemRing();
        g_Camera.mapWidth = 2040;
        g_Camera.mapHeight = 2040;
    }

    void TearDown() override {
        for (SoundPlayer::ISoundPlayer** handle : m_installed) *handle = nullptr;
        HeadlessTest::TearDown();
    }

    // Installs a counting player in a sound handle for this test.
    CountingPlayer& Listen(SoundPlayer::ISoundPlayer*& handle) {
        m_players.push_back(std::make_unique<CountingPlayer>());
        handle = m_players.back().get();
        m_installed.push_back(&handle);
        return *m_players.back();
    }

    // A plain base object in the map-object list.
    cEnemyObjectBase& AddObject(float x, float y) {
        auto object = std::make_unique<cEnemyObjectBase>();
        cEnemyObjectBase& o = *object;
        o.serial = g_CharacterManager.serialCounter++;
        o.active = true;
        o.age = 60;
        o.SetPosition(x, y);
        g_CharacterManager.mapObjects.push_back(std::move(object));
        return o;
    }

    int ActiveEffects(int kind) const {
        int n = 0;
        for (const cEffectObject& e : g_CharacterManager.effectsA)
            if (e.active && e.kind == kind) ++n;
        return n;
    }

    std::vector<std::unique_ptr<CountingPlayer>> m_players;
    std::vector<SoundPlayer::ISoundPlayer**> m_installed;
};

}  // namespace stagetest
