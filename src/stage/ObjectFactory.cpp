/*
 * Turns stage-file placements into live objects. Classes are registered per kind into two maker
 * tables, and CreateMapObject looks the kind up in the kind table, builds the object through its
 * maker and copies the fourteen placement parameters. The result either goes into a boss slot or
 * is appended to mapObjects. An optional listener sees every request before anything else happens,
 * including requests that end up making nothing. ResetKindRegistry is hooked into the state reset
 * and empties both tables and the listener, so kinds must be registered again after a reset before
 * they can make anything.
 */
#include <array>
#include <cstdint>

#include "engine/math/Convert.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "stage/BossBase.h"
#include "stage/CharacterManager.h"
#include "stage/EventVoices.h"
#include "stage/ObjectKinds.h"
#include "stage/StageStatus.h"

namespace {

// Indexed directly by kind; a null entry means no class is registered. Only kinds that
// ObjectKindInfo lists can get a maker, so every index used here stays below kMapObjectKindNum.
std::array<ObjectMaker, kMapObjectKindNum> g_objectMakers{};
std::array<BossMaker, kMapObjectKindNum> g_bossMakers{};
CreateListener g_createListener = nullptr;

// Fills with nullptr rather than erasing, so the tables keep their full size and every kind index
// stays valid after a reset.
void ResetKindRegistry() {
    g_objectMakers.fill(nullptr);
    g_bossMakers.fill(nullptr);
    g_createListener = nullptr;
}
REGISTER_STATE_RESET(ResetKindRegistry);

// Kinds that CreateMapObject treats specially: information signs load event voices, one-ups get a
// fixed hit setup, and scroll points skip the appear effects.
constexpr int kInformationKind = 19;
constexpr int kOneUpKind = 15;
constexpr int kScrollPointKind = 225;

// The parameters every object takes, bosses included.
void CopyParameters(cEnemyObjectBase& o, int mode, float p1, float p2, float p3, float p4, float p5, float p6,
                    float p7, float p8, float p9, float p10, float p11, float p12, float p13, float p14) {
    o.mode = mode;
    o.speed = p1;
    o.heading = p2;
    o.direction = p3;
    // The placement order does not match the field numbering: p4..p6 go to param4..param6, but
    // p7..p9 go to param1..param3. param0 is not touched here.
    o.param4 = FloatToInt(p4);
    o.param5 = FloatToInt(p5);
    o.param6 = FloatToInt(p6);
    o.param1 = FloatToInt(p7);
    o.param2 = FloatToInt(p8);
    o.param3 = FloatToInt(p9);
    // These pass through FloatToInt and back to float, so they only ever hold whole values even
    // though they are floats.
    o.fparam0 = static_cast<float>(FloatToInt(p10));
    o.fparam1 = static_cast<float>(FloatToInt(p11));
    o.fparam2 = static_cast<float>(FloatToInt(p12));
    o.fparam3 = static_cast<float>(FloatToInt(p13));
    o.fparam4 = static_cast<float>(FloatToInt(p14));
    // Set last, after every field has been filled in.
    o.active = true;
}

}  // namespace

void SetCreateListener(CreateListener listener) {
    g_createListener = listener;
}

// Refuses, logs and returns false for a kind that is unlisted, a kind that has a boss slot, a null
// maker, or a kind that already has a maker. Because ObjectKindInfo bounds-checks the kind, an
// out-of-range kind is refused as unlisted before the array is ever indexed.
bool RegisterObjectKind(int kind, ObjectMaker maker) {
    const stObjectKindInfo& info = ObjectKindInfo(kind);
    if (!info.listed || info.bossSlot != eBossSlot::None) {
        LogError("object kind %d cannot take an object class", kind);
        return false;
    }
    if (!maker) {
        LogError("object kind %d: no class given", kind);
        return false;
    }
    // A second class for a kind would silently replace the first one.
    if (g_objectMakers[kind]) {
        LogError("object kind %d already has a class; the second registration is refused", kind);
        return false;
    }
    g_objectMakers[kind] = maker;
    return true;
}

// Mirrors the object overload but accepts only kinds that have a boss slot. Since the slot decides
// which overload can succeed, no kind can end up in both tables.
bool RegisterObjectKind(int kind, BossMaker maker) {
    const stObjectKindInfo& info = ObjectKindInfo(kind);
    if (!info.listed || info.bossSlot == eBossSlot::None) {
        LogError("object kind %d cannot take a boss class", kind);
        return false;
    }
    if (!maker) {
        LogError("object kind %d: no class given", kind);
        return false;
    }
    // A second class for a kind would silently replace the first one.
    if (g_bossMakers[kind]) {
        LogError("object kind %d already has a class; the second registration is refused", kind);
        return false;
    }
    g_bossMakers[kind] = maker;
    return true;
}

// Lists the kinds in ascending order that have a maker in either table.
std::vector<int> RegisteredObjectKinds() {
    std::vector<int> kinds;
    for (int kind = 0; kind < kMapObjectKindNum; ++kind) {
        if (g_objectMakers[kind] || g_bossMakers[kind]) kinds.push_back(kind);
    }
    return kinds;
}

