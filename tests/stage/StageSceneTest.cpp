// The stage scene's frame: score roll-up, pause, hit-stop, level ends, waves, checkpoint
// restarts, the forced game over and the HUD's popups and icons.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "engine/core/StageSelect.h"
#include "engine/draw/DrawQueue.h"
#include "engine/files/OpenFile.h"
#include "engine/resources/FontSprite.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/CameraRoute.h"
#include "stage/Player.h"
#include "stage/StageCallouts.h"
#include "stage/StageDraw.h"
#include "stage/StageMusic.h"
#include "stage/StageScene.h"
#include "stage/StageStatus.h"
#include "stage/BehaviourFixture.h"
#include "stage/StageFixture.h"
#include "stage/StageGauges.h"
#include "support/Replay.h"

namespace stagetest {
namespace {

int g_saveWrites = 0;
void CountSaveWrite() {
    ++g_saveWrites;
}

class StageSceneTest : public StageArenaTest {
protected:
    void SetUp() override {
        StageArenaTest::SetUp();
        DxSetScreenMode(1280, 720, 32, 60);
        ASSERT_EQ(DxInitLibrary(), 0);
        DxHeadlessSetRasterize(false);
        CountingObject::ResetCounts();
        g_saveWrites = 0;
        g_StageCallouts.writeSaveData = &CountSaveWrite;
        g_StageStatus.state = StageStateNum::Play;
        g_StageStatus.preloadDone = 1;
        g_StageStatus.spawnBudget = 100;  // no level end unless a test asks for one
        // The heroine stands apart from the test's objects and cannot be hurt, so no frame
        // ends the run.
        g_Player.SetPosition(300, 300);
        g_Player.invincibleTimer = 1000000;
    }

    void Frame(ButtonMask pressed = 0) {
        g_InputState[0].pressed = pressed;
        UpdateStageScene();
        g_InputState[0].pressed = 0;
    }

    CountingObject& AddCounting(float x, float y) {
        auto object = std::make_unique<CountingObject>();
        CountingObject& o = *object;
        o.active = true;
        o.alwaysActive = true;
        o.age = 60;
        o.SetPosition(x, y);
        g_CharacterManager.mapObjects.push_back(std::move(object));
        return o;
    }
};

TEST_F(StageSceneTest, ScoreRollsUpTowardItsTargetAndStopsAtTheCap) {
    g_Score.target = 1000000;
    Frame();
    EXPECT_EQ(g_Score.displayed, 12481u);
    int frames = 1;
    while (g_Score.displayed < g_Score.target && frames < 1000) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 240);
    EXPECT_EQ(g_Score.displayed, 1000000u);

    g_Score.target = 4294967295u;
    g_Score.displayed = 3999990000u;
    Frame();
    EXPECT_EQ(g_Score.target, 4000000000u);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(g_Score.displayed, 4000000000u);
}

TEST_F(StageSceneTest, MenuPressPausesButTheObjectsRunThatFrame) {
    CountingObject& o = AddCounting(1000, 1000);
    Frame(Button::MENU);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Pause);
    const int perFrame = o.updates;
    EXPECT_GT(perFrame, 0);
    Frame();
    EXPECT_EQ(o.updates, perFrame);
    Frame(Button::CANCEL);  // the stand-in pause menu resumes
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Play);
    Frame();
    EXPECT_EQ(o.updates, 2 * perFrame);
}

TEST_F(StageSceneTest, HitStopOfThreeFreezesTwoFramesWhileTheScoreRollsAndEffectsAdvance) {
    CountingObject& o = AddCounting(1000, 1000);
    g_Score.target = 1000;
    g_CharacterManager.CreateEffect(1000, 1000, 1, 0, 0, 0, 0, 0);
    cEffectObject* effect = nullptr;
    for (cEffectObject& e : g_CharacterManager.effectsA)
        if (e.active) effect = &e;
    ASSERT_NE(effect, nullptr);
    const int effectFrame = effect->frame2;
    g_StageStatus.hitStop = 3;
    Frame();
    Frame();
    EXPECT_EQ(o.updates, 0);
    EXPECT_EQ(g_StageStatus.directorCounter, 0);
    EXPECT_GT(g_Score.displayed, 0u);
    EXPECT_EQ(effect->frame2, effectFrame + 2);
    Frame();
    EXPECT_GT(o.updates, 0);
    EXPECT_EQ(g_StageStatus.directorCounter, 1);
}

