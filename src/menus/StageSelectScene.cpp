/*
 * Runs the world-map hub scene. Each frame UpdateStageSelect counts the frame, opens the loading
 * gate once the hub's images, the stage preload and the map picture have loaded, steps the current
 * state and then draws. EnterStageSelect must run before the first update: it clears the panel
 * flags, places the four panels, puts the heroine back at her last map position, and starts the
 * hub's wipe and music. Walking leads by DECIDE to the level choice, the shop, the customize
 * screen or a 60-frame stage start, and by CANCEL to a two-entry menu. All of this lives in
 * g_StageSelect, whose frames counter serves as both the DECIDE guard and the repeat clock.
 */
#include "menus/StageSelectScene.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/GameState.h"
#include "engine/core/GlobalSave.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/draw/SceneDraw.h"
#include "engine/draw/Wipe.h"
#include "engine/input/Input.h"
#include "engine/input/MenuInput.h"
#include "engine/math/Convert.h"
#include "engine/math/Random.h"
#include "engine/resources/FontSprite.h"
#include "engine/resources/HandleCache.h"
#include "engine/resources/ImageGroupLoad.h"
#include "engine/sound/SoundHandles.h"
#include "menus/CustomizeScreen.h"
#include "menus/ShopScreen.h"
#include "menus/TitleServices.h"
#include "platform/StateReset.h"
#include "save/SaveDataFile.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/DrawLayers.h"
#include "stage/Player.h"
#include "stage/StageDraw.h"
#include "stage/StageMusic.h"
#include "stage/StageScene.h"
#include "stage/StageStatus.h"

// Never destroyed, like the title's list: exit() may come while other tables are gone.
Velmora::Resource::AsyncLoadResourceList& g_StageSelectLoadList =
    *new Velmora::Resource::AsyncLoadResourceList;
Velmora::Resource::AsyncLoadResourceList& g_StageSelectBackgroundList =
    *new Velmora::Resource::AsyncLoadResourceList;

