/*
 * Sets up a headless stage in play for object tests and drives it frame by frame. SetUp starts the
 * graphics library without rasterising and gives every image group a handle. It builds the effect,
 * bullet and gem rings, registers the object and boss kinds, writes an empty stage file and starts
 * it through StartStage. It then forces the play state and swaps sound handles for counters. Place
 * and PlaceReady go through the character manager's factory. RunFrames calls UpdateStageScene,
 * re-pinning a parked heroine first. The observers count active pool entries, and TearDown nulls
 * every watched handle before the base teardown.
 */
#include "support/StageObjectFixture.h"

#include <algorithm>
#include <string>

#include "bosses/RegisterBosses.h"
#include "datagen/writers/Bytes.h"
#include "datagen/writers/StageWriter.h"
#include "engine/core/GameState.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/ImageGroup.h"
#include "engine/files/OpenFile.h"
#include "engine/math/Random.h"
#include "engine/sound/SoundHandles.h"
#include "objects/RegisterStageObjects.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "stage/Camera.h"
#include "stage/Player.h"
#include "stage/StageModel.h"
#include "stage/StageScene.h"
#include "stage/StageStatus.h"

namespace {
// Map sizes are counted in chips of this many pixels: 2040 / 40 gives 51 chips per side.
constexpr int kChipSize = 40;
constexpr float kPlayViewWidth = 1070.0f;  // left of the HUD panel
constexpr float kViewWidth = 1280.0f;
constexpr float kViewHeight = 720.0f;
// A heroine closer than this to any edge of the play view makes ParkHeroine recentre the camera.
constexpr float kViewMargin = 100.0f;
}  // namespace

void StageObjectFixture::SetUp() {
    HeadlessTest::SetUp();
    DxSetScreenMode(1280, 720, 32, 60);
    ASSERT_EQ(DxInitLibrary(), 0);
    DxHeadlessSetRasterize(false);
    // Every group holds a stand-in image, so every sprite an object queues is recorded.
    g_ImageGroupCount = kImageGroupSlotCount;
    // The table is resized to the full slot count before the loop gives each group a handle.
    ResizeImageGroupTable();
    for (ImageGroup& group : g_ImageSlots) group.handles = {1};

    CreateEffectRings();
    CreateEnemyBulletRing();
    CreatePlayerBulletRing();
    CreateJemRing();
    ASSERT_TRUE(RegisterStageObjects());
    ASSERT_TRUE(RegisterBosses());

    // An empty main map of 51 x 51 chips, read back through the stage's own start.
    CStageModel stage;
    CMapModel map;
    map.I8 = kMapSize / kChipSize;
    map.I9 = kMapSize / kChipSize;
    stage.maps.push_back(map);
    // The file goes to data/stage/1_1.dsm to match world 1, stage 1 selected below. It must exist
    // before StartStage reads it through the mounted file system.
    ASSERT_TRUE(datagen::WriteFileBytes((TempDir() / "data" / "stage" / "1_1.dsm").string(),
                                        datagen::WriteStageFile(stage)));
    // The mount's relative paths resolve against the current directory, so the current directory
    // becomes the temp directory first.
    ASSERT_EQ(DxSetCurrentDir(DxPathFromUtf8(TempDir().string()).c_str()), 0);
    SetMountSlot(15, u"data", u"data.bin");
    MountFileSystem();
    g_StageSelect.world = 1;
    g_StageSelect.stage = 1;
    g_SceneId = eSceneId::Stage;
    // A fixed seed makes random choices during the stage start and later frames repeat from run to
    // run.
    InitGenRand(kSeed);
    g_SaveData.m_StickStyle[CurrentSlotOrFirst()] = 5;
    StartStage();
    // These checks confirm the stage was built from the written 2040-pixel map.
    ASSERT_EQ(g_Camera.mapWidth, kMapSize);
    ASSERT_EQ(g_Camera.mapHeight, kMapSize);
    // The camera starts at the map's corner; ParkHeroine measures the heroine's screen position
    // from this scroll.
    g_Camera.scrollX = 0.0f;
    g_Camera.scrollY = 0.0f;

    stStageStatus& s = g_StageStatus;
    // The stage is put straight into play with its preload marked done and its waves held. No
    // director-spawned objects join the test's own.
    s.state = StageStateNum::Play;
    s.stateFrames = 0;
    s.preloadDone = 1;
    s.wavesHeld = 1;
    g_Player.weaponMode = 0;
    ParkHeroine(kParkX, kParkY);
    // The stage start's level caption is the only effect left over; tests count from none.
    for (cEffectObject& e : g_CharacterManager.effectsA) e.active = false;

    for (SoundPlayer::ISoundPlayer** handle :
         {&g_SeEnemydead_s, &g_SeEnemydead_m, &g_SeEnemydead_l, &g_SeEnemybullethit_s, &g_SeEnemybullethit_m,
          &g_SeEnemybullethit_muteki, &g_SeBane, &g_SeBrakeblock, &g_SeBomb, &g_SeShot_s, &g_SeShot_m,
          &g_SeShot_m2, &g_SeJem_s, &g_SeJem_m, &g_SeJem_l, &g_SeTensionup, &g_SeHpkaihuku,
          &g_SeCrystalbreak})
        Watch(*handle);
}

void StageObjectFixture::TearDown() {
    // Each watched global is set to null before the fixture frees the counters. No handle is left
    // pointing at a freed counter.
    for (SoundPlayer::ISoundPlayer** handle : m_watched) *handle = nullptr;
    HeadlessTest::TearDown();
}