TEST_F(StageSceneTest, LevelEndsWhenOnlyScrollPointsAndShieldedObjectsRemain) {
    AddCounting(1000, 1000).kind = kScrollPointKind;
    AddCounting(1100, 1000).shielded = true;
    g_StageStatus.spawnBudget = 0;
    Frame();
    EXPECT_EQ(g_StageStatus.level, 2);
    EXPECT_EQ(g_StageStatus.spawnBudget, 20);  // rank 1, level 2
    EXPECT_EQ(g_StageStatus.directorCounter, -60);
    Frame();
    EXPECT_EQ(g_StageStatus.level, 2);  // the new budget is not spent
}

TEST_F(StageSceneTest, LivingBossIsNeverEndedByTheFrameLimit) {
    AddCounting(1000, 1000);
    g_CurrentBoss = std::make_unique<CountingBoss>();
    g_CurrentBoss->active = true;
    g_StageStatus.spawnBudget = 0;
    g_StageStatus.levelFrames = 3599;
    Frame();
    Frame();
    EXPECT_EQ(g_StageStatus.level, 1);
    g_CurrentBoss.reset();
    Frame();
    EXPECT_EQ(g_StageStatus.level, 2);
}

// A finished boss keeps its slot until the next boss wave; the levels between must still end
// by the frame limit, or whatever lingers on the field (unopened chests) holds them forever.
// A boss still fighting in either slot keeps holding the level.
TEST_F(StageSceneTest, FinishedBossInItsSlotNoLongerHoldsTheFrameLimit) {
    enum class eSlot { Empty, Fighting, Finished, FlyingAway };
    struct stCase {
        const char* name;
        eSlot first, second;
        bool ends;
    };
    const stCase cases[] = {
        {"finished in the first slot", eSlot::Finished, eSlot::Empty, true},
        {"finished in the second slot", eSlot::Empty, eSlot::Finished, true},
        {"both finished", eSlot::Finished, eSlot::Finished, true},
        // Its finish flags it and its HP of 1 brings it back each frame: it has left the fight.
        {"flying away", eSlot::FlyingAway, eSlot::Empty, true},
        {"finished first, second fighting", eSlot::Finished, eSlot::Fighting, false},
        {"fighting first, second finished", eSlot::Fighting, eSlot::Finished, false},
    };
    auto place = [](std::unique_ptr<cBossBase>& slot, eSlot how) {
        if (how == eSlot::Empty) return;
        slot = std::make_unique<CountingBoss>();
        slot->hp = how == eSlot::Finished ? 0.0f : 1.0f;
        slot->finished = how == eSlot::Finished || how == eSlot::FlyingAway;
        slot->active = how != eSlot::Finished;
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_CharacterManager.mapObjects.clear();
        g_CurrentBoss.reset();
        g_SecondBoss.reset();
        g_StageStatus.level = 30;
        AddCounting(1000, 1000);  // lives on, as chests nobody opens do
        place(g_CurrentBoss, c.first);
        place(g_SecondBoss, c.second);
        g_StageStatus.spawnBudget = 0;
        g_StageStatus.levelFrames = 3598;
        Frame();
        EXPECT_EQ(g_StageStatus.level, 30) << "one frame before the limit";
        Frame();
        EXPECT_EQ(g_StageStatus.level, c.ends ? 31 : 30);
    }
}

