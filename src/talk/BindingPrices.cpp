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
// empty one for a global function) and its name. Values, getters and setters cost about what a
// call into C does; calls that build scene objects or effects what they were measured to cost.
// What grows with the arguments is charged by the call itself (BindingPrices.h).
struct stPriceRow {
    const char* owner;
    const char* name;
    uint32_t units;
};

constexpr uint32_t kValue = 200;
constexpr uint32_t kEffectEntry = 300;
constexpr uint32_t kSceneObject = 1500;
constexpr uint32_t kCharaPlacement = 4000;
constexpr uint32_t kMessage = 4000;

constexpr stPriceRow kPrices[] = {
    {"", "CADVPoint", kValue},
    {"", "CADVRect", kValue},
    {"CADVPoint", "set", kValue},
    {"CADVPoint", "Px", kValue},
    {"CADVPoint", "Py", kValue},
    {"CADVRect", "set", kValue},
    {"CADVRect", "p", kValue},
    {"CADVRect", "Sx", kValue},
    {"CADVRect", "Sy", kValue},
    {"DrawEffect", "__init", kEffectEntry},
    {"DrawEffect", "move", kEffectEntry},
    {"DrawEffect", "movePersistent", kEffectEntry},
    {"DrawEffect", "alpha", kEffectEntry},
    {"DrawEffect", "alphaPersistent", kEffectEntry},
    {"DrawEffect", "color", kEffectEntry},
    {"DrawEffect", "colorPersistent", kEffectEntry},
    {"DrawEffect", "loop", kEffectEntry},
    {"DrawEffect", "loopPersistent", kEffectEntry},
    {"DrawEffect", "rotate", kEffectEntry},
    {"DrawEffect", "rotatePersistent", kEffectEntry},
    {"IDrawObject", "ClearEffect", kValue},
    {"IDrawObject", "SetDrawEffect", kEffectEntry},
    {"IDrawObject", "AddDrawEffect", kEffectEntry},
    {"IDrawObject", "SetFinal", kValue},
    {"IDrawObject", "SetDelete", kValue},
    {"IDrawObject", "GetCount", kValue},
    {"IDrawObject", "GetAlpha", kValue},
    {"IDrawObject", "SetAlpha", kValue},
    {"IDrawObject", "GetColor", kValue},
    {"IDrawObject", "SetColor", kValue},
    {"ImageDrawObject", "SetSrcRect", kValue},
    {"ADV", "message", kMessage},
    {"ADV", "messageMulti", kMessage},
    {"ADV", "messageWithVoice", kMessage},
    {"ADV", "messageWithVoiceMulti", kMessage},
    {"ADV", "messageNoName", kMessage},
    {"ADV", "active", kCharaPlacement},
    {"ADV", "inactive", kCharaPlacement},
    {"ADV", "deleteChara", kCharaPlacement},
    {"ADV", "deleteAllChara", kCharaPlacement},
    {"ADV", "regChara", kCharaPlacement},
    {"ADV", "drawBG", kSceneObject},
    {"ADV", "wait", kValue},
    {"ADV", "waitMust", kValue},
    {"ADV", "stopFast", kValue},
    {"ADV", "drawImage", kSceneObject},
    {"ADV", "setSelectMessage", kSceneObject},
    {"ADV", "getSelectResult", kValue},
    {"ADV", "clearSelectMessage", kValue},
    {"ADV", "changeBGM", kValue},
    {"ADV", "playSE", kValue},
    {"ADV", "CreateImage", kSceneObject},
    {"ADV", "ReleaseImage", kValue},
    {"ADV", "createCache", kSceneObject},
    {"ADV", "getCharDrawObjByPos", kSceneObject},
    {"ADV", "setMirror", kValue},
    {"ADV", "setAutoMode", kValue},
    {"quillADV", "setMessagePos", kValue},
    {"quillADV", "resetMessagePos", kValue},
    {"quillADV", "setEndingMode", kSceneObject},
    {"quillADV", "setDefaultMode", kSceneObject},
    {"cWipeManager", "WipeSet", kValue},
    {"CharacterManager", "CreateEffect", kSceneObject},
};

constexpr uint32_t kDearest = std::max_element(std::begin(kPrices), std::end(kPrices),
                                               [](auto& a, auto& b) { return a.units < b.units; }) -> units;

const stPriceRow* FindPrice(const char* owner, const char* name) {
    for (const stPriceRow& row : kPrices)
        if (std::strcmp(row.owner, owner) == 0 && std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

// Prices the function at the top of the stack, and the getter and setter of a property (a C
// closure over both).
void PriceValue(lua_State* state, const char* owner, const char* name, bool nothingWhileSkipping) {
    if (!lua_iscfunction(state, -1)) return;
    const stPriceRow* row = FindPrice(owner, name);
    const uint32_t units = row ? row->units : kDearest;
    if (PriceScriptBinding(state, -1, units, nothingWhileSkipping)) {
        if (!row) LogError("talk: the bound function %s.%s has no price", owner, name);
        return;
    }
    for (int upvalue = 1; upvalue <= 2 && lua_getupvalue(state, -1, upvalue); ++upvalue) {
        if (PriceScriptBinding(state, -1, units, false) && !row)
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

// Prices every function in the table at the top of the stack (crep's methods).
void PriceTable(lua_State* state, const luabind::detail::class_rep* crep,
                const std::vector<std::string>& nothingWhileSkipping) {
    lua_pushnil(state);
    while (lua_next(state, -2)) {
        if (lua_type(state, -2) == LUA_TSTRING) {
            const char* name = lua_tostring(state, -2);
            const char* owner = MethodOwner(crep, name);
            const bool skipped = owner && std::strcmp(owner, "ADV") == 0 &&
                                 std::find(nothingWhileSkipping.begin(), nothingWhileSkipping.end(), name) !=
                                     nothingWhileSkipping.end();
            PriceValue(state, owner ? owner : crep->name(), name, skipped);
        }
        lua_pop(state, 1);
    }
}

}  // namespace

void PriceBoundFunctions(lua_State* state, const std::vector<std::string>& nothingWhileSkipping) {
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(state);
    if (!registry) return;
    for (const auto& entry : registry->get_classes()) {
        luabind::detail::class_rep* crep = entry.second;
        if (!crep || !crep->name()) continue;
        crep->get_table(state);
        if (lua_istable(state, -1)) PriceTable(state, crep, nothingWhileSkipping);
        lua_pop(state, 1);
    }
    for (const stPriceRow& row : kPrices) {
        if (row.owner[0] != '\0') continue;
        lua_getglobal(state, row.name);
        PriceValue(state, "", row.name, false);
        lua_pop(state, 1);
    }
}