void StageObjectFixture::Watch(SoundPlayer::ISoundPlayer*& handle) {
    // m_counters owns the counter and the global only borrows its pointer. m_watched keeps the
    // global's address so TearDown can clear it.
    m_counters.push_back(std::make_unique<SoundCounter>());
    handle = m_counters.back().get();
    m_watched.push_back(&handle);
}

cEnemyObjectBase* StageObjectFixture::Place(int kind, float x, float y, int mode, float p1, float p2,
                                            float p3, float p4, float p5, float p6, float p7, float p8,
                                            float p9, float p10, float p11, float p12, float p13, float p14) {
    return g_CharacterManager.CreateMapObject(x, y, kind, mode, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11,
                                              p12, p13, p14);
}

cEnemyObjectBase* StageObjectFixture::PlaceReady(int kind, float x, float y, int mode, float p1, float p2,
                                                 float p3, float p4, float p5, float p6, float p7, float p8,
                                                 float p9, float p10, float p11, float p12, float p13,
                                                 float p14) {
    cEnemyObjectBase* o =
        Place(kind, x, y, mode, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14);
    // Ageing to one short of kObjectActAge makes the next frame the object's first acting one. A
    // null from the factory passes through untouched.
    if (o) o->age = kObjectActAge - 1;
    return o;
}

void StageObjectFixture::ParkHeroine(float x, float y, bool parked) {
    m_parkX = x;
    m_parkY = y;
    m_parked = parked;
    g_Player.SetPosition(static_cast<int>(x), static_cast<int>(y));
    g_Player.velX = 0.0f;
    g_Player.velY = 0.0f;
    // The camera moves only when the target's screen position falls within kViewMargin of the play
    // view's edge. For example, with the scroll at 0, (500, 400) leaves it alone. (1500, 1000)
    // gives scrollX = clamp(965, 0, 760) = 760 and scrollY = clamp(640, 0, 1320) = 640.
    const float sx = x - g_Camera.scrollX, sy = y - g_Camera.scrollY;
    if (sx < kViewMargin || sx > kPlayViewWidth - kViewMargin || sy < kViewMargin ||
        sy > kViewHeight - kViewMargin) {
        g_Camera.scrollX =
            std::clamp(x - kPlayViewWidth / 2, 0.0f, static_cast<float>(kMapSize) - kViewWidth);
        g_Camera.scrollY = std::clamp(y - kViewHeight / 2, 0.0f, static_cast<float>(kMapSize) - kViewHeight);
    }
}

void StageObjectFixture::RunFrames(int n, bool leavePlayAllowed) {
    if (!leavePlayAllowed) {
        // Without leave permission, only Play is accepted, through the mayEndIn overload.
        RunFrames(n, StageStateNum::Play);
        return;
    }
    // Here no state or scene check runs at all.
    for (int i = 0; i < n; ++i) RunFrame();
}

void StageObjectFixture::RunFrames(int n, int mayEndIn) {
    for (int i = 0; i < n; ++i) {
        RunFrame();
        const int state = g_StageStatus.state;
        // Leaving the stage scene fails even when the state is allowed. The loop stops at the
        // first bad frame and reports a count that starts at 1.
        if ((state != StageStateNum::Play && state != mayEndIn) || g_SceneId != eSceneId::Stage) {
            ADD_FAILURE() << "the stage left play after " << i + 1 << " frames (state " << state << ")";
            return;
        }
    }
}

void StageObjectFixture::RunFrame() {
    if (m_parked) {
        // Both the position and the settled position are reset, so each update starts from the
        // parked spot whatever the last frame moved.
        g_Player.posX = g_Player.settledX = m_parkX;
        g_Player.posY = g_Player.settledY = m_parkY;
        g_Player.velX = 0.0f;
        g_Player.velY = 0.0f;
    }
    UpdateStageScene();
}

void StageObjectFixture::FireShot(float x, float y, int shotType, float speed, float angle) {
    g_CharacterManager.FirePlayerShot(x, y, shotType, speed, angle, 0.0f);
}

bool StageObjectFixture::Alive(int32_t serial) const {
    return g_CharacterManager.FindMapObjectBySerial(serial) != nullptr;
}

int StageObjectFixture::ActiveEnemyBullets() const {
    int n = 0;
    for (const auto& b : g_CharacterManager.enemyBullets) n += b->active ? 1 : 0;
    return n;
}

int StageObjectFixture::ActiveGems() const {
    int n = 0;
    for (const auto& g : g_CharacterManager.gems) n += g->active ? 1 : 0;
    return n;
}

int StageObjectFixture::ActiveEffects(int kind) const {
    int n = 0;
    // Only active effects of the asked kind count. The caption effect that SetUp deactivated is
    // left out.
    for (const cEffectObject& e : g_CharacterManager.effectsA) n += e.active && e.kind == kind ? 1 : 0;
    return n;
}

uint32_t StageObjectFixture::TargetScore() const {
    return g_Score.target;
}

int StageObjectFixture::HeroineHp() const {
    return g_Player.hp;
}

int StageObjectFixture::Plays(SoundPlayer::ISoundPlayer* const& handle) const {
    // Matches the handle's current pointer against each counter. A handle that was never watched
    // gives 0.
    for (const auto& c : m_counters)
        if (c.get() == handle) return c->plays;
    return 0;
}