namespace {
// One image the hub loads: the image group it fills and the file read into it.
struct stHubImage {
    int group;
    const char16_t* file;
};
// LoadStageSelectImages queues these in this order, each with blend id 1.
constexpr stHubImage kHubImages[] = {
    {kWorldMapImageGroup, u"img/system/stageselect_set.png"},
    {kShopGroup, u"img/system/shop.png"},
    {kSubmenuImageGroup, u"img/system/submenu_set.png"},
    {kBoss1ImageGroup, u"img/dot/boss01.png"},
    {kBoss2ImageGroup, u"img/dot/boss02.png"},
};
constexpr int kHubImageBlendId = 1;
constexpr const char16_t* kBackgroundFile = u"img/stageselect/stageselect_bg01.png";

constexpr int kHubMusic = 8;
// The menu starts 1280 pixels to the left and DrawMenu moves it 50 a frame, so it is fully in
// after 26 drawn frames (-1280 + 26·50 clamps to 0).
constexpr int kMenuSlideStart = -1280;
constexpr int kMenuSlideStep = 50;
// DECIDE is ignored this many frames after entering the hub and after the menu opens or closes.
constexpr int kDecideGuardFrames = 2;
// The level choice opens only when the slot's best level is above this, so 11 or more; otherwise
// DECIDE starts the stage at once.
constexpr int kLevelChoiceThreshold = 10;
// The start level moves in steps of 5 while UP or DOWN is held, on frame 1 and on every 6th frame
// of the hub counter.
constexpr int kLevelStep = 5;
constexpr int kLevelRepeatFrames = 6;

// Best levels at which the second and third stick styles unlock.
constexpr int kUnlockBestLevel1 = 30;
constexpr int kUnlockBestLevel2 = 50;
// The notice fades in by 10 a frame, holds until frame 300 and then fades out; it slides in by 20
// a frame from x -310 until it passes 5.
constexpr int kNoticeFadeInFrames = 120;
constexpr int kNoticeHoldFrames = 300;
constexpr int kNoticeFadeStep = 10;
constexpr int kNoticeSlideStep = 20;
constexpr int kNoticeSlideStop = 5;
constexpr int kNoticeRestX = -310;

// Frames of empty band before a tip is picked and starts scrolling.
constexpr int kTipStartFrames = 10;
// A tip enters just left of the HUD panel (x 1015 on), where it can be read at once, rather
// than off the screen's right edge, from where it would spend four seconds under the panel.
constexpr int kTipStartX = 1014;
// A tip restarts once its x falls below this; moving one pixel a frame from 1014, that takes 2114
// frames.
constexpr int kTipEndX = -1099;

constexpr uint16_t kTipBandDepth = 38774;
constexpr int kTipTextDepth = 33272;

// StageSelectTip indexes this with h.tip; its size is kTipCount.
const char16_t* const kTips[kTipCount] = {
    u"通常ショットで敵を倒すとテンションが増えるよ！",
    u"ショット切り替えキーでふつうのショットとレーザーが切り替えられるよ！",
    u"レーザーはテンションが高いほど強いよ！テンションを少しずつ使うよ！",
    u"テンションが赤いゲージの時に両方の回転ボタンを押しっぱなしにして～離すと必殺技が使えるよ！",
    u"右回転ボタンと左回転ボタンで棒が回るよ！ぐるぐる～",
    u"レーザーで敵を倒すと点数が高いよ！",
    u"敵を全部倒すとLEVELがあがるよ！",
    u"とにかく生き残るゲームだよ！",
    u"敵の攻撃に当たるとアイスが減っちゃうよ！０になったらおしまい！",
    u"ダメージを受けずに５LEVEL進むとRankがあがるよ！敵がたくさん出るようになるよ！",
    u"プレイの結果はタイトルからRESULTで見れるよ！ランキングもあるの！",
    u"たまに宝箱が出るよ！くるくるして開けてね！",
    u"大きなジェムはボスをうまく倒すとゲットできるみたいだね♪",
    u"お店ではいいもの売ってるみたいだね。ジェムためよう～！",
    u"カスタムではパラメータとかが調整できるよ！そのうち違う変身も…？",
    u"何を買おうかな～。ぶっちゃけ速度アップとかいらない…？",
};

// Registered as a state reset, so a reset empties both load lists.
void ResetStageSelectScene() {
    g_StageSelectLoadList.Clear();
    g_StageSelectBackgroundList.Clear();
}
REGISTER_STATE_RESET(ResetStageSelectScene);

// Best level of the slot that CurrentSlotOrFirst picks.
int SlotBestLevel() {
    return g_SaveData.m_BestLevel[CurrentSlotOrFirst()];
}

// Draws a w×h piece of a group's sheet at the same size; the colour defaults to opaque white.
void Sprite(int group, float sx, float sy, float w, float h, float dx, float dy, uint16_t depth,
            uint32_t colour = kOpaqueWhite) {
    EnqueueSprite(group, stDrawRect{sx, sy, w, h}, stDrawRect{dx, dy, w, h}, depth, colour);
}

// Counter, position and alpha are reset before WipeSet, so a new wipe never starts from a half-run
// one's values.
void StartWipe(int mode) {
    g_WipeManager.counter = 0;
    g_WipeManager.x = 0.0f;
    g_WipeManager.y = 0.0f;
    g_WipeManager.alpha = 255;
    g_WipeManager.WipeSet(mode);
}

// Zeroes frames so StepStageStarting can count 60 frames of the blind wipe; while stageStarting is
// set, StepState sends WalkMap there and walking input is ignored.
void BeginStageStart() {
    stStageSelect& h = g_StageSelect;
    h.frames = 0;
    PlaySe(g_SeStagestart);
    StartWipe(cWipeManager::LeftBlind);
    h.stageStarting = 1;
}

// A slot's best level may be lower than the run's last choice (another slot, a deleted one):
// the choice and the pause menu's retry must not start above it.
void LowerStartLevelToBest() {
    // Example: start level 47 with best 30 gives (17 + 4) / 5 = 4 steps, so 27. The level keeps
    // its remainder modulo 5 and ends at or below the best. With best 0 and level 6 the result is
    // -4, which is lifted to 1. The 64-bit sums keep a start level near INT_MAX from overflowing.
    stStageSelect& h = g_StageSelect;
    const int64_t best = std::max<int64_t>(SlotBestLevel(), 0);
    int64_t level = h.startLevel;
    if (level > best) {
        const int64_t steps = (level - best + kLevelStep - 1) / kLevelStep;
        level -= steps * kLevelStep;
    }
    h.startLevel = static_cast<int>(std::max<int64_t>(level, 1));
}

// Each style unlocks once, because its flag is tested first. The notice is raised only when a flag
// newly changes, so re-entering the hub does not show it again.
void UnlockStickStyles() {
    const int slot = CurrentSlotOrFirst();
    int* flags = g_SaveData.m_Flags[slot];
    const int best = g_SaveData.m_BestLevel[slot];
    if (best >= kUnlockBestLevel1 && flags[eSaveFlag::StickStyle0 + 1] == 0) {
        flags[eSaveFlag::StickStyle0 + 1] = 1;
        g_StageSelect.unlockNotice = 1;
    }
    if (best >= kUnlockBestLevel2 && flags[eSaveFlag::StickStyle0 + 2] == 0) {
        flags[eSaveFlag::StickStyle0 + 2] = 1;
        g_StageSelect.unlockNotice = 1;
    }
}

// Only input slot 0 drives the hub.
bool Pressed(ButtonMask b) {
    return (g_InputState[0].pressed & b) != 0;
}

// The map position is copied back every walking frame, so EnterStageSelect can return the heroine
// to where she left the hub.
void StepWalking() {
    stStageSelect& h = g_StageSelect;
    g_CharacterManager.CollideMapObjects();
    g_Player.Move();
    g_Player.Update();
    g_Player.TouchWorldMapPanels();
    g_Player.PushHistory();
    h.mapX = g_Player.posX;
    h.mapY = g_Player.posY;
    // Entry and a menu close both reset frames, so DECIDE is ignored for the first two frames
    // after either.
    if (Pressed(Button::DECIDE) && h.frames > kDecideGuardFrames) {
        // A stage panel opens the level choice when the best level is 11 or more; otherwise the
        // stage starts with g_StageStatus.level as it stands.
        if (h.touchedStagePanel) {
            if (SlotBestLevel() > kLevelChoiceThreshold) {
                h.state = eStageSelectState::LevelSelect;
            } else {
                BeginStageStart();
            }
        }
        if (h.frames > kDecideGuardFrames) {
            if (h.touchedShopPanel) {
                h.state = eStageSelectState::Shop;
            } else if (h.touchedCustomPanel) {
                OpenCustomize();
            }
        }
    } else if (Pressed(Button::CANCEL)) {
        // CANCEL restarts frames so the menu's own DECIDE guard applies, then slides the menu in
        // from the left with the first entry chosen.
        h.menuSlide = kMenuSlideStart;
        h.menuOpen = 1;
        h.menuCursor = 0;
        h.frames = 0;
        PlaySe(g_SeMenucancel);
    }
}

// Two entries: cursor 0 saves and returns to the title; cursor 1, or CANCEL on either entry,
// closes the menu. UP and DOWN both toggle, so the cursor wraps.
void StepMenu() {
    stStageSelect& h = g_StageSelect;
    if (IsMenuUpOnly() || IsMenuDownOnly()) {
        h.menuCursor = h.menuCursor == 0 ? 1 : 0;
        PlaySe(g_SeTitlefocus);
    }
    if (Pressed(Button::DECIDE) && h.menuCursor == 0) {
        // Within the guard, DECIDE on the first entry does nothing at all; it does not even close
        // the menu.
        if (h.frames <= kDecideGuardFrames) return;
        // The save is written before the scene switch; LoadSystemResources queues the title images
        // again and ResetTitle puts the title back on its ring.
        WriteSaveData();
        g_SceneId = eSceneId::Title;
        LoadSystemResources();
        ResetTitle();
    } else if (Pressed(Button::DECIDE) || Pressed(Button::CANCEL)) {
        h.menuOpen = 0;
        h.frames = 0;
        PlaySe(g_SeMenucancel);
    }
}

void StepStageStarting() {
    stStageSelect& h = g_StageSelect;
    // frames counts from BeginStageStart, so this waits 60 update frames.
    if (h.frames < kStageStartFrames) return;
    // The hub's panels are cleared before the stage builds its own objects; tries and every
    // collected gem count start at zero.
    g_CharacterManager.mapObjects.clear();
    ResetEffects();
    g_SceneId = eSceneId::Stage;
    g_StageStatus.tries = 0;
    for (int& g : g_StageStatus.gemsCollected) g = 0;
    StartStage();
}

// h.frames is not reset on entering this state, so the repeat rhythm follows the hub counter.
// Example with best 23: level 16 rises to 21, then stops because 26 > 23.
void StepLevelSelect() {
    stStageSelect& h = g_StageSelect;
    const ButtonMask held = g_InputState[0].held;
    const bool repeatFrame = h.frames == 1 || h.frames % kLevelRepeatFrames == 0;
    if ((held & Button::UP) && static_cast<int64_t>(h.startLevel) + kLevelStep <= SlotBestLevel()) {
        if (repeatFrame) h.startLevel += kLevelStep;
    }
    // Lowering needs a level above 5 and never goes under 1, so level 6 becomes 1.
    if ((held & Button::DOWN) && h.startLevel > kLevelStep) {
        if (repeatFrame) h.startLevel = std::max(h.startLevel - kLevelStep, 1);
    }
    // DECIDE hands the chosen level to the stage and returns to WalkMap, where stageStarting now
    // sends each step to StepStageStarting.
    if (Pressed(Button::DECIDE)) {
        g_StageStatus.level = h.startLevel;
        BeginStageStart();
        h.state = eStageSelectState::WalkMap;
    } else if (Pressed(Button::CANCEL)) {
        h.state = eStageSelectState::WalkMap;
    }
}

// Within WalkMap a starting stage outranks the menu and the menu outranks walking, so only one of
// them takes input each frame.
void StepState() {
    stStageSelect& h = g_StageSelect;
    switch (h.state) {
        case eStageSelectState::WalkMap:
            if (h.stageStarting) {
                StepStageStarting();
            } else if (h.menuOpen) {
                StepMenu();
            } else {
                StepWalking();
            }
            break;
        case eStageSelectState::LevelSelect:
            StepLevelSelect();
            break;
        case eStageSelectState::Shop:
            UpdateShopState();
            break;
        case eStageSelectState::Customize:
            UpdateCustomize();
            break;
        default:
            break;
    }
}

// Background first, then panels, then the heroine; every state draws these.
void DrawBackgroundPanelsAndHeroine() {
    Sprite(kStageSelectBackgroundGroup, 0, 0, 1280, 720, 0, 0, kBackgroundDepth);
    DrawMapObjects(true);
    g_Player.Draw();
}

void DrawMenu() {
    stStageSelect& h = g_StageSelect;
    // Moves in by 50 each drawn frame and stops at 0.
    h.menuSlide = std::min(h.menuSlide + kMenuSlideStep, 0);
    const float x = static_cast<float>(h.menuSlide);
    Sprite(kSubmenuImageGroup, 0, 297, 1085, 257, x, 128, kHudDepth);
    Sprite(kSubmenuImageGroup, 1085, 555, 1087, 121, x, 128, kHudDepth);
    Sprite(kSubmenuImageGroup, 0, 799, 1087, 128, x, 243, kHudDepth);
    // The highlight bar's source row steps by 64 and its screen row by 72 for each cursor entry.
    Sprite(kSubmenuImageGroup, 1086, 255.0f + 64.0f * h.menuCursor, 574, 64, x + 231.0f,
           247.0f + 72.0f * h.menuCursor, kHudDepth);
}

// The level is printed as ASCII digits and widened char by char, which works because digits and
// '-' are ASCII.
void DrawLevelSelect() {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", g_StageSelect.startLevel);
    const std::u16string number(digits, digits + std::char_traits<char>::length(digits));
    Velmora::DrawFontText(0, u"スタートするレベルを選んでください", 480, 418, kHudDepth, kOpaqueWhite);
    // Skipped when no font sprite is loaded.
    if (!Velmora::g_FontSprites.empty() && Velmora::g_FontSprites[0])
        Velmora::g_FontSprites[0]->DrawStringWidth(number.c_str(), 480, 450, kHudDepth, kOpaqueWhite);
}
}  // namespace

