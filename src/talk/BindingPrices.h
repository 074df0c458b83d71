#pragma once
// What a script's work costs, in units of the script budget (one unit is one Lua instruction's
// time, 1.9 ns on the machine that measured them), all in one place: what the host charges for
// calls, allocation and the library functions that work in C; what the calls scripts make into
// the game cost beyond any call into C (the table in BindingPrices.cpp); and what work that grows
// with a call's arguments costs on top (ChargeBindingWork). The measured figures, in the comments,
// come from bench_talk_prices unless they say otherwise; each price is the measured figure rounded
// up, with room for the noise of the measurement.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

// One unit in time: a Lua instruction's, 1.894 ns measured (1.881 to 1.897 on a quiet machine,
// 2.02 beside other work). Work measured only in time (a compile) is charged at this rate.
constexpr uint64_t kUnitPicoseconds = 1900;

// ---- calls ----
// A resume of the scenario's stretch: the host's work around it (the entry into Lua, the clock and
// its ticker started and stopped, the hook set, the layer's bookkeeping between a skip's
// stretches): a skip of 1,500 stretches spent 2.1 ms outside Lua, 1.4 us (740 units) a resume in a
// release build.
constexpr uint64_t kScriptResumeUnits = 800;
// Any call into C (pcall, error, a library function, a binding, a finaliser) sets up a frame and
// often a protected call (35 to 36 measured for a C function that does nothing).
constexpr uint64_t kCFunctionCallCost = 100;
// A call of a Lua function sets up a frame and runs the call hook (20 measured with two arguments,
// whose values are charged on top).
constexpr uint64_t kLuaCallCost = 10;
// A call copies its arguments into place (a vararg may hold a million values): each value (not
// measured apart from the call that copies it).
constexpr uint64_t kCallValueCost = 1;
// A function the game bound that has no row in the table costs the dearest row (BindingPrices.cpp).
extern const uint32_t kUnpricedBindingUnits;
// What a call of the layer's methods costs while it skips the rest of its scenario, beyond any
// call into C: one that gives back nothing or 0 (17 to 175 measured, luabind matching the overload
// and converting the arguments), and one that gives back an unshown picture (drawImage 233,
// getCharDrawObjByPos 208 to 221).
constexpr uint32_t kSkippedCallUnits = 150;
constexpr uint32_t kSkippedDrawObjectUnits = 300;

// ---- memory ----
// Allocated bytes per unit: the allocation itself (a unit for 9 to 12 bytes measured, growing
// strings and tables).
constexpr uint64_t kAllocatedBytesPerCost = 8;
// Allocated bytes per unit of the collector's work they bring about at the state's settings (the
// default pause and step multiplier): its incremental steps mark what is live once for about each
// byte allocated. A loop keeping one new object a pass measured, allocation and steps together,
// 0.36 units a byte for tables {} (56 bytes), 0.45 for tables {x, y} (136), 0.57 for closures of
// one upvalue (80 with the upvalue) and 0.21 for strings of 105 to 110 bytes (134); dropping each
// at once, 0.41 to 0.59 with its sweep. What the allocation's own price leaves is charged here.
constexpr uint64_t kMarkedBytesPerCost = 2;
// Freed bytes per unit: the sweep that frees them (full collections of dropped objects measured
// 0.16 to 0.19 units a byte for tables, 0.26 for closures, 0.13 for strings of 105 to 110 bytes).
// Charged only while an entry runs: the state's close and the host's own collections between
// entries are the game's.
constexpr uint64_t kFreedBytesPerCost = 3;
// A new string is hashed and often formatted from a number first (which alone takes what dozens of
// instructions do), and one of at most kInternedStringBytes is interned: a chain of the string
// table walked now, and again by its sweep later, a cost of the string and not of its bytes (which
// its free cannot tell from another block's), so it is charged when the string is made. Strings of
// 4 to 8 bytes made and dropped in a small heap measured 68 units each with their sweep (1.64 a
// byte), of which their bytes' prices pay 39.
constexpr uint64_t kNewStringCost = 32;
constexpr size_t kInternedStringBytes = 40;
// Once the heap is big, the table and its strings no longer fit the processor's caches, and each
// walk waits for memory: in a heap of 10 to 15 MiB, kept strings of 6 to 11 bytes measured 134 to
// 141 units each and their sweep 137 (2.98 to 3.14 and 2.06 units a byte), of which their bytes'
// prices and kNewStringCost pay about 66. This is charged on top for each one interned in a heap of
// kBigHeapBytes or more (not measured between the two sizes).
constexpr uint64_t kInternedStringCost = 220;
constexpr size_t kBigHeapBytes = size_t(8) << 20;
// A heap that grows past the most it has held takes pages the process has not touched (or gave
// back), and the system faults each one in at its first touch: heap/table {i, i}, kept, measured
// 5.1 to 5.4 ns a byte in memory given back against 1.11 to 1.17 in memory used before, 1.9 to 2.0
// units a byte more (some 17 us a 4 KiB page, on a virtual machine, where a fault is dear; a bare
// machine's are cheaper, and overcharged). Charged for each byte the heap passes its peak by.
constexpr uint64_t kNewMemoryUnitsPerKiB = 2304;
// Heap bytes a full collection walks per unit: a collection the script asks for, or one a refused
// allocation runs before it gives up, is charged the heap's size at this rate (set beside the
// allocation's rate, not measured apart).
constexpr uint64_t kScriptHeapBytesPerCost = 8;

