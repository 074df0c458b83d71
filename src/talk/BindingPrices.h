#pragma once
// What the calls scripts make into the game cost, in units of the script budget (one unit is
// about one Lua instruction's time, 1 to 1.7 ns here), measured by bench_talk_script's prices
// benchmark: a call's fixed price (BindingPrices.cpp) and what work that grows with its
// arguments costs on top (ChargeBindingWork).
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

// A file opened for a script: the open itself, and each byte of the name the file layer walks.
// The clock stands still while the open runs, so these prices are what bound how many opens a
// frame may make.
constexpr uint64_t kFileOpenUnits = 20000;
constexpr uint64_t kPathByteUnits = 8;
// Each byte of a message laid out (glyphs placed, reveal effects built).
constexpr uint64_t kLaidOutByteUnits = 40;
// Each byte of the choices copied, and each choice.
constexpr uint64_t kChoiceByteUnits = 2;
constexpr uint64_t kChoiceUnits = 200;
// Each byte of a character's settings read and parsed.
constexpr uint64_t kSettingByteUnits = 4;
// Each effect entry given to an object (copied into its timeline) or walked to plan an add.
constexpr uint64_t kEffectEntryUnits = 60;

// Prices every function luabind has made so far in state that has none yet, from the table of
// measured prices; the layer's methods named in nothingWhileSkipping cost what any call into C
// does while it skips. A function with no row in the table is logged and keeps the dearest price.
void PriceBoundFunctions(lua_State* state, const std::vector<std::string>& nothingWhileSkipping = {});
