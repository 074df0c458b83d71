#pragma once
// What the calls scripts make into the game cost, in units of the script budget (one unit is one
// Lua instruction's time, 1.9 ns on the machine that measured them), from bench_talk_prices: a
// call's fixed price beyond any call into C (BindingPrices.cpp), and what work that grows with its
// arguments costs on top (ChargeBindingWork). Each is the measured figure rounded up, with room for
// the noise of the measurement.
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

// One unit in time: a Lua instruction's, 1.894 ns measured (1.881 to 1.897 on a quiet machine,
// 2.02 beside other work). Work measured only in time (a compile) is charged at this rate.
constexpr uint64_t kUnitPicoseconds = 1900;
// A file opened for a script: the open itself (7,000 to 10,000 units measured, with a small file
// read or picture decoded), and each byte of the name the file layer walks (10 to 16 measured).
// The clock stands still while the open runs, so these prices are what bound how many opens a
// frame may make.
constexpr uint64_t kFileOpenUnits = 12000;
constexpr uint64_t kPathByteUnits = 16;
// Each byte of a message laid out, glyphs placed and reveal effects built (75 to 82 measured for
// ASCII, the dearest; 30 for kana).
constexpr uint64_t kLaidOutByteUnits = 90;
// Each choice copied and handed to the draw layer (17 measured), and each of its bytes.
constexpr uint64_t kChoiceUnits = 20;
constexpr uint64_t kChoiceByteUnits = 1;
// Each byte of a character's settings read and parsed.
constexpr uint64_t kSettingByteUnits = 4;
// Each effect entry given to an object (walked and sorted: 3.9 measured, copied to add alike).
constexpr uint64_t kEffectEntryUnits = 5;
// Each entry already in a list an entry is appended to (its loops checked: 0.8 measured), and each
// entry of a group a loop is built over (2.0 measured).
constexpr uint64_t kAppendedToEntryUnits = 1;
constexpr uint64_t kLoopedEntryUnits = 3;
// Each entry DrawEffect(n) reserves room for (7.3 measured).
constexpr uint64_t kReservedEntryUnits = 8;

// Prices every function luabind has made so far in state that has none yet, from the table of
// measured prices; the layer's methods named in skipped (with their price while skipping) do
// nothing while it skips. A function with no row in the table is logged and keeps the dearest price.
struct stSkippedMethod {
    std::string name;
    uint32_t units;
};
void PriceBoundFunctions(lua_State* state, const std::vector<stSkippedMethod>& skipped = {});