// imagesRequested makes later calls do nothing. imagesLoaded is cleared so UpdateStageSelect's
// gate waits for this load and for the stage preload.
void LoadStageSelectImages() {
    stStageSelect& h = g_StageSelect;
    if (h.imagesRequested) return;
    h.imagesRequested = 1;
    h.imagesLoaded = 0;
    for (const stHubImage& image : kHubImages)
        LoadImageGroupAsync(g_StageSelectLoadList, image.file, GetImageGroup(image.group), kHubImageBlendId);
    LoadStageImages();
}

void PlaceWorldMapPanels() {
    struct stPanel {
        float x, y;
        int kind, variant;
    };
    // Four panels; their kind and variant numbers go straight to CreateMapObject.
    static constexpr stPanel kPanels[] = {{200.0f, 200.0f, 503, 0},
                                          {550.0f, 300.0f, 500, 1},
                                          {400.0f, 500.0f, 502, 0},
                                          {700.0f, 500.0f, 502, 1}};
    // Clearing first keeps repeated entries from stacking panels.
    g_CharacterManager.mapObjects.clear();
    for (const stPanel& p : kPanels) {
        cEnemyObjectBase* panel =
            g_CharacterManager.CreateMapObject(p.x, p.y, p.kind, p.variant, stCreateParams{});
        // The collision pass (which decides whether a panel shows) takes only aged objects,
        // and only the stage's ageing pass ages them: the hub never runs it.
        if (panel) panel->age = kObjectActAge;
    }
}