TEST_F(StageSceneTest, AdvanceWaveRanksMusicAndSpecialWaves) {
    InitGenRand(5);
    for (int i = 0; i < 4; ++i) AdvanceWave();
    EXPECT_EQ(g_StageStatus.rank, 1);
    AdvanceWave();  // level 6
    EXPECT_EQ(g_StageStatus.rank, 2);
    EXPECT_EQ(g_StageStatus.maxRank, 2);
    EXPECT_EQ(g_StageStatus.levelsSinceRankUp, 0);
    EXPECT_EQ(g_StageStatus.spawnBudget, (2 * 8 - 6 + 6) * 5);
    g_Player.invincibleTimer = 0;
    g_Player.Damage(1);  // the rank of the fifth level is lost again
    EXPECT_EQ(g_StageStatus.rank, 1);
    EXPECT_EQ(g_StageStatus.maxRank, 2);
    g_Player.hp = 3;

    // Boss levels skip the draw (the MT index stays), every level moves the chance.
    g_StageStatus.level = 9;
    g_StageStatus.specialWave = 1;
    g_StageStatus.specialWaveChance = 0;
    const int index = g_MtState.index;
    AdvanceWave();
    EXPECT_EQ(g_MtState.index, index);
    EXPECT_EQ(g_StageStatus.specialWave, 1);  // the ninth level's flag carries into the tenth
    EXPECT_EQ(g_StageStatus.specialWaveChance, 0);
    EXPECT_EQ(g_BgmKind, 21);

    g_StageStatus.specialWave = 0;
    g_StageStatus.specialWaveChance = 300;  // every draw (0..256) is special
    AdvanceWave();                          // level 11: a world theme and the draw
    EXPECT_GE(g_BgmKind, 1);
    EXPECT_LE(g_BgmKind, 4);
    EXPECT_EQ(g_StageStatus.specialWave, 1);
    EXPECT_EQ(g_StageStatus.specialWaveChance, 0);

    g_StageStatus.specialWaveChance = -1;  // no draw is special
    AdvanceWave();
    EXPECT_EQ(g_StageStatus.specialWave, 0);
    EXPECT_EQ(g_StageStatus.specialWaveChance, 0);

    // Every tenth level brings the boss music, the level after it a world theme.
    for (int level : {20, 30}) {
        g_StageStatus.level = level - 1;
        AdvanceWave();
        EXPECT_EQ(g_BgmKind, 21) << level;
        AdvanceWave();
        EXPECT_GE(g_BgmKind, 1) << level + 1;
        EXPECT_LE(g_BgmKind, 4) << level + 1;
    }
}

TEST_F(StageSceneTest, StartStageResetsTheRun) {
    g_StageStatus.level = 1;
    g_StageStatus.state = StageStateNum::Start;
    g_Score.target = 500;
    g_StageStatus.popupValue[3] = 7;
    g_StageStatus.popupHeight[3] = 90;
    StartStage();
    // No stage file here: the run is reset all the same, then leaves at once.
    EXPECT_EQ(g_StageStatus.state, StageStateNum::ToTitle);
    EXPECT_EQ(g_StageStatus.spawnBudget, 15);
    EXPECT_EQ(g_StageStatus.rank, 1);
    EXPECT_EQ(g_StageStatus.tries, 1);
    EXPECT_EQ(g_StageStatus.noDamage, 1);
    EXPECT_EQ(g_Score.target, 0u);
    EXPECT_EQ(g_StageStatus.popupValue[3], 0);
    EXPECT_EQ(g_StageStatus.popupHeight[3], 150);
}

TEST_F(StageSceneTest, CheckpointRestartFinishesWhatIsInViewButTheMarkers) {
    g_Camera.checkpointScrollX = 500;
    g_Camera.checkpointScrollY = 500;
    g_Player.checkpointX = 700.7f;
    g_Player.checkpointY = 800.2f;
    RegisterObjectKind(72, &MakeCountingObject);
    RegisterObjectKind(209, &MakeCountingObject);
    cEnemyObjectBase* chest = Place(600, 600, 72);
    cEnemyObjectBase* checkpoint = Place(600, 600, 209);
    chest->kind = checkpoint->kind = 72;
    CountingObject& marker = AddCounting(700, 700);
    marker.kind = kScrollPointKind;
    CountingObject& enemy = AddCounting(1000, 900);
    CountingObject& outside = AddCounting(1580, 900);  // behind the HUD: x >= 500 + 1078
    RestartAtCheckpoint();
    EXPECT_TRUE(chest->finished);
    EXPECT_FALSE(checkpoint->finished);
    EXPECT_FALSE(marker.finished);
    EXPECT_TRUE(enemy.finished);
    EXPECT_FALSE(outside.finished);
    EXPECT_EQ(g_Player.invincibleTimer, 30);
    EXPECT_EQ(g_Player.settledX, 700.0f);
    EXPECT_EQ(g_Camera.scrollX, 500.0f);
}

