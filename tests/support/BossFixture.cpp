/*
 * Supports boss tests on a live stage. SetUp clears the file-scope records and installs a create
 * listener that copies every factory request into g_placed. It also swaps font 0 for a recorder
 * that keeps only HUD-depth text at the time and score spots, and watches the boss-break and
 * defeat-voice sounds. Tests place or add a boss, then drive it through RunFrames (which reapplies
 * the stick and shield settings before each stage frame) or StepBoss. Afterwards they read back
 * what it left: placed calls, bullets fired since the last snapshot, HUD draw commands and text,
 * talk scenarios and sound play counts. The records are globals shared by every test, so SetUp
 * must clear them before anything reads them.
 */
#include "support/BossFixture.h"

#include <algorithm>

#include "engine/draw/ImageGroup.h"
#include "engine/resources/FontSprite.h"
#include "engine/sound/SoundHandles.h"
#include "stage/Camera.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectKinds.h"
#include "stage/Player.h"
#include "stage/StageCallouts.h"
#include "stage/StageStatus.h"

namespace {
// Image group the TestBoss draws its 200 by 200 square from.
constexpr int kBossSheet = 33;

// The listener and the callouts are plain function pointers: what they record lives here.
std::vector<stCreateRequest> g_placed;
// Scenario ids handed to advStartScenario once RecordTalk has installed its callouts, in call
// order.
std::vector<uint32_t> g_talks;
// The length every talk gets, set by RecordTalk and copied into g_talkFramesLeft whenever a
// scenario starts.
int g_talkFrames = 0;
// Counted down by advUpdate; advIsFinished reports done at 0 or below, so a length of 0 finishes
// at the first check.
int g_talkFramesLeft = 0;
std::vector<std::u16string> g_hudTexts;  // font 0 at the boss HUD's two places

// The create listener: keeps each request it is handed, so Placed can filter by kind afterwards.
void RecordPlaced(const stCreateRequest& request) {
    g_placed.push_back(request);
}

// Stands in for font 0: it draws nothing and only records strings drawn at the HUD depth at (945,
// 30), the time, or (885, 7), the score.
class TextRecorder : public Velmora::CFontSprite2D {
public:
    void DrawString(const char16_t* text, int32_t x, int32_t y, int32_t depth, uint32_t) override {
        const bool time = x == 945 && y == 30, score = x == 885 && y == 7;
        if (depth == kHudDepth && (time || score)) g_hudTexts.push_back(text);
    }
};

// Every boss-defeat voice handle; SetUp watches each one and DefeatVoicePlays sums their plays, so
// a test counts whichever of them played.
SoundPlayer::ISoundPlayer** const kDefeatVoices[] = {
    &g_VoicePm_act_bossdefeat,  &g_VoicePm_act_bossdefeat2, &g_VoicePm_act_bossdefeat3,
    &g_VoicePm_act_bossdefeat4, &g_VoicePm_act_bossdefeat5, &g_VoiceMa_act_bossdefeat,
    &g_VoiceMa_act_bossdefeat2, &g_VoiceMa_act_bossdefeat3, &g_VoicePm_act_bossdefeat6};
}  // namespace

// Hit radius and half sizes of 100 match the drawn 200-pixel square; Entry is bound as the first
// action.
TestBoss::TestBoss() {
    radius = 100;
    halfWidth = 100;
    halfHeight = 100;
    stickHittable = true;
    Bind(&TestBoss::Entry);
}

// Loads two stocks and starts on the first: 600 HP worth 2,000,000, then 300 HP worth 1,000,000.
// inits counts the calls, so a test can see how often the stock set-up ran.
void TestBoss::Init() {
    ++inits;
    stockMaxHp[0] = 600.0f;
    stockMaxHp[1] = 300.0f;
    stockScore[0] = 2000000;
    stockScore[1] = 1000000;
    stockGems[0] = {10, 3, 1};
    stockGems[1] = {5, 2, 1};
    stockCount = 2;
    hp = maxHp = stockMaxHp[0];
    scoreValue = stockScore[0];
    g_StageStatus.noDamage = 1;
}

// Nothing is drawn once defeated. The square's corner is the previous position less the half size
// less the scroll, e.g. prevX 900 with scrollX 0 draws at x 800.
void TestBoss::Draw() {
    if (bossState == eBossState::Defeated) return;
    ++draws;
    const float sx = prevX - 100.0f - g_Camera.scrollX;
    const float sy = prevY - 100.0f - g_Camera.scrollY;
    EnqueueDrawCommand(GetImageGroup(kBossSheet), {0, 0, 200, 200}, {sx, sy, 200, 200}, 38000, 0, 0.5f, 0.5f,
                       0xFFFFFFFFu, 0);
    if (bossState == eBossState::Fighting) DrawHud();
}