void LoadStageSelectBackground() {
    ImageGroup* group = GetImageGroup(kStageSelectBackgroundGroup);
    // Every entry reloads the same picture: a reference held across the release keeps it in
    // the handle cache, so coming back to the hub does not decode it again.
    const bool cached =
        group && !group->handles.empty() && Velmora::Resource::CachedHandleCount(group->handles[0]) > 0;
    // held is -1 when no extra reference was taken; otherwise the extra reference spans the
    // release and the new queueing and is dropped right after.
    const int32_t held =
        cached ? Velmora::Resource::LoadCachedHandle(LoadImageCallback, DeleteImageCallback, kBackgroundFile)
               : -1;
    // The gate waited for the previous load, so every item here has finished.
    g_StageSelectBackgroundList.Clear();
    ReleaseImageGroup(group);
    LoadImageGroupAsync(g_StageSelectBackgroundList, kBackgroundFile, group, kHubImageBlendId);
    if (held != -1) Velmora::Resource::ReleaseCachedHandle(held);
}

// Runs on each entry to the hub, before UpdateStageSelect.
void EnterStageSelect() {
    stStageSelect& h = g_StageSelect;
    h.frames = 0;
    h.menuOpen = 0;
    h.touchedShopPanel = 0;
    h.touchedCustomPanel = 0;
    h.touchedStagePanel = 0;
    h.touchedWorldPanel = 0;
    h.stageStarting = 0;
    h.menuSlide = kMenuSlideStart;

    // If the previous scene left on one of the white wipes, the hub opens from white; any other
    // mode opens with the plain None wipe.
    const int running = g_WipeManager.mode;
    const bool fromWhite = running == cWipeManager::LeftFeed_white || running == cWipeManager::Mode8 ||
                           running == cWipeManager::LeftBlind_White || running == cWipeManager::Mode12;
    StartWipe(fromWhite ? cWipeManager::NoneWhite : cWipeManager::None);

    h.state = eStageSelectState::WalkMap;
    // The hub always counts as world 1, stage 1.
    h.world = 1;
    h.stage = 1;
    PlaceWorldMapPanels();

    ResetPlayerForStage();
    g_StageStatus.checkpointReached = 0;
    // mapX and mapY keep the heroine's last walking position, so she reappears where she left.
    g_Player.SetPosition(FloatToInt(h.mapX), FloatToInt(h.mapY));

    g_Camera.scrollX = g_Camera.scrollY = 0.0f;
    g_Camera.checkpointScrollX = g_Camera.checkpointScrollY = 0.0f;
    g_Camera.shakeOffsetX = g_Camera.shakeOffsetY = 0.0f;

    PlayBgm(kHubMusic);
    g_StageBackgroundCode = 1;
    LoadStageSelectBackground();

    // The slot's highest world can raise the global record but never lowers it.
    UnlockStickStyles();
    const int slotWorld = g_SaveData.m_HighestWorld[CurrentSlotOrFirst()];
    if (slotWorld > g_GlobalSave.m_HighestWorld) g_GlobalSave.m_HighestWorld = slotWorld;
    LowerStartLevelToBest();
}