TEST_F(StageSceneTest, ForcedGameOverReachesResultOnceWithOneSave) {
    g_StageStatus.forcedGameOver = 1;
    for (int i = 0; i < 119; ++i) Frame();
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Play);
    EXPECT_EQ(g_saveWrites, 0);
    Frame();
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Result);
    EXPECT_EQ(g_saveWrites, 1);
}

TEST_F(StageSceneTest, TalkReturnsToPlayWhenTheManagerFinishes) {
    g_StageStatus.state = StageStateNum::Talk;
    Frame();
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Play);
}

// Popups: every digit of a value (tens and units always), the multiplier as sign, digits,
// point and a small tenth.
int CountSprites(int group, float sourceY, float height) {
    int n = 0;
    for (const DrawCommand& c : g_DrawCommands) {
        if (c.group == &g_ImageSlots[group] && c.source.y == sourceY && c.destination.h == height) ++n;
    }
    return n;
}

TEST_F(StageSceneTest, PopupsDrawTheirDigitsAndMultiplier) {
    struct Case {
        int value;
        float multiplier;
        int bigDigits;  // digits, signs and points at full height
        int smallDigits;
    };
    const Case cases[] = {
        {100, 0.0f, 3, 0}, {5, 0.0f, 2, 0}, {5, 1.0f, 2 + 1 + 1 + 1, 1}, {123456789, 0.0f, 9, 0}};
    for (const Case& c : cases) {
        g_StageStatus = stStageStatus{};
        g_StageStatus.popupValue[0] = c.value;
        g_StageStatus.popupMultiplier[0] = c.multiplier;
        g_DrawCommands.clear();
        DrawHudPopups();
        EXPECT_EQ(CountSprites(28, 22, 25), c.bigDigits) << c.value;
        EXPECT_EQ(CountSprites(28, 22, 17), c.smallDigits) << c.value;
    }
    // The popup rises a pixel every second frame and goes at 120.
    g_StageStatus = stStageStatus{};
    g_StageStatus.popupValue[0] = 100;
    for (int i = 0; i < 119; ++i) DrawHudPopups();
    EXPECT_EQ(g_StageStatus.popupHeight[0], 150 - 59);
    DrawHudPopups();
    EXPECT_EQ(g_StageStatus.popupValue[0], 0);
    EXPECT_EQ(g_StageStatus.popupHeight[0], 150);
}

TEST_F(StageSceneTest, HpIconsAndFaceFollowTheHp) {
    auto iconsAndFace = [](int hp, float* faceX) {
        g_Player.hp = hp;
        g_DrawCommands.clear();
        DrawHudPanel(false);
        int icons = 0;
        float lowest = 0, highest = 1e9f;
        for (const DrawCommand& c : g_DrawCommands) {
            if (c.group != &g_ImageSlots[42]) continue;
            if (c.source.w == 46) {
                ++icons;
                lowest = std::max(lowest, c.destination.y);
                highest = std::min(highest, c.destination.y);
            }
            if (c.source.w == 134) *faceX = c.source.x;
        }
        if (icons > 1) {
            EXPECT_EQ((lowest - highest) / (icons - 1), 23.0f);
        }
        return icons;
    };
    g_ImageSlots[42].handles = {1};
    float face0 = 0, face1 = 0, face7 = 0;
    EXPECT_EQ(iconsAndFace(0, &face0), 0);
    EXPECT_EQ(iconsAndFace(1, &face1), 1);
    EXPECT_EQ(face0, face1);
    EXPECT_EQ(iconsAndFace(7, &face7), 7);
    EXPECT_EQ(face7, 200.0f);
    EXPECT_EQ(iconsAndFace(50, &face7), 10);  // clamped to the icon table
}

