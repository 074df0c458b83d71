// The replay's frame hash, its input scripts, golden files and fixture stages.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <type_traits>

#include "datagen/writers/Bytes.h"
#include "datagen/writers/Png.h"
#include "datagen/writers/StageSource.h"
#include "datagen/writers/StageWriter.h"
#include "engine/core/SaveData.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Random.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/PlayerShotTrail.h"
#include "stage/StageDraw.h"
#include "stage/StageMusic.h"
#include "stage/StageStatus.h"
#include "support/Replay.h"

namespace replay {
namespace {

// FNV-1a over values, never over whole records (their padding bytes are not state).
class Hasher {
public:
    // The value's bytes go in their in-memory order, each folded by FNV-1a (xor the byte, then
    // multiply by the 64-bit FNV prime). The static_assert refuses records and pointers, so
    // padding bytes and addresses never reach the hash. Equal values therefore hash equally only
    // where numbers have the same byte layout.
    template <typename T>
    void Add(const T& value) {
        static_assert(std::is_arithmetic_v<T>, "hash fields one by one");
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) {
            m_hash ^= b;
            m_hash *= 1099511628211ull;
        }
    }
    // Arrays such as the generator's words go element by element through the scalar Add, so each
    // element still passes the static_assert.
    template <typename T, size_t N>
    void Add(const T (&values)[N]) {
        for (const T& v : values) Add(v);
    }
    // The fold calls Add on each argument left to right, so argument order is part of the hash:
    // reordering or inserting a field in any list here changes every golden line.
    template <typename... T>
    void All(const T&... values) {
        (Add(values), ...);
    }
    uint64_t Value() const { return m_hash; }

private:
    // Starts from the 64-bit FNV offset basis, so a Hasher given nothing returns that basis.
    uint64_t m_hash = 14695981039346656037ull;
};

void AddStageStatus(Hasher& h) {
    const stStageStatus& s = g_StageStatus;
    h.All(s.state, s.rank, s.maxRank, s.levelsSinceRankUp, s.level, s.waveAnchorX, s.waveAnchorY,
          s.wavePattern, s.spawnBudget, s.playFrames, s.sharePosted, s.specialWave, s.specialWaveChance,
          s.waveAngle, s.waveSweepAngle, s.directorCounter, s.levelFrames, s.waveSpawnX, s.waveSpawnY,
          s.waveColumnX, s.waveRoll, s.hudWidth, s.popupValue, s.popupMultiplier, s.popupAge, s.popupHeight,
          s.popupCursor, s.popupStartHeight, s.gemFlash);
    const stPauseMenu& p = s.pauseMenu;
    h.All(p.cursor, p.frames, p.subMode, p.confirmRow, p.slideX, p.alpha, p.confirmSlideX, p.confirmAlpha);
    h.All(s.resultFrames, s.clearMusicFrames, s.outOfLivesFrames, s.outOfLivesStep, s.gameOverAlpha,
          s.forcedGameOver, s.forcedGameOverFrames, s.damageCount, s.gemsCollected, s.clearStep, s.tries,
          s.hitStop, s.rankTitle, s.bestScore, s.clearBonus, s.noDamage, s.tension, s.tensionScale,
          s.returnToTitle, s.stateFrames, s.checkpointReached, s.resultFade, s.tensionMaxArmed, s.preloadDone,
          s.eventVoiceFlag, s.specialAttackCount, s.talkBannerShown, s.talkBannerTextAlpha, s.talkBannerAlpha,
          s.talkBannerSpeakerRow);
    h.All(g_Score.target, g_Score.displayed);
    h.Add(g_SeCooldown);
}

void AddPlayer(Hasher& h) {
    const cPlayer& p = g_Player;
    h.All(p.posX, p.posY, p.settledX, p.settledY, p.checkpointX, p.checkpointY, p.historyX, p.historyY,
          p.stickPointX, p.stickPointY, p.stickAlpha, p.stickReach, p.hp, p.hpIconKind, p.velX, p.velY,
          p.stickAngle, p.stickTurnDelta, p.weaponMode, p.frameCount, p.animFrame, p.pose, p.chargeCount,
          p.springTimer, p.specialTimer, p.hurt, p.invincibleTimer, p.specialActive, p.crushed, p.hitBoxTop,
          p.hitBoxLeft, p.hitBoxRight, p.hitBoxBottom, p.onFloor, p.laserDrainCount);
    // Only the lives of the slot in use (or the first) count; other slots' lives never move the
    // hash.
    h.All(g_SaveData.m_Lives[CurrentSlotOrFirst()], g_LaserWobbleAngle);
    // Every trail is hashed, active or not, since the trail records carry no active flag to skip
    // on.
    for (const stShotTrail& t : g_ShotTrails) h.All(t.counter, t.threshold);
}

void AddCameraAndBackground(Hasher& h) {
    const cCamera& c = g_Camera;
    h.All(c.scrollX, c.scrollY, c.checkpointScrollX, c.checkpointScrollY, c.shakeOffsetX, c.shakeOffsetY,
          c.scrollLock, c.shakeAmplitude, c.shakeFrames, c.shakeAngle, c.scrollMode, c.mapWidth, c.mapHeight);
    const stScrollRoute& r = g_ScrollRoute;
    h.All(r.speed, r.angle, r.routeNumber, r.pointIndex, r.checkpoint.speed, r.checkpoint.angle,
          r.checkpoint.routeNumber, r.checkpoint.pointIndex);
    const stStageBackground& b = g_StageBackground;
    h.All(b.frameCounter, b.overlayAlpha, b.pulseRising, b.offsetX, b.offsetY, g_GaugeScroll,
          g_StageBackgroundCode, g_BgmKind);
}

void AddObject(Hasher& h, const cEnemyObjectBase& o) {
    h.All(o.factoryKind, o.kind, o.serial, o.active, o.finished, o.age, o.mode, o.x, o.y, o.hp, o.angle,
          o.heading, o.speed, o.vy, o.knockX, o.knockY, o.timer, o.state, o.defeatFrames,
          o.invulnerableFrames);
}

void AddObjectsAndRings(Hasher& h) {
    const CharacterManager& m = g_CharacterManager;
    // The count goes in before the objects, so a run with one object more or fewer differs even if
    // the values that follow happen to line up.
    h.All(static_cast<uint64_t>(m.mapObjects.size()), m.serialCounter, m.spareCounter);
    for (const auto& o : m.mapObjects) AddObject(h, *o);
    // Only the ring cursors are hashed here; the rings' contents enter below, through the active
    // entries alone.
    for (const stRingCursor* c : {&m.ringA, &m.ringB, &m.bulletRing, &m.shotRing, &m.jemRing})
        h.Add(c->cursor);
    for (const auto* ring : {&m.effectsA, &m.effectsB}) {
        for (const cEffectObject& e : *ring) {
            // Inactive effect slots keep stale values; skipping them keeps leftovers of a finished
            // effect out of the hash.
            if (!e.active) continue;
            h.All(e.kind, e.frame, e.frame2, e.angle, e.alpha, e.speed, e.x, e.y);
        }
    }
    for (const auto& b : m.enemyBullets) {
        if (b->active) AddObject(h, *b);
    }
    for (const cPlayerBullet& s : m.playerShots) {
        if (s.active) h.All(s.type, s.moveCount, s.x, s.y, s.power, s.speed, s.angle, s.level, s.alpha);
    }
    for (const auto& g : m.gems) {
        if (g->active) AddObject(h, *g);
    }
    // Each slot adds a presence flag first, so an empty slot adds only false and cannot be
    // confused with a boss's own fields.
    for (const auto* boss : {&g_CurrentBoss, &g_SecondBoss}) {
        h.Add(static_cast<bool>(*boss));
        if (*boss) {
            AddObject(h, **boss);
            const cBossBase& b = **boss;
            // All kBossStockCount rows go in, not just the running stock, so a change to a later
            // stock's table shows before that stock starts.
            for (int i = 0; i < kBossStockCount; ++i) {
                h.All(b.stockMaxHp[i], b.stockGems[i].small, b.stockGems[i].medium, b.stockGems[i].large,
                      b.stockTime[i], b.stockScore[i]);
            }
            h.All(b.stockTimer, b.scoreValue, b.stockCount, b.actionWork1, b.actionWork2, b.actionWork3,
                  b.stockIndex, b.actionWork4, b.invincible, b.damageFactor, b.bossState);
        }
    }
}

// A group's slot in the table; a group of its own (the talk's images) by its first image
// handle, since its address differs from run to run.
int GroupKey(const ImageGroup* group) {
    // A null group keys as -1.
    if (!group) return -1;
    const ImageGroup* first = g_ImageSlots.data();
    // std::less gives a total order even for pointers outside g_ImageSlots, where a raw < would
    // not be specified.
    const std::less<const ImageGroup*> before;
    // Inside the table the key is the slot index, from 0 up.
    if (!before(group, first) && before(group, first + g_ImageSlots.size()))
        return static_cast<int>(group - first);
    // Outside it, a group with no handles keys as -2, else -3 minus its first handle: handle 0
    // gives -3, handle 5 gives -8.
    return group->handles.empty() ? -2 : -3 - group->handles.front();
}

void AddDrawQueue(Hasher& h) {
    // The command count goes first for the same reason as the object count.
    h.Add(static_cast<uint64_t>(g_DrawCommands.size()));
    for (const DrawCommand& c : g_DrawCommands) {
        // The group pointer is replaced by its key; its address differs from run to run.
        const int group = GroupKey(c.group);
        h.All(group, c.source.x, c.source.y, c.source.w, c.source.h, c.destination.x, c.destination.y,
              c.destination.w, c.destination.h, c.depth, c.colour, c.angle, c.pivotX, c.pivotY, c.flip,
              c.translucent);
    }
}

struct NamedButton {
    const char* name;
    ButtonMask bit;
};
// Parsing compares each word with every entry, so the table's order does not matter.
constexpr NamedButton kButtonNames[] = {
    {"UP", Button::UP},         {"DOWN", Button::DOWN},     {"LEFT", Button::LEFT},
    {"RIGHT", Button::RIGHT},   {"DECIDE", Button::DECIDE}, {"CANCEL", Button::CANCEL},
    {"TURN_R", Button::TURN_R}, {"MENU", Button::MENU},     {"CHANGE", Button::CHANGE},
    {"TURN_L", Button::TURN_L},
};

bool ReadWholeFile(const std::string& path, std::string& out) {
    // Read in binary, so a golden written with CRLF keeps its '\r' and then differs from the run's
    // lines.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

}  // namespace

// Called after UpdateStageScene; the order of the parts below is part of the hash, as with All.
uint64_t HashReplayFrame() {
    Hasher h;
    AddStageStatus(h);
    AddPlayer(h);
    AddCameraAndBackground(h);
    // Both the MT19937 index and its whole state array go in, so two runs at the same index with
    // different words still differ.
    h.Add(g_MtState.index);
    h.Add(g_MtState.words);
    h.Add(g_GameRandState);
    AddObjectsAndRings(h);
    AddDrawQueue(h);
    return h.Value();
}

// Appends to frames without clearing it; frames already present count toward
// kMaxReplayInputFrames. For example, "LEFT DECIDE" gives LEFT|DECIDE, and a repeated name just
// sets its bit again.
bool ParseReplayInput(const std::string& text, std::vector<ButtonMask>& frames, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Every line is counted, comment lines too, so "line N" in an error is the file's own line
        // number.
        ++number;
        // Drops the '\r' of a CRLF script so the last name on a line still matches.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only a '#' in the very first column marks a comment; after leading spaces it is read as
        // a button name and refused.
        if (!line.empty() && line[0] == '#') continue;
        std::istringstream words(line);
        std::string word;
        ButtonMask held = 0;
        while (words >> word) {
            if (word == "-") continue;
            bool known = false;
            for (const NamedButton& b : kButtonNames) {
                if (word == b.name) {
                    held |= b.bit;
                    known = true;
                }
            }
            if (!known) {
                if (error) *error = "line " + std::to_string(number) + ": unknown button " + word;
                return false;
            }
        }
        // The limit is checked after the line parsed, so the error names the first line past the
        // limit; comment lines never count toward it.
        if (frames.size() >= kMaxReplayInputFrames) {
            if (error)
                *error = "line " + std::to_string(number) + ": more than " +
                         std::to_string(kMaxReplayInputFrames) + " frames";
            return false;
        }
        frames.push_back(held);
    }
    return true;
}