void UpdateStageSelect() {
    stStageSelect& h = g_StageSelect;
    // touchedStagePanel is cleared every frame, so a stage touch counts only if something sets it
    // again during this frame's step.
    ++h.frames;
    h.touchedStagePanel = 0;
    // The images flag is set once both lists finish, and it stays set; it also tells the stage
    // scene that its preload is done.
    if (!h.imagesLoaded && g_StageSelectLoadList.IsLoaded() && g_StagePreloadList.IsLoaded()) {
        h.imagesLoaded = 1;
        g_StageStatus.preloadDone = 1;
    }
    // The map picture is gated separately because LoadStageSelectBackground queues it again on
    // each entry.
    const bool loaded = h.imagesLoaded && g_StageSelectBackgroundList.IsLoaded();
    if (loaded) StepState();
    // Drawing runs even while the gate is closed, so the HUD panel still shows during loading.
    DrawStageSelect(loaded);
}

void DrawStageSelect(bool loaded) {
    stStageSelect& h = g_StageSelect;
    // If the scene frame cannot begin, the queued sprites are dropped and nothing is drawn.
    if (!BeginSceneDraw()) {
        DropSceneDraw();
        return;
    }
    bool stepsWipe = false;
    // In WalkMap only the HUD panel is drawn until the gate opens, and only then does the wipe
    // step; the other states draw without the gate.
    if (h.state == eStageSelectState::WalkMap) {
        if (loaded) {
            DrawBackgroundPanelsAndHeroine();
            if (h.unlockNotice) DrawUnlockNotice();
            DrawTips();
            if (h.menuOpen) DrawMenu();
            UpdateAndDrawEffects();
            stepsWipe = true;
        }
    } else {
        DrawBackgroundPanelsAndHeroine();
        if (h.state == eStageSelectState::LevelSelect) DrawLevelSelect();
        if (h.state == eStageSelectState::Customize) DrawEquipPanel();
        if (h.state == eStageSelectState::Shop) DrawShopState();
    }
    DrawHudPanel(true);
    EndSceneDraw(stepsWipe);
}