TEST_F(StageSceneTest, BackgroundWrapsAndSpawnsParticles) {
    g_ImageSlots[11].handles = {1};
    g_Camera.scrollX = 3000;
    g_Camera.scrollY = 1000;
    g_DrawCommands.clear();
    DrawStageBackground();
    bool main = false, wrap = false;
    for (const DrawCommand& c : g_DrawCommands) {
        if (c.group != &g_ImageSlots[11]) continue;
        if (c.source.x == 3000 && c.destination.x == 0) main = true;
        if (c.source.w == 184 && c.destination.x == 1096) wrap = true;
    }
    EXPECT_TRUE(main);
    EXPECT_TRUE(wrap);

    struct Case {
        float x, y;
        int offsetX, offsetY;
    };
    for (const Case& c :
         {Case{7000, 7472, 2904, 3376}, Case{6912, 0, 2816, 0}, Case{6911, 7471, 2815, 3375}}) {
        g_Camera.scrollX = c.x;
        g_Camera.scrollY = c.y;
        DrawStageBackground();
        EXPECT_EQ(g_StageBackground.offsetX, c.offsetX) << c.x;
        EXPECT_EQ(g_StageBackground.offsetY, c.offsetY) << c.y;
    }

    g_StageBackground.frameCounter = 0;
    g_Camera.scrollX = 100;
    g_Camera.scrollY = 200;
    int spawned = 0;
    for (int i = 0; i < 14 * 20; ++i) {
        DrawStageBackground();
    }
    for (const cEffectObject& e : g_CharacterManager.effectsB) {
        if (!e.active) continue;
        ++spawned;
        EXPECT_GE(e.x, 100.0f);
        EXPECT_LE(e.x, 1150.0f);
    }
    EXPECT_GE(spawned, 1);
    EXPECT_LE(spawned, 20);
}

TEST_F(StageSceneTest, GaugeBarWrapsItsBand) {
    g_ImageSlots[40].handles = {1};
    g_StageStatus.tension = 15.0f;  // half of 30: the middle row, 100 px
    g_GaugeScroll = 151;            // steps to 150: 150 + 100 > 200
    g_DrawCommands.clear();
    DrawTensionHud();
    bool bar = false, rest = false;
    for (const DrawCommand& c : g_DrawCommands) {
        if (c.group != &g_ImageSlots[40] || c.source.h != 9) continue;
        EXPECT_EQ(c.source.y, 622.0f);
        if (c.source.x == 417 && c.source.w == 100) bar = true;
        if (c.source.x == 267 && c.source.w == 50 && c.destination.x == 650) rest = true;
    }
    EXPECT_TRUE(bar);
    EXPECT_TRUE(rest);

    // Rows by tension (of 30): below half, from half, from 25; the width is its share of 200.
    struct Case {
        float tension;
        float row, width;
    };
    for (const Case& c : {Case{6.0f, 612, 40}, Case{14.9f, 612, 99}, Case{15.0f, 622, 100},
                          Case{25.0f, 632, 166}, Case{29.0f, 632, 193}}) {
        g_StageStatus.tension = c.tension;
        g_GaugeScroll = 2;  // steps to 1: no wrap piece
        g_DrawCommands.clear();
        DrawTensionHud();
        int bars = 0;
        for (const DrawCommand& c2 : g_DrawCommands) {
            if (c2.group != &g_ImageSlots[40] || c2.source.h != 9) continue;
            ++bars;
            EXPECT_EQ(c2.source.y, c.row) << c.tension;
            EXPECT_EQ(c2.source.w, c.width) << c.tension;
            EXPECT_EQ(c2.source.x, 268.0f);
        }
        EXPECT_EQ(bars, 1) << c.tension;
    }
}