std::string CompareWithGolden(const std::string& path, const std::vector<std::string>& lines) {
    // A rewritten golden fails the run, as an image golden does: nothing was compared.
    if (std::getenv("UPDATE_GOLDEN")) {
        // Truncates, then writes each line ending in '\n', the form the comparison below reads
        // back.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines) out << line << '\n';
        // The stream is tested after all the writes, so a failure at any line reports "cannot
        // write".
        return out ? "golden rewritten: " + path + " (unset UPDATE_GOLDEN to compare)"
                   : "cannot write " + path;
    }
    std::string text;
    if (!ReadWholeFile(path, text))
        return "no golden file " + path + " (run with UPDATE_GOLDEN=1 to write it)";
    std::istringstream golden(text);
    std::string expected;
    size_t i = 0;
    // Golden lines are compared in order; getline yields nothing after a final '\n', so a file
    // written above round-trips exactly.
    for (; std::getline(golden, expected); ++i) {
        // The golden has a line past the run's last one.
        if (i >= lines.size())
            return "the run has " + std::to_string(lines.size()) + " frames, the golden more";
        if (expected != lines[i])
            return "first difference:\n  golden: " + expected + "\n  run:    " + lines[i];
    }
    // The golden ran out before the run's lines did.
    if (i != lines.size())
        return "the run has " + std::to_string(lines.size()) + " frames, the golden " + std::to_string(i);
    return "";
}

