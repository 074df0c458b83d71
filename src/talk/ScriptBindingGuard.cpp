// luabind's metamethods trust what they are given, and a script can give them anything:
// - an operator on a bound object assumes a bound object on its left: with one only on the
//   right and no operator defined (1 - p, "x" .. p, 1 < p) the library asserts, or without its
//   asserts reads through a null pointer;
// - a class's constructor, __init, takes its first argument unchecked as the object to build
//   into: called by a script on a table it reads through a null pointer, on a live object it
//   replaces that object without freeing it, on the class it builds into the class record;
// - a key named __finalize set on an object or a class becomes a finaliser that the collector
//   runs with every hook off, out of the budget's reach, and whose errors escape the close;
// - a value set on a class lands in the tables every instance reads its methods from.
// Every bound object shares one instance metatable, and every bound class one class metatable:
// once luabind is opened, both are wrapped here, before any class or script exists. What a
// script reaches through them is an allow-list: the names the game binds (methods, properties
// and enumeration values) and what the script stored on an object itself. luabind's own names
// (they start with two underscores) are refused, classes cannot be changed, and an object can be
// given no field of that kind. The class call (DrawEffect(), DrawEffect(n)) fetches __init in C,
// past these guards, and so do the engine's own uses of the classes.
#include <lua.hpp>
#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/object_rep.hpp>
#include <luabind/detail/operator_id.hpp>

#include <cstdlib>
#include <cstring>

#include "talk/BindingPrices.h"
#include "talk/DrawEffect.h"
#include "talk/ScriptHost.h"
#include "talk/ScriptMemory.h"
#include "talk/ScriptState.h"

