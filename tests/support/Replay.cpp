/*
 * Drives a headless stage replay. Start resets all state and brings up the headless library, input
 * and data folder. It registers the game's classes or simple doubles, installs a boss-stock
 * callout and starts the chosen stage. Step presses the logical buttons given as a mask, runs one
 * stage update and returns a summary with a frame hash. Stock ends are collected in a file-scope
 * list stamped with the frame being stepped; BossEvents and FinalStateJson report them together
 * with stocks still running. End undoes Start and is called by Start itself and the destructor, so
 * a run can be restarted.
 */
#include "support/Replay.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "engine/core/GameState.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/draw/Screen.h"
#include "engine/files/OpenFile.h"
#include "engine/math/Random.h"
#include "engine/resources/FontSprite.h"
#include "menus/StageSelectScene.h"
#include "menus/TitleServices.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "platform/DxInput.h"
#include "platform/StateReset.h"
#include "platform/headless/InputHeadless.h"
#include "stage/BossBase.h"
#include "shell/StageCalloutsInstall.h"
#include "shell/StartUp.h"
#include "stage/Camera.h"
#include "stage/CameraRoute.h"
#include "stage/CharacterManager.h"
#include "stage/ObjectKinds.h"
#include "stage/StageMusic.h"
#include "stage/Player.h"
#include "stage/StageScene.h"
#include "stage/StageCallouts.h"
#include "stage/StageStatus.h"