bool WriteReplayStage(const std::string& dataDir, int world, int stage, const std::string& source,
                      std::string* error) {
    CStageModel model;
    // A source that does not parse writes nothing; the parser fills error.
    if (!datagen::ParseStageSource(source, model, error)) return false;
    const std::filesystem::path folder = std::filesystem::path(dataDir) / "stage";
    std::error_code ec;
    // Any error here is ignored: a folder that cannot be made shows up as the write failure below.
    std::filesystem::create_directories(folder, ec);
    // The file is named W_S.dsm: world 2, stage 3 gives "2_3.dsm".
    const std::string name = std::to_string(world) + "_" + std::to_string(stage) + ".dsm";
    if (!datagen::WriteFileBytes((folder / name).string(), datagen::WriteStageFile(model))) {
        if (error) *error = "cannot write " + (folder / name).string();
        return false;
    }
    return true;
}

bool WriteFramePng(const std::string& path) {
    datagen::stRgbaImage frame;
    // Fills the width, height and RGBA bytes from the headless back buffer; nothing is written
    // when that read fails.
    if (!DxHeadlessReadPixels(kDxBackBuffer, &frame.width, &frame.height, frame.pixels)) return false;
    // The back buffer's alpha is what blending left behind; the screen shows it opaque.
    for (size_t i = 3; i < frame.pixels.size(); i += 4) frame.pixels[i] = 255;
    // Returns the PNG writer's result, so a file that cannot be written gives false.
    return datagen::WritePng(path, frame);
}

}  // namespace replay