// StartStage's draws from the MT19937, in order: new icon kinds for the HP refilled, the
// background's overlay draw (only when the code changes) and the theme, both only when the
// stage file loads.
TEST_F(StageSceneTest, StartStageDrawsRefillBackgroundAndThemeFromTheGenerator) {
    ASSERT_EQ(DxSetCurrentDir(DxPathFromUtf8(TempDir().string()).c_str()), 0);
    MountFileSystem();
    std::string source = "map 27 18\nbackground 10\nchip . 0\ngrid\n";
    for (int row = 0; row < 18; ++row) source += std::string(27, '.') + "\n";
    std::string error;
    ASSERT_TRUE(replay::WriteReplayStage(TempDir().string(), 1, 1, source + "end\n", &error)) << error;
    g_StageSelect.world = 1;
    g_StageSelect.stage = 1;
    struct Case {
        int hp;          // before the start; the slot's MAX HP is 3
        int stage;       // 1 loads, 9 has no file
        int background;  // the current code before the start
        int draws;
    };
    const Case cases[] = {
        {1, 1, -1, 2 + 1 + 1},
        {3, 1, -1, 0 + 1 + 1},
        {3, 1, 10, 0 + 0 + 1},  // the same background draws nothing
        {0, 9, -1, 3},          // no stage file: only the refill
    };
    for (const Case& c : cases) {
        g_Player.hp = c.hp;
        g_StageSelect.stage = c.stage;
        g_StageBackgroundCode = c.background;
        InitGenRand(77);
        for (int i = 0; i < c.draws; ++i) GenRand();
        const int expected = g_MtState.index;
        InitGenRand(77);
        StartStage();
        EXPECT_EQ(g_MtState.index, expected) << c.hp << " " << c.stage << " " << c.background;
    }
    UnmountFileSystem();
}

// Records the text the HUD writes, by font.
class RecordingFont : public Velmora::CFontSprite2D {
public:
    explicit RecordingFont(std::vector<std::u16string>& texts) : m_texts(texts) {}
    float DrawStringWidth(const char16_t* text, int32_t, int32_t, int32_t, uint32_t) override {
        m_texts.push_back(text);
        return 0.0f;
    }
    void DrawString(const char16_t* text, int32_t, int32_t, int32_t, uint32_t) override {
        m_texts.push_back(text);
    }

private:
    std::vector<std::u16string>& m_texts;
};

