#include "talk/BindingPrices.h"

#include <lua.hpp>
#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>

#include <algorithm>
#include <cstring>

#include "platform/Log.h"
#include "talk/ScriptHost.h"

namespace {

// What one call costs beyond any call into C, by the class it is bound on (luabind's name; an
// empty one for a global function) and its name: bench_talk_prices's figure (in the comment)
// rounded up. Values, getters and setters cost about what a call into C does; calls that build
// scene objects or effects what they were measured to cost. Work that grows with the arguments is
// charged by the call itself (BindingPrices.h).
struct stPriceRow {
    const char* owner;
    const char* name;
    uint32_t units;
};

constexpr stPriceRow kPrices[] = {
    {"", "CADVPoint", 150},    // 113
    {"", "CADVRect", 150},     // 118
    {"CADVPoint", "set", 50},  // 15
    {"CADVPoint", "Px", 120},  // 93 to 96, read or set
    {"CADVPoint", "Py", 120},
    {"CADVRect", "set", 50},  // 21
    {"CADVRect", "p", 250},   // 202 read (a new point), 103 set
    {"CADVRect", "Sx", 120},  // 94 to 97
    {"CADVRect", "Sy", 120},
    {"DrawEffect", "__init", 300},  // 204; a reserve's entries on top (GuardedClassCall)
    {"DrawEffect", "move", 100},    // 70 to 77, each form; the entries appended to on top
    {"DrawEffect", "movePersistent", 100},
    {"DrawEffect", "alpha", 100},
    {"DrawEffect", "alphaPersistent", 100},
    {"DrawEffect", "color", 100},
    {"DrawEffect", "colorPersistent", 100},
    {"DrawEffect", "rotate", 100},
    {"DrawEffect", "rotatePersistent", 100},
    {"DrawEffect", "loop", 200},  // 125 to 176; the group's entries on top
    {"DrawEffect", "loopPersistent", 200},
    {"IDrawObject", "ClearEffect", 50},     // 15
    {"IDrawObject", "SetDrawEffect", 100},  // 79; the entries given on top
    {"IDrawObject", "AddDrawEffect", 250},  // 207
    {"IDrawObject", "SetFinal", 50},        // 11 to 19, each
    {"IDrawObject", "SetDelete", 50},
    {"IDrawObject", "GetCount", 50},
    {"IDrawObject", "GetAlpha", 50},
    {"IDrawObject", "SetAlpha", 50},
    {"IDrawObject", "GetColor", 50},
    {"IDrawObject", "SetColor", 50},
    {"ImageDrawObject", "SetSrcRect", 200},             // 154
    {kLayerClassName, "message", 1200},                 // 900 and the text's bytes
    {kLayerClassName, "messageMulti", 2500},            // 1,856 with two speakers
    {kLayerClassName, "messageWithVoice", 28000},       // 17,947 to 26,526, its voice opened and decoded
    {kLayerClassName, "messageWithVoiceMulti", 28000},  // 19,031 to 24,827
    {kLayerClassName, "messageNoName", 1800},           // 1,350
    {kLayerClassName, "active", 1000},                  // 756 with a new face
    {kLayerClassName, "inactive", 1000},                // 317
    {kLayerClassName, "deleteChara", 150},              // 82
    {kLayerClassName, "deleteAllChara", 150},           // 109
    {kLayerClassName, "regChara", 500},                 // the setting's opens and bytes on top
    {kLayerClassName, "drawBG", 100},                   // 74
    {kLayerClassName, "wait", 100},                     // 78
    {kLayerClassName, "waitMust", 100},                 // 75
    {kLayerClassName, "stopFast", 50},                  // 11
    {kLayerClassName, "drawImage", 900},                // 701 cached; a new name's open on top
    {kLayerClassName, "setSelectMessage", 300},         // 203; the choices on top
    {kLayerClassName, "getSelectResult", 50},           // 13
    {kLayerClassName, "clearSelectMessage", 50},        // 13
    {kLayerClassName, "changeBGM", 50},             // 15; the game layer starts at most two pieces a frame
    {kLayerClassName, "playSE", 50},                // 12
    {kLayerClassName, "CreateImage", 450},          // 342 cached
    {kLayerClassName, "ReleaseImage", 50},          // 40
    {kLayerClassName, "createCache", 400},          // 298 cached
    {kLayerClassName, "getCharDrawObjByPos", 200},  // 161
    {kLayerClassName, "setMirror", 50},             // 17
    {kLayerClassName, "setAutoMode", 150},          // 96
    {"quillADV", "setMessagePos", 50},              // 16
    {"quillADV", "resetMessagePos", 50},            // 12
    {"quillADV", "setEndingMode", 600},             // 489
    {"quillADV", "setDefaultMode", 2500},           // 2,066
    {"cWipeManager", "WipeSet", 50},                // 14
    {"CharacterManager", "CreateEffect", 50},       // 28
};

const stPriceRow* FindPrice(const char* owner, const char* name) {
    for (const stPriceRow& row : kPrices)
        if (std::strcmp(row.owner, owner) == 0 && std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

// Prices the function at the top of the stack, and the getter and setter of a property (a C
// closure over both).
void PriceValue(lua_State* state, const char* owner, const char* name, int32_t skippingUnits) {
    if (!lua_iscfunction(state, -1)) return;
    const stPriceRow* row = FindPrice(owner, name);
    const uint32_t units = row ? row->units : kUnpricedBindingUnits;
    if (PriceScriptBinding(state, -1, units, skippingUnits)) {
        if (!row) LogError("talk: the bound function %s.%s has no price", owner, name);
        return;
    }
    for (int upvalue = 1; upvalue <= 2 && lua_getupvalue(state, -1, upvalue); ++upvalue) {
        if (PriceScriptBinding(state, -1, units) && !row)
            LogError("talk: the bound property %s.%s has no price", owner, name);
        lua_pop(state, 1);
    }
}

// The class that bound name for crep: crep itself, or the base it inherited the method from.
const char* MethodOwner(const luabind::detail::class_rep* crep, const char* name) {
    if (FindPrice(crep->name(), name)) return crep->name();
    for (const luabind::detail::class_rep* base : crep->bases())
        if (const char* owner = base ? MethodOwner(base, name) : nullptr) return owner;
    return nullptr;
}

// What the layer's method name costs while it skips: its price when it acts then (-1).
int32_t SkippingUnits(const char* owner, const char* name, const std::vector<stSkippedMethod>& skipped) {
    if (!owner || std::strcmp(owner, kLayerClassName) != 0) return -1;
    for (const stSkippedMethod& method : skipped)
        if (method.name == name) return int32_t(method.units);
    return -1;
}

// Prices every function in the table at the top of the stack (crep's methods).
void PriceTable(lua_State* state, const luabind::detail::class_rep* crep,
                const std::vector<stSkippedMethod>& skipped) {
    lua_pushnil(state);
    while (lua_next(state, -2)) {
        if (lua_type(state, -2) == LUA_TSTRING) {
            const char* name = lua_tostring(state, -2);
            const char* owner = MethodOwner(crep, name);
            PriceValue(state, owner ? owner : crep->name(), name, SkippingUnits(owner, name, skipped));
        }
        lua_pop(state, 1);
    }
}

}  // namespace

const uint32_t kUnpricedBindingUnits =
    std::max_element(std::begin(kPrices), std::end(kPrices),
                     [](auto& a, auto& b) { return a.units < b.units; }) -> units;

void PriceBoundFunctions(lua_State* state, const std::vector<stSkippedMethod>& skipped) {
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(state);
    if (!registry) return;
    for (const auto& entry : registry->get_classes()) {
        luabind::detail::class_rep* crep = entry.second;
        if (!crep || !crep->name()) continue;
        crep->get_table(state);
        if (lua_istable(state, -1)) PriceTable(state, crep, skipped);
        lua_pop(state, 1);
    }
    for (const stPriceRow& row : kPrices) {
        if (row.owner[0] != '\0') continue;
        lua_getglobal(state, row.name);
        PriceValue(state, "", row.name, -1);
        lua_pop(state, 1);
    }
}