// ---- the base and table libraries ----
// print: each byte written to standard output, which a terminal drains slowly and a file keeps
// (not measured: the terminal or the disk decides it).
constexpr uint64_t kPrintedByteCost = 4;
// load: compiling reads each byte once and builds tokens from it, after setting up a parser (0.8 a
// byte and 570 a chunk measured).
constexpr uint64_t kLoadedByteCost = 1;
constexpr uint64_t kLoadCost = 700;
// tonumber: a conversion scans its string a few times (a unit for every 3.4 digits measured).
constexpr uint64_t kConvertedBytesPerCost = 3;
// Moving, reading or pushing one table element (4.7 measured for table.remove, 2.4 for
// table.unpack).
constexpr uint64_t kElementCost = 5;
// table.concat adds each piece to a growing buffer: each piece, and each byte of the result (12
// measured for a piece of 8 bytes and its separator).
constexpr uint64_t kJoinedPieceCost = 16;
constexpr uint64_t kJoinedByteCost = 1;
// table.sort runs in Lua and is charged as the instructions and calls it runs; before it starts,
// a sort given no comparator pays kElementCost for each element it reads to learn whether the
// instruction "<" can compare them all.

// ---- files ----
// A file opened for a script: the open itself (7,000 to 10,000 units measured, with a small file
// read or picture decoded), and each byte of the name the file layer walks (10 to 16 measured).
// The clock stands still while the open runs, so these prices are what bound how many opens a
// frame may make.
constexpr uint64_t kFileOpenUnits = 12000;
constexpr uint64_t kPathByteUnits = 16;
// A script's loadfile or dofile opens two files (the ".bin" sibling first).
constexpr uint64_t ScriptFileOpensUnits(size_t nameBytes) {
    return 2 * (kFileOpenUnits + nameBytes * kPathByteUnits);
}

// ---- work a binding does that grows with its arguments ----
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

// The class the layer's methods are bound on, which alone has methods that skip.
constexpr char kLayerClassName[] = "ADV";

// Prices every function luabind has made so far in state that has none yet, from the table of
// measured prices; the layer's methods named in skipped (with their price while skipping) do
// nothing while it skips. A function with no row in the table is logged and keeps the dearest price.
struct stSkippedMethod {
    std::string name;
    uint32_t units;
};
void PriceBoundFunctions(lua_State* state, const std::vector<stSkippedMethod>& skipped = {});