// Runs the shared entry protocol with the configured rule; with hasAttack false an empty action is
// passed. The movement lambda slides the boss 2 pixels left and counts moves each time it is
// called.
void TestBoss::Entry() {
    EntryProtocol(
        entryRule, hasAttack ? ActionOf(&TestBoss::Attack) : Action{},
        [this] {
            x -= 2.0f;
            ++moves;
        },
        beforeLength);
}

// With the HP gone and more than one stock counted, OnStockDefeated runs and
// StartStock(stockIndex) reloads; the return skips AttackEnd for that frame. Otherwise AttackEnd
// runs with Dying as its follow-up action.
void TestBoss::Attack() {
    ++attackFrames;
    if (hp <= 0.0f && stockCount > 1) {
        OnStockDefeated();
        StartStock(stockIndex);
        return;
    }
    AttackEnd(ActionOf(&TestBoss::Dying));
}

// Passes 180 and the base class's FinishShared as the action that follows the dying protocol.
void TestBoss::Dying() {
    DyingProtocol(180, ActionOf(&cBossBase::FinishShared));
}

void BossFixture::SetUp() {
    StageObjectFixture::SetUp();
    // Stops when the base setup failed, so nothing is installed on a broken stage.
    if (HasFatalFailure()) return;
    g_placed.clear();
    g_talks.clear();
    g_hudTexts.clear();
    g_talkFrames = 0;
    g_talkFramesLeft = 0;
    SetCreateListener(&RecordPlaced);
    Velmora::InitFontTable();
    // Font 0 becomes the recorder, so every DrawString on it goes through the HUD filter into
    // g_hudTexts.
    Velmora::g_FontSprites[0] = std::make_unique<TextRecorder>();
    Watch(g_SeBossbrake);
    for (SoundPlayer::ISoundPlayer** voice : kDefeatVoices) Watch(*voice);
    // The result is dropped: this call only snapshots the current bullet timers, so the test's
    // first call reports just bullets fired after SetUp.
    BulletsFired();
}

// The listener is removed before the base teardown, so no later factory call reaches RecordPlaced.
void BossFixture::TearDown() {
    SetCreateListener(nullptr);
    StageObjectFixture::TearDown();
}

// Places through the character manager's factory as a stage file would, then looks in the slot the
// kind's info names.
cBossBase* BossFixture::PlaceBoss(int kind, float x, float y, int mode, float p1, float p2, float p3,
                                  float p4, float p5, float p6, float p7, float p8, float p9, float p10,
                                  float p11, float p12, float p13, float p14) {
    g_CharacterManager.CreateMapObject(x, y, kind, mode, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12,
                                       p13, p14);
    const bool second = ObjectKindInfo(kind).bossSlot == eBossSlot::Second;
    const std::unique_ptr<cBossBase>& slot = second ? g_SecondBoss : g_CurrentBoss;
    // Null when the slot is empty or holds a boss whose factory kind differs from the one placed.
    return slot && slot->factoryKind == kind ? slot.get() : nullptr;
}

// Advances only the current-slot boss, with Update then KnockBack; does nothing when no boss is
// present.
void BossFixture::StepBoss() {
    cBossBase* boss = Boss();
    if (!boss) return;
    boss->Update();
    boss->KnockBack();
}

void BossFixture::Steps(int n) {
    for (int i = 0; i < n; ++i) StepBoss();
}

// Counts gems in the manager's list that are active and whose mode equals size.
int BossFixture::GemsOf(int size) {
    int n = 0;
    for (const auto& g : g_CharacterManager.gems) n += g->active && g->mode == size ? 1 : 0;
    return n;
}

void BossFixture::ClearGems() {
    for (auto& g : g_CharacterManager.gems) g->active = false;
}

// Before each frame the shield resets the invincibility timer to 1000. With a stick mode set, the
// heroine is parked on the boss's previous position, and her special, weapon, laser drain and
// tension are forced, so the stage frame cannot drift them. Spin sets the special with a timer of
// 100. Blade sets the tension to 30; Spin and Plain set it to 0.5.
void BossFixture::RunFrames(int n, bool leavePlayAllowed) {
    for (int i = 0; i < n; ++i) {
        if (m_shielded) g_Player.invincibleTimer = 1000;
        if (m_stick != eStick::Off && m_stickBoss) {
            ParkHeroine(m_stickBoss->prevX, m_stickBoss->prevY);
            // The fixture's stick style 5 is a blade at a tension of 1.0 or more. Below 1.0 it
            // stays plain while the laser drain (which floors the tension at 1.0) waits.
            g_Player.specialActive = m_stick == eStick::Spin;
            g_Player.specialTimer = m_stick == eStick::Spin ? 100 : 0;
            g_Player.weaponMode = 0;
            g_Player.laserDrainCount = 0;
            g_StageStatus.tension = m_stick == eStick::Blade ? 30.0f : 0.5f;
        }
        StageObjectFixture::RunFrames(1, leavePlayAllowed);
    }
}

