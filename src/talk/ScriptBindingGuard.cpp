// luabind's metamethods trust what they are given, and a script can give them anything:
// - an operator on a bound object assumes a bound object on its left: with one only on the
//   right and no operator defined (1 - p, "x" .. p, 1 < p) the library asserts, or without its
//   asserts reads through a null pointer;
// - a key named __finalize set on an object or a class becomes a finaliser that the collector
//   runs with every hook off, out of the budget's reach, and whose errors escape the close.
// Every bound object shares one instance metatable, and every bound class one class metatable:
// once luabind is opened, both are wrapped here, before any class or script exists.
#include <lua.hpp>
#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/object_rep.hpp>
#include <luabind/detail/operator_id.hpp>

#include <cstdlib>
#include <cstring>

#include "talk/ScriptHost.h"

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

// Upvalue 1: luabind's __newindex of objects or of classes (both take the key second).
int GuardedNewindex(lua_State* state) {
    if (lua_type(state, 2) == LUA_TSTRING && IsNamed(lua_tostring(state, 2), kFinalizeKey))
        return luaL_error(state, "a bound object or class cannot be given a %s", kFinalizeKey);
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
        WrapField(state, "__newindex", GuardedNewindex, false);
    }
    lua_pop(state, 1);

    // A class's metamethods take the class itself as their first argument, unchecked: the
    // script must not reach them to call them on anything else.
    lua_rawgeti(state, LUA_REGISTRYINDEX, registry->cpp_class());
    if (lua_istable(state, -1)) {
        WrapField(state, "__newindex", GuardedNewindex, false);
        lua_pushboolean(state, 1);
        lua_setfield(state, -2, "__metatable");
    }
    lua_pop(state, 1);

    // luabind's finaliser of every bound object looks this name up: kept alive, the lookup never
    // allocates, so it cannot fail when a state at its memory cap closes.
    lua_pushstring(state, kFinalizeKey);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &g_finalizeNameKey);
}