// Returns nullptr for an unlisted kind, a missing maker, or a maker that returns null. Otherwise
// the object is owned by a boss slot or by mapObjects, and the returned pointer refers to it.
cEnemyObjectBase* CharacterManager::CreateMapObject(float x, float y, int kind, int mode, float p1, float p2,
                                                    float p3, float p4, float p5, float p6, float p7,
                                                    float p8, float p9, float p10, float p11, float p12,
                                                    float p13, float p14) {
    // Runs before any check, so the listener also hears about unlisted and unregistered kinds.
    if (g_createListener) {
        const stCreateRequest request{
            kind, mode, x, y, {p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14}};
        g_createListener(request);
    }
    // The appear effects come before the look-up, so an unknown kind still shows them.
    if (kind != kScrollPointKind) {
        CreateEffect(x, y, 85, 40.0f, 0.0f, 4.0f, 60.0f, 0.0f);
        CreateEffect(x, y, 35, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    const stObjectKindInfo& info = ObjectKindInfo(kind);
    // An unlisted kind stops here, after the listener and the effects have already run;
    // out-of-range kinds take this exit too.
    if (!info.listed) return nullptr;

    // Whole-valued copies of the position, used only for bosses. Ordinary objects are placed
    // further down with the 64-bit shift.
    const float px = static_cast<float>(FloatToInt(x));
    const float py = static_cast<float>(FloatToInt(y));

    if (info.bossSlot != eBossSlot::None) {
        BossMaker maker = g_bossMakers[kind];
        if (!maker) return nullptr;
        std::unique_ptr<cBossBase> boss(maker());
        if (!boss) return nullptr;
        cBossBase* made = boss.get();
        made->SetPosition(px, py);
        // These three values are set by the boss class and restored after the copy, so placement
        // data never overrides them for a boss.
        const int32_t keptParam0 = made->param0;
        const bool keptAlways = made->alwaysActive;
        const bool keptFollows = made->followsScroll;
        CopyParameters(*made, mode, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14);
        made->param0 = keptParam0;
        made->alwaysActive = keptAlways;
        made->followsScroll = keptFollows;
        // Classes that serve several boss kinds (the crystal bosses) tell them apart by it.
        made->factoryKind = kind;
        // Slot Second goes to g_SecondBoss and every other slot to g_CurrentBoss. Ownership moves
        // into the slot, while `made` still points at the boss.
        ReplaceBoss(info.bossSlot == eBossSlot::Second ? g_SecondBoss : g_CurrentBoss, std::move(boss));
        return made;
    }

    // The cost is paid before construction: a kind whose class is missing still spends it.
    g_StageStatus.spawnBudget -= info.cost;
    ObjectMaker maker = g_objectMakers[kind];
    if (!maker) return nullptr;
    std::unique_ptr<cEnemyObjectBase> object(maker());
    if (!object) return nullptr;
    cEnemyObjectBase& o = *object;
    // Fixes the one-up's hit setup: radius 30, not solid, and not hittable by the stick.
    // CopyParameters does not touch these fields.
    if (kind == kOneUpKind) {
        o.radius = 30;
        o.kind = kOneUpKind;
        o.solid = false;
        o.stickHittable = false;
    }
    // Loads the event voices for this sign's variant while the object is being built.
    if (kind == kInformationKind) LoadEventVoices(mode);

    // The serial is the counter before it is incremented. The counter only advances after a
    // successful append, so failed creations use up no serial.
    o.serial = serialCounter;
    o.factoryKind = kind;
    CopyParameters(o, mode, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14);
    // param0 mirrors param1, that is, placement parameter p7.
    o.param0 = o.param1;
    // p13 and p12 also act as flags once turned into whole numbers: for example, p13 = 1.0 makes
    // the object always active, while the same value is still stored in fparam3.
    o.alwaysActive = FloatToInt(p13) >= 1;
    o.followsScroll = FloatToInt(p12) >= 1;
    // The object starts one frame short of kObjectActAge.
    if (info.startAged) o.age = kObjectActAge - 1;

    // Shifted in 64 bits: a saturated coordinate plus a half size stays defined.
    int64_t ix = FloatToInt(x);
    int64_t iy = FloatToInt(y);
    // HalfSize turns a chip corner into the object's centre: for example, x = 100 with halfWidth
    // 16 places it at 116. Down30 only moves it down.
    if (info.shift == eKindShift::HalfSize) {
        ix += o.halfWidth;
        iy += o.halfHeight;
    } else if (info.shift == eKindShift::Down30) {
        iy += 30;
    }
    o.SetPosition(static_cast<float>(ix), static_cast<float>(iy));

    // `o` refers to the heap object, not to the unique_ptr, so it stays valid after the move into
    // mapObjects.
    mapObjects.push_back(std::move(object));
    ++serialCounter;
    return &o;
}