namespace replay {
namespace {

// Key codes the harness binds to the logical buttons (any distinct codes do: only the
// headless keyboard presses them).
constexpr int kButtonKeys[kLogicalButtons] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19,
                                              0x1A, 0x1B, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25};

// The image groups the stage scene draws from, with the sizes of the demo data's pictures, so
// a rasterised replay samples images as large as the real ones.
struct BlankGroup {
    int group;
    int width, height;
    int blendId;
};
// FillBlankGroups gives groups of the same size one shared blank image, e.g. all the 256 by 256
// entries.
constexpr BlankGroup kBlankGroups[] = {
    {10, 256, 256, 1},   {11, 4096, 4096, 1}, {13, 4096, 4096, 1}, {18, 256, 256, 2},   {20, 1024, 1024, 1},
    {21, 512, 1024, 1},  {27, 512, 512, 1},   {28, 256, 64, 1},    {30, 1280, 720, 1},  {33, 1877, 1450, 1},
    {34, 1536, 1024, 1}, {36, 1600, 256, 1},  {37, 256, 256, 1},   {40, 1854, 1666, 1}, {41, 256, 64, 1},
    {42, 1024, 512, 1},  {52, 256, 256, 1},   {53, 256, 256, 1},   {55, 2048, 1024, 2}, {56, 2048, 1024, 2},
    {58, 256, 256, 1},   {60, 256, 256, 1},   {65, 256, 256, 1},   {69, 1966, 723, 1},  {47, 1024, 576, 1},
    {67, 1513, 1435, 1}, {38, 1024, 928, 1},  {39, 640, 640, 1},
};

// Route markers carry data only, as the game's own markers do.
class ReplayMarker : public cEnemyObjectBase {
public:
    // Huge HP, no stick or damage hits, no object collision and not solid.
    ReplayMarker() {
        kind = kScrollPointKind;
        radius = 20;
        hp = 999999.0f;
        maxHp = 999999.0f;
        noObjectCollision = true;
        spareFlag0 = true;
        solid = false;
        stickHittable = false;
        damageable = false;
    }
};

// Every other kind: three hit points, turns toward the heroine and walks, with the base class's
// own defeat, knock-back and drawing, so a replay exercises contacts, shots, defeats, popups
// and hit-stop without any subsystem-3 class.
class ReplayWalker : public cEnemyObjectBase {
public:
    ReplayWalker() {
        hp = 3.0f;
        maxHp = 3.0f;
        damageable = true;
        stickHittable = true;
        speed = 1.5f;
        radius = 24;
        halfWidth = 24;
        halfHeight = 24;
        score = 500;
    }
    // Tick runs the base behaviour; the walker turns only while it still has HP, so a defeated one
    // stops facing the heroine.
    void Update() override {
        Tick();
        if (hp > 0.0f) TurnToPlayer(300);
    }
    // A 48 by 48 cut from group 34, centred on the position in screen space, at depth 40000.
    void Draw() override {
        EnqueueSprite(34, stDrawRect{0, 0, 48, 48},
                      stDrawRect{x - g_Camera.scrollX - 24, y - g_Camera.scrollY - 24, 48, 48}, 40000,
                      0xFFFFFFFFu);
    }
};

cEnemyObjectBase* MakeMarker() {
    return new ReplayMarker();
}
cEnemyObjectBase* MakeWalker() {
    return new ReplayWalker();
}

// Covers every listed kind below 508 that is not a boss: the scroll point kind and kind 226 get
// markers, the rest walkers. Boss kinds are not registered here.
void RegisterDoubles() {
    for (int kind = 0; kind < 508; ++kind) {
        const stObjectKindInfo& info = ObjectKindInfo(kind);
        if (!info.listed || info.bossSlot != eBossSlot::None) continue;
        const bool marker = kind == kScrollPointKind || kind == 226;
        RegisterObjectKind(kind, marker ? &MakeMarker : &MakeWalker);
    }
}

// Blank images replace whatever the stage loaded, one image per size.
void FillBlankGroups() {
    g_StagePreloadList.Clear();
    g_StageBackgroundList.Clear();
    // Maps a size to its render image, so each size is created once; 0 in the map means not yet
    // created.
    std::map<std::pair<int, int>, int> made;
    for (const BlankGroup& b : kBlankGroups) {
        int& handle = made[{b.width, b.height}];
        if (handle == 0) handle = DxCreateRenderImage(b.width, b.height, 1);
        ImageGroup& group = g_ImageSlots[b.group];
        group = ImageGroup{};
        group.handles = {handle};
        group.blendId = b.blendId;
        // The groups share handles, so none is marked as owning its image.
        group.ownsImages = 0;
    }
}

// The stock ends the game reports during the run, stamped with the frame being stepped.
std::vector<ReplayBossEvent> g_bossEvents;
// The frame Step is computing, one ahead of m_frame during the update, so callouts stamp events
// with the number Step will return.
int g_steppingFrame = 0;

// Finished and any value not listed give "finished".
const char* BossEndName(eBossStockEnd how) {
    switch (how) {
        case eBossStockEnd::Defeated:
            return "defeated";
        case eBossStockEnd::TimeUp:
            return "timeUp";
        case eBossStockEnd::FlewAway:
            return "flewAway";
        case eBossStockEnd::Finished:
            break;
    }
    return "finished";
}

ReplayBossEvent MakeBossEvent(int frame, const stBossStockEnd& end) {
    ReplayBossEvent e;
    e.frame = frame;
    e.kind = end.kind;
    e.variant = end.variant;
    e.slot = end.slot;
    e.how = BossEndName(end.how);
    e.stock = end.stock;
    e.row = end.row;
    e.paid = end.paid;
    return e;
}

// Called by the stage during Step's update, so the stamp is the frame being made.
void RecordBossStockEnd(const stBossStockEnd& end) {
    g_bossEvents.push_back(MakeBossEvent(g_steppingFrame, end));
}

// Bit i holds button i's key down and every other button is released, so each step sets the whole
// keyboard state. E.g. mask 0b101 presses 0x10 and 0x12.
void HoldButtons(ButtonMask held) {
    for (int i = 0; i < kLogicalButtons; ++i) {
        if (held & (1u << i)) {
            HeadlessInputPressKey(kButtonKeys[i]);
        } else {
            HeadlessInputReleaseKey(kButtonKeys[i]);
        }
    }
}

}  // namespace

ReplayRun::~ReplayRun() {
    End();
}