// tipFrames counts drawn frames; the band is drawn every frame, and the text only from frame 10
// on.
void DrawTips() {
    stStageSelect& h = g_StageSelect;
    ++h.tipFrames;
    Sprite(kHudImageGroup, 0, 751, 1200, 40, 0, 655, kTipBandDepth);
    if (h.tipFrames == kTipStartFrames) {
        // A random tip from 0 to 15 is chosen each time a scroll starts.
        h.tip = static_cast<int>((GenRand() / 2) % kTipCount);
        h.tipX = kTipStartX;
    }
    if (h.tipFrames < kTipStartFrames) return;
    --h.tipX;
    Velmora::DrawFontText(0, StageSelectTip(h.tip), h.tipX, 660, kTipTextDepth, kOpaqueWhite);
    // Restarting tipFrames at 0 leaves ten frames of empty band before the next tip.
    if (h.tipX < kTipEndX) {
        h.tipX = kTipStartX;
        h.tipFrames = 0;
    }
}

// Worked: alpha reaches 255 at frame 26 and holds until frame 300. It then falls by 10 from 255 to
// 5 after 25 frames, and to -5 on the next frame, which ends the notice.
void DrawUnlockNotice() {
    stStageSelect& h = g_StageSelect;
    if (h.noticeFrames < kNoticeFadeInFrames) {
        h.noticeAlpha = std::min(kNoticeFadeStep * h.noticeFrames, 255);
    } else if (h.noticeFrames >= kNoticeHoldFrames) {
        h.noticeAlpha -= kNoticeFadeStep;
    }
    // From -310 the slide goes -290, …, -10, 10 and stops at 10, because it only moves while x is
    // 5 or less.
    if (h.noticeX <= kNoticeSlideStop) h.noticeX += kNoticeSlideStep;
    // The fade steps by 10 from 255 and so passes 0 without landing on it: below 0 ends too.
    if (h.noticeAlpha <= 0 && h.noticeFrames >= kNoticeHoldFrames) {
        // Everything returns to rest, so the next unlock replays the notice from the start.
        h.unlockNotice = 0;
        h.noticeFrames = 0;
        h.noticeAlpha = 0;
        h.noticeX = kNoticeRestX;
        return;
    }
    Sprite(kWorldMapImageGroup, 0, 411, 300, 150, static_cast<float>(h.noticeX), 200, kHudDepth,
           WhiteWithAlpha(h.noticeAlpha));
    ++h.noticeFrames;
}

// Any index outside 0..15 gives an empty string.
const char16_t* StageSelectTip(int tip) {
    return tip >= 0 && tip < kTipCount ? kTips[tip] : u"";
}