namespace {

constexpr const char* kFinalizeKey = "__finalize";
char g_finalizeNameKey;

bool IsNamed(const char* name, const char* expected) {
    return std::strcmp(name, expected) == 0;
}

// Upvalue 2 of a guarded operator: its metamethod name.
const char* OperatorName(lua_State* state) {
    return lua_tostring(state, lua_upvalueindex(2));
}

// Whether luabind can answer: a bound operand defines the operator, or the left operand is a
// bound object and luabind has an answer of its own (== compares the objects, tostring names one).
bool OperatorCanRun(lua_State* state, const char* name) {
    const int operands = lua_gettop(state) < 2 ? lua_gettop(state) : 2;
    for (int index = 1; index <= operands; ++index) {
        if (!luabind::detail::get_instance(state, index)) continue;
        lua_pushvalue(state, lua_upvalueindex(2));
        lua_gettable(state, index);
        const bool defined = !lua_isnil(state, -1);
        lua_pop(state, 1);
        if (defined) return true;
    }
    return operands >= 1 && luabind::detail::get_instance(state, 1) &&
           (IsNamed(name, "__eq") || IsNamed(name, "__tostring"));
}

// "a bound CADVPoint" for a bound object, "a number value" for anything else.
void PushOperandName(lua_State* state, int index) {
    if (luabind::detail::object_rep* object = luabind::detail::get_instance(state, index)) {
        const char* name = object->crep() ? object->crep()->name() : nullptr;
        lua_pushfstring(state, "a bound %s", name ? name : "object");
    } else {
        lua_pushfstring(state, "a %s value", luaL_typename(state, index));
    }
}

[[noreturn]] void RaiseOperatorError(lua_State* state, const char* name) {
    lua_settop(state, 2);
    PushOperandName(state, 1);
    PushOperandName(state, 2);
    const char* left = lua_tostring(state, 3);
    const char* right = lua_tostring(state, 4);
    if (IsNamed(name, "__unm") || IsNamed(name, "__len"))
        luaL_error(state, "attempt to %s (%s) %s", IsNamed(name, "__unm") ? "negate" : "get the length of",
                   name, left);
    if (IsNamed(name, "__concat"))
        luaL_error(state, "attempt to concatenate (%s) %s and %s", name, left, right);
    if (IsNamed(name, "__lt") || IsNamed(name, "__le") || IsNamed(name, "__eq"))
        luaL_error(state, "attempt to compare (%s) %s with %s", name, left, right);
    if (IsNamed(name, "__call")) luaL_error(state, "attempt to call (%s) %s", name, left);
    if (IsNamed(name, "__tostring")) luaL_error(state, "no %s for %s", name, left);
    luaL_error(state, "attempt to perform arithmetic (%s) on %s and %s", name, left, right);
    std::abort();
}

// Upvalue 1: luabind's operator dispatch; upvalue 2: the metamethod name.
int GuardedOperator(lua_State* state) {
    const char* name = OperatorName(state);
    if (!OperatorCanRun(state, name)) RaiseOperatorError(state, name);
    return CallOriginal(state);
}

// luabind's own names all start with two underscores; none of the names the game binds does.
bool IsLuabindName(lua_State* state, int key) {
    if (lua_type(state, key) != LUA_TSTRING) return false;
    const char* name = lua_tostring(state, key);
    return name[0] == '_' && name[1] == '_';
}

bool IsOperatorName(const char* name) {
    for (int op = 0; op < luabind::detail::number_of_operators; ++op)
        if (IsNamed(name, luabind::detail::get_operator_name(op))) return true;
    return false;
}

const char* ClassName(lua_State* state) {
    auto* crep = static_cast<luabind::detail::class_rep*>(lua_touserdata(state, 1));
    return crep && crep->name() ? crep->name() : "class";
}

const char* InstanceClassName(lua_State* state) {
    luabind::detail::object_rep* object = luabind::detail::get_instance(state, 1);
    return object && object->crep() && object->crep()->name() ? object->crep()->name() : "object";
}

// Upvalue 1: luabind's __index of classes (enumeration values; its own constructor table).
int GuardedClassIndex(lua_State* state) {
    if (IsLuabindName(state, 2))
        return luaL_error(state, "'%s' of the bound class %s cannot be reached", lua_tostring(state, 2),
                          ClassName(state));
    return CallOriginal(state);
}

// Every write to a class would land in the tables its instances read their methods from.
int GuardedClassNewindex(lua_State* state) {
    const char* key = lua_type(state, 2) == LUA_TSTRING ? lua_tostring(state, 2) : luaL_typename(state, 2);
    return luaL_error(state, "the bound class %s cannot be changed (a value set for '%s')", ClassName(state),
                      key);
}

// Upvalue 1: luabind's class call, which builds an object. What the constructor keeps outside
// the heap is the calling script's to pay for (DrawEffect(n) reserves room for n entries, the one
// count a bound constructor takes), and so is the work of making that room.
int GuardedClassCall(lua_State* state) {
    ScriptStateData* data = StateData(state);
    if (data->closing)
        return luaL_error(state, "the talk is closing: a finaliser cannot make a %s", ClassName(state));
    if (lua_type(state, 2) == LUA_TNUMBER) {
        // Compared so that a NaN counts as nothing.
        const lua_Number asked = lua_tonumber(state, 2);
        const uint64_t count =
            asked > 0 ? (asked < kMaxEffectReserve ? uint64_t(asked) : kMaxEffectReserve) : 0;
        ChargeScript(state, count * kReservedEntryUnits, ClassName(state));
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    int status;
    {
        ScriptEffectPayer payer(data->account.get());
        status = lua_pcall(state, lua_gettop(state) - 1, LUA_MULTRET, 0);
    }
    if (status != LUA_OK) return lua_error(state);
    return lua_gettop(state);
}

// Upvalue 1: luabind's __index of objects (the object's own table, then its class's methods).
// luabind's finaliser of every bound object looks __finalize up here; it can never be set, so it
// answers nil without a lookup (which could allocate while a state at its cap closes). The
// operator names stay luabind's to look up: its operator dispatch reads them here.
int GuardedInstanceIndex(lua_State* state) {
    if (IsLuabindName(state, 2)) {
        const char* name = lua_tostring(state, 2);
        if (IsNamed(name, kFinalizeKey)) {
            lua_pushnil(state);
            return 1;
        }
        if (!IsOperatorName(name))
            return luaL_error(state, "'%s' of a bound %s cannot be reached", name, InstanceClassName(state));
    }
    return CallOriginal(state);
}

// Upvalue 1: luabind's __newindex of objects.
int GuardedInstanceNewindex(lua_State* state) {
    if (IsLuabindName(state, 2))
        return luaL_error(state, "a bound %s cannot be given a field named '%s'", InstanceClassName(state),
                          lua_tostring(state, 2));
    return CallOriginal(state);
}

// Replaces field name of the table on top by fn, with the old value as upvalue 1 and, when
// withName, the name as upvalue 2.
void WrapField(lua_State* state, const char* name, lua_CFunction fn, bool withName) {
    lua_getfield(state, -1, name);
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        return;
    }
    if (withName) {
        lua_pushstring(state, name);
        lua_pushcclosure(state, fn, 2);
    } else {
        lua_pushcclosure(state, fn, 1);
    }
    lua_setfield(state, -2, name);
}

}  // namespace

void GuardBindingMetatables(lua_State* state) {
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(state);
    if (!registry) return;

    lua_rawgeti(state, LUA_REGISTRYINDEX, registry->cpp_instance());
    if (lua_istable(state, -1)) {
        for (int op = 0; op < luabind::detail::number_of_operators; ++op)
            WrapField(state, luabind::detail::get_operator_name(op), GuardedOperator, true);
        WrapField(state, "__index", GuardedInstanceIndex, false);
        WrapField(state, "__newindex", GuardedInstanceNewindex, false);
    }
    lua_pop(state, 1);

    // A class's metamethods take the class itself as their first argument, unchecked: the
    // script must not reach them to call them on anything else.
    lua_rawgeti(state, LUA_REGISTRYINDEX, registry->cpp_class());
    if (lua_istable(state, -1)) {
        WrapField(state, "__index", GuardedClassIndex, false);
        lua_pushcfunction(state, GuardedClassNewindex);
        lua_setfield(state, -2, "__newindex");
        WrapField(state, "__call", GuardedClassCall, false);
        lua_pushboolean(state, 1);
        lua_setfield(state, -2, "__metatable");
    }
    lua_pop(state, 1);

    // luabind's finaliser of every bound object pushes this name to look it up: kept alive, the
    // string is never made again, so the lookup cannot fail when a state at its cap closes.
    lua_pushstring(state, kFinalizeKey);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &g_finalizeNameKey);
}