// Counts from 1, so a boss that fights after the first frame returns 1; -1 when limit frames pass
// without it.
int BossFixture::RunToFight(int limit) {
    for (int i = 1; i <= limit; ++i) {
        RunFrames(1);
        if (Boss() && Boss()->bossState == eBossState::Fighting) return i;
    }
    return -1;
}

cPlayerBullet& BossFixture::Shoot(float x, float y, float power, bool laser) {
    FireShot(x, y);
    // The ring steps past the record it fired (and past busy ones before it).
    const int size = static_cast<int>(g_CharacterManager.playerShots.size());
    // Steps back one with wrap-around, e.g. 32 records with the cursor at 0 gives index 31.
    const int index = (g_CharacterManager.shotRing.cursor + size - 1) % size;
    cPlayerBullet& shot = g_CharacterManager.playerShots[static_cast<size_t>(index)];
    shot.radius = 15;
    shot.power = power;
    shot.strong = laser ? 1 : 0;
    return shot;
}

// Only Off acts at once, clearing the special and parking her at the fixture's place; the other
// modes take effect in RunFrames before each frame.
void BossFixture::StickOn(const cBossBase* boss, eStick how) {
    m_stick = how;
    m_stickBoss = boss;
    if (how != eStick::Off) return;
    g_Player.specialActive = 0;
    g_Player.specialTimer = 0;
    ParkHeroine(kParkX, kParkY);
}

void BossFixture::ShieldHeroine() {
    m_shielded = true;
}

// A bullet counts as fired when it is active now and either was inactive at the last call (stored
// -1) or its timer went down, which is taken as the record being reused. E.g. stored 40 and now 3
// is reported; stored 3 and now 4 is not. New slots start at -1.
std::vector<BossFixture::stFired> BossFixture::BulletsFired() {
    std::vector<stFired> fired;
    const auto& bullets = g_CharacterManager.enemyBullets;
    m_bulletTimers.resize(bullets.size(), -1);
    for (size_t i = 0; i < bullets.size(); ++i) {
        const EnemyBullet& b = *bullets[i];
        const int before = m_bulletTimers[i];
        const int now = b.active ? b.timer : -1;
        if (now >= 0 && (before < 0 || now < before))
            fired.push_back({b.prevX, b.prevY, b.state, b.subKind, b.speed, b.angle});
        m_bulletTimers[i] = now;
    }
    return fired;
}

// Filters the listener's record by kind, keeping call order.
std::vector<BossFixture::PlacedCall> BossFixture::Placed(int kind) const {
    std::vector<PlacedCall> calls;
    for (const stCreateRequest& r : g_placed)
        if (r.kind == kind) calls.push_back(r);
    return calls;
}

// Keeps commands from the HUD group at the HUD depth whose source x is 721, 922 or 266, or is 267
// only at row 672.
std::vector<DrawCommand> BossFixture::HudDraws() const {
    std::vector<DrawCommand> hud;
    const ImageGroup* group = GetImageGroup(kHudImageGroup);
    for (const DrawCommand& c : g_DrawCommands) {
        if (c.group != group || c.depth != kHudDepth) continue;
        const float x = c.source.x;
        // The panel's column is shared with the score popups' cells: its row tells it apart.
        const bool panel = x == 267.0f && c.source.y == 672.0f;
        if (x == 721.0f || x == 922.0f || x == 266.0f || panel) hud.push_back(c);
    }
    return hud;
}

// Swaps the record out, so each call returns only text drawn since the previous one.
std::vector<std::u16string> BossFixture::HudText() {
    std::vector<std::u16string> texts;
    texts.swap(g_hudTexts);
    return texts;
}

// Each started scenario resets the countdown to frames. With frames 2, advIsFinished is false
// after one advUpdate and true after two.
void BossFixture::RecordTalk(int frames) {
    g_talkFrames = frames;
    g_StageCallouts.advStartScenario = [](uint32_t scenario) {
        g_talks.push_back(scenario);
        g_talkFramesLeft = g_talkFrames;
    };
    g_StageCallouts.advUpdate = [] { --g_talkFramesLeft; };
    g_StageCallouts.advIsFinished = [] { return g_talkFramesLeft <= 0; };
}

const std::vector<uint32_t>& BossFixture::Talks() const {
    return g_talks;
}

int BossFixture::BossbrakePlays() const {
    return Plays(g_SeBossbrake);
}
int BossFixture::ShotHitPlays() const {
    return Plays(g_SeEnemybullethit_s);
}
int BossFixture::ShieldHitPlays() const {
    return Plays(g_SeEnemybullethit_muteki);
}

// Sums the watched plays over all defeat voices.
int BossFixture::DefeatVoicePlays() const {
    int n = 0;
    for (SoundPlayer::ISoundPlayer** voice : kDefeatVoices) n += Plays(*voice);
    return n;
}
