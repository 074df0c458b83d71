#pragma once
// What a talk script can reach, registered in this order: eDir, CADVPoint, CADVRect,
// DrawEffect, IDrawObject, ImageDrawObject, ADV and the global g_ADVObject.
//
// luabind matches overloads by arity exactly, so each optional argument is one more
// overload. The five message calls, wait, waitMust and setSelectMessage yield after their
// work. A number passed for an int is truncated toward zero; a value that does not convert
// (a table for a string) is a script error. CADVPoint and CADVRect are made by factory
// functions named like the classes (the records are plain aggregates).
struct lua_State;
class BasicADVLayer;

void RegisterTalkBindings(lua_State* state, BasicADVLayer* layer);