// Each failure (library, data folder, class registration, stage start or load) fills error when
// given and leaves the run ended.
bool ReplayRun::Start(const ReplaySetup& setup, std::string* error) {
    End();
    ResetAllState();
    DxSelectBackend(eDxBackend::Headless);
    g_LogicalWidth = 1280;
    g_LogicalHeight = 720;
    g_ScreenConfig.windowWidth = setup.windowWidth;
    g_ScreenConfig.windowHeight = setup.windowHeight;
    UpdateScreenScale();
    DxSetScreenMode(setup.windowWidth, setup.windowHeight, 32, 60);
    if (DxInitLibrary() != 0) {
        if (error) *error = "the headless library did not start: " + DxInitFailureReason();
        return false;
    }
    m_running = true;
    m_frame = 0;
    // Pictures need rasterising too, so either flag turns it on.
    DxHeadlessSetRasterize(setup.rasterize || setup.pictures);
    DxHeadlessSetRecording(false);
    // Loading is made synchronous, so the stage's data is in place when StartStage returns and the
    // map-width check can see it.
    DxSetAsyncLoading(0);
    const std::string dir = std::filesystem::absolute(setup.dataDir).string();
    if (DxSetCurrentDir(DxPathFromUtf8(dir).c_str()) != 0) {
        if (error) *error = "no data folder " + dir;
        End();
        return false;
    }
    MountFileSystem();

    DxSetInputBackend(eDxInputBackend::Headless);
    InitInput();
    // Player 0 uses the keyboard with no pad, and each logical button maps to the harness's key,
    // so HoldButtons drives it.
    g_PlayerPad[0] = kNoPad;
    g_KeyboardEnabled[0] = true;
    for (int i = 0; i < kLogicalButtons; ++i) g_KeyboardMap[0][i] = kButtonKeys[i];

    g_ImageGroupCount = kImageGroupSlotCount;
    ResizeImageGroupTable();
    // Only picture runs load the real images and fonts; the others get blank groups once the stage
    // has started.
    if (setup.pictures) {
        Velmora::InitFontTable();
        LoadSharedImagesAndFonts();
        LoadSystemImages();
        LoadStageSelectImages();
    }
    if (setup.kinds == eReplayKinds::Game) {
        if (!RegisterGameClasses()) {
            if (error) *error = "the game's object kinds did not all register (see the log)";
            End();
            return false;
        }
    } else {
        RegisterDoubles();
    }
    if (setup.gameTalk) InstallTalkCallouts();
    g_bossEvents.clear();
    g_steppingFrame = 0;
    // Events are cleared and the callout installed before the stage starts, so every stock end of
    // this run is caught.
    g_StageCallouts.bossStockEnded = &RecordBossStockEnd;
    CreateEffectRings();
    CreateEnemyBulletRing();
    CreatePlayerBulletRing();
    CreateJemRing();

    // Seeded before StartStage, so the stage's set-up already draws from the seeded sequence.
    InitGenRand(setup.seed);
    g_SceneId = eSceneId::Stage;
    g_CurrentSlot = 0;
    g_StageSelect.world = setup.world;
    g_StageSelect.stage = setup.stage;
    g_StageSelect.startLevel = setup.level;
    g_StageStatus.level = setup.level;
    g_StageStatus.tries = 0;
    StartStage();
    if (g_StageStatus.stageRefused == kStageWithoutRouteStart) {
        if (error)
            *error = "stage " + std::to_string(setup.world) + "_" + std::to_string(setup.stage) +
                     " has no point 0 on its scroll route";
        End();
        return false;
    }
    // A map width of 0 or less is taken as a stage that did not load.
    if (g_Camera.mapWidth <= 0) {
        if (error)
            *error = "stage " + std::to_string(setup.world) + "_" + std::to_string(setup.stage) +
                     " did not load from " + dir;
        End();
        return false;
    }
    // Runs after StartStage, so the blanks overwrite whatever the stage loaded into these groups.
    if (!setup.pictures) FillBlankGroups();
    g_StageStatus.preloadDone = 1;
    return true;
}

// Once the stage has handed over to another scene, input is still applied but the stage is not
// updated; the frame still counts up and reports the state left behind.
ReplayFrame ReplayRun::Step(ButtonMask held) {
    HoldButtons(held);
    g_steppingFrame = m_frame + 1;
    UpdateInput();
    // The stage may hand over to another scene (the title); the replay records what is left.
    if (g_SceneId == eSceneId::Stage) UpdateStageScene();
    ReplayFrame f;
    f.frame = ++m_frame;
    f.hash = HashReplayFrame();
    f.state = g_StageStatus.state;
    f.level = g_StageStatus.level;
    f.score = g_Score.target;
    f.x = g_Player.posX;
    f.y = g_Player.posY;
    // Counts map objects not yet finished.
    for (const auto& o : g_CharacterManager.mapObjects) f.objects += o->finished ? 0 : 1;
    f.mtIndex = g_MtState.index;
    return f;
}