TEST_F(StageSceneTest, TensionCaptionShowsOneDecimalOrMax) {
    std::vector<std::u16string> plain, caption;
    Velmora::InitFontTable();
    Velmora::g_FontSprites[0] = std::make_unique<RecordingFont>(plain);
    Velmora::g_FontSprites[1] = std::make_unique<RecordingFont>(caption);
    ASSERT_EQ(SlotMaxTension(), 30);
    struct Case {
        float tension;
        const char16_t* plainText;  // null: not written
        const char16_t* captionText;
    };
    const Case cases[] = {
        {29.95f, u"30.0", nullptr}, {30.0f, nullptr, u"MAX!!"}, {45.0f, nullptr, u"MAX!!"},
        {1.04f, u"1.0", nullptr},   {0.0f, nullptr, nullptr},
    };
    auto has = [](const std::vector<std::u16string>& texts, const char16_t* text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    for (const Case& c : cases) {
        plain.clear();
        caption.clear();
        g_StageStatus.tension = c.tension;
        DrawTensionHud();
        if (c.plainText) {
            EXPECT_TRUE(has(plain, c.plainText)) << c.tension;
        }
        if (c.captionText) {
            EXPECT_TRUE(has(caption, c.captionText)) << c.tension;
        }
        EXPECT_FALSE(has(caption, u"MAX!!") && !c.captionText) << c.tension;
        EXPECT_FALSE(has(plain, u"30.0") && !c.plainText) << c.tension;
    }
    Velmora::g_FontSprites.clear();
}

// A failed clear loses only the picture: effects, the background's count and the gauge move
// on as on a drawn frame (they are game logic; a replay would drift otherwise), and nothing
// is presented.
TEST_F(StageSceneTest, FailedClearStepsTheFrameButPresentsNothing) {
    g_ImageSlots[11].handles = {1};
    g_StageStatus.tension = 5.0f;
    g_CharacterManager.CreateEffect(1000, 1000, 1, 0, 0, 0, 0, 0);
    const int backgroundFrame = g_StageBackground.frameCounter;
    const int gauge = g_GaugeScroll;
    int effectFrame = -1;
    for (const cEffectObject& e : g_CharacterManager.effectsA)
        if (e.active) effectFrame = e.frame2;
    ASSERT_GE(effectFrame, 0);
    ASSERT_EQ(DxShutdownLibrary(), 0);  // clearing the back buffer now fails
    const int presents = DxHeadlessPresentCount();
    g_DrawCommands.clear();
    DrawStageScene();
    EXPECT_TRUE(g_DrawCommands.empty());
    EXPECT_EQ(DxHeadlessPresentCount(), presents);
    EXPECT_EQ(g_StageBackground.frameCounter, backgroundFrame + 1);
    EXPECT_NE(g_GaugeScroll, gauge);
    int stepped = 0;
    for (const cEffectObject& e : g_CharacterManager.effectsA) {
        if (e.active) {
            EXPECT_EQ(e.frame2, effectFrame + 1);
            ++stepped;
        }
    }
    EXPECT_EQ(stepped, 1);

    ASSERT_EQ(DxInitLibrary(), 0);
    DrawStageScene();
    EXPECT_FALSE(g_DrawCommands.empty());
    EXPECT_EQ(g_StageBackground.frameCounter, backgroundFrame + 2);
    EXPECT_EQ(DxHeadlessPresentCount(), presents + 1);
}

// The survival waves through the stage frame: levels end once their budget is spent and the
// field is clear, and a special wave brings its two chests.
std::map<int, std::map<int, int>> g_madeByLevel;  // level -> kind -> count

template <int Kind>
cEnemyObjectBase* MakeShortLived() {
    ++g_madeByLevel[g_StageStatus.level][Kind];
    return new CountingObject();
}

class WavesThroughTheFrameTest : public StageSceneTest {
protected:
    void SetUp() override {
        StageSceneTest::SetUp();
        g_madeByLevel.clear();
        // The doubles leave the field at their first update, as if shot at once.
        CountingObject::s_onUpdate = [](CountingObject& o) { o.finished = true; };
        RegisterObjectKind(42, &MakeShortLived<42>);
        RegisterObjectKind(72, &MakeShortLived<72>);
        InitGenRand(77);
        stStageStatus& s = g_StageStatus;
        s.level = 1;
        s.directorCounter = 0;
        s.spawnBudget = 10;
    }

    // Frames until the level passes the given one, at most a limit.
    void RunPast(int level, int limit) {
        for (int frames = 0; g_StageStatus.level <= level && frames < limit; ++frames) Frame();
    }
};

TEST_F(WavesThroughTheFrameTest, TheFirstThreeLevelsPassWithTheirSpawnsPaid) {
    RunPast(3, 2000);
    EXPECT_EQ(g_StageStatus.level, 4);
    EXPECT_EQ(g_madeByLevel[1][42], 10) << "ten kind-42 spawns at 1 each spend the first budget";
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Play);
}

TEST_F(WavesThroughTheFrameTest, ASpecialWaveBringsTwoChestsAndNothingElse) {
    // A special-wave chance grown to certainty: the next level's roll always wins.
    g_StageStatus.specialWaveChance = 256;
    RunPast(1, 2000);
    ASSERT_EQ(g_StageStatus.level, 2);
    ASSERT_EQ(g_StageStatus.specialWave, 1);
    RunPast(2, 2000);
    EXPECT_EQ(g_StageStatus.level, 3);
    const std::map<int, int> chestsOnly = {{72, 2}};
    EXPECT_EQ(g_madeByLevel[2], chestsOnly);
}

}  // namespace
}  // namespace stagetest