// Adds one event per slot whose stock is still running (slot 0 current, 1 second), stamped with
// the last frame, so a run that ends mid-fight still reports its open stock.
std::vector<ReplayBossEvent> ReplayRun::BossEvents() const {
    std::vector<ReplayBossEvent> events = g_bossEvents;
    int slot = 0;
    for (const auto* boss : {&g_CurrentBoss, &g_SecondBoss}) {
        const cBossBase* b = boss->get();
        if (b && b->stockRunning) {
            stBossStockEnd end;
            end.kind = b->factoryKind;
            end.variant = b->mode;
            end.slot = slot;
            end.stock = b->stocksEnded;
            end.row = b->stockRow;
            events.push_back(MakeBossEvent(m_frame, end));
        }
        ++slot;
    }
    return events;
}

// Objects are counted per factory kind in ascending kind order; both boss slots are listed, with
// null for an empty one. Positions and HP are printed with two decimals, so smaller float
// differences do not change the text. The event list includes still-running stocks through
// BossEvents.
std::string ReplayRun::FinalStateJson() const {
    std::map<int, int> byKind;
    for (const auto& o : g_CharacterManager.mapObjects) {
        if (!o->finished) ++byKind[o->factoryKind];
    }
    std::ostringstream out;
    char position[64];
    std::snprintf(position, sizeof position, "[%.2f, %.2f]", static_cast<double>(g_Player.posX),
                  static_cast<double>(g_Player.posY));
    out << "{\"state\": " << g_StageStatus.state << ", \"level\": " << g_StageStatus.level
        << ", \"rank\": " << g_StageStatus.rank << ", \"targetScore\": " << g_Score.target
        << ", \"displayedScore\": " << g_Score.displayed
        << ", \"lives\": " << g_SaveData.m_Lives[CurrentSlotOrFirst()] << ", \"hp\": " << g_Player.hp
        << ", \"position\": " << position << ", \"objects\": {";
    bool first = true;
    for (const auto& [kind, count] : byKind) {
        out << (first ? "" : ", ") << "\"" << kind << "\": " << count;
        first = false;
    }
    out << "}, \"bosses\": [";
    first = true;
    for (const auto* slot : {&g_CurrentBoss, &g_SecondBoss}) {
        out << (first ? "" : ", ");
        first = false;
        const cBossBase* b = slot->get();
        if (!b) {
            out << "null";
            continue;
        }
        char hp[32];
        std::snprintf(hp, sizeof hp, "%.2f", static_cast<double>(b->hp));
        out << "{\"kind\": " << b->factoryKind << ", \"variant\": " << b->mode
            << ", \"bossState\": " << b->bossState << ", \"hp\": " << hp
            << ", \"stockTimer\": " << b->stockTimer << ", \"scoreValue\": " << b->scoreValue << "}";
    }
    out << "], \"mtIndex\": " << g_MtState.index << ", \"bossEvents\": [";
    first = true;
    for (const ReplayBossEvent& e : BossEvents()) {
        out << (first ? "" : ", ") << "{\"frame\": " << e.frame << ", \"kind\": " << e.kind
            << ", \"variant\": " << e.variant << ", \"slot\": " << e.slot << ", \"how\": \"" << e.how
            << "\", \"stock\": " << e.stock << ", \"row\": " << e.row << ", \"paid\": " << e.paid << "}";
        first = false;
    }
    out << "]}";
    return out.str();
}

// Does nothing unless Start got past the library; clears the events, unmounts the data, resets
// state and shuts the library down.
void ReplayRun::End() {
    if (!m_running) return;
    g_bossEvents.clear();
    m_running = false;
    UnmountFileSystem();
    ResetAllState();
    DxShutdownLibrary();
}

// One line per frame: frame, 16-digit hex hash, state, level, score, position to one decimal, live
// objects and random index; text past the 160-byte buffer is cut off.
std::string FormatReplayLine(const ReplayFrame& f) {
    char line[160];
    std::snprintf(line, sizeof line, "%d %016llx %d %d %u %.1f,%.1f %d %d", f.frame,
                  static_cast<unsigned long long>(f.hash), f.state, f.level, f.score,
                  static_cast<double>(f.x), static_cast<double>(f.y), f.objects, f.mtIndex);
    return line;
}

}  // namespace replay
