// What each call a talk script can make costs, in the unit the script budget counts: one Lua
// instruction, measured in the same run. Everything runs in the game's talk layer (ADVManager on the
// headless back end, the demo data) and in its script state, with the budget hook installed as the
// game runs it; the budget and the clock are raised so that neither stops a run.
//   lua_instruction  the unit: `for i = 1, n do local x = i + 1 end`, two instructions a pass (ADD,
//                    FORLOOP), in ns per instruction (unit_ns); charged_per_pass is what the budget's
//                    own count charged a pass, which confirms the two
//   price/NN/<call>  row NN of kCases: a loop making the call once a pass, against the same loop
//                    calling nop (a C function that does nothing) with the same arguments, and the
//                    unit's loop; each iteration times all three, in alternating order, so that load
//                    on the machine touches them alike. Counters:
//                      ns       the call's time beyond the call of nop: its own work, past what any
//                               call into C costs
//                      units    ns / unit_ns: that work in Lua instructions, the price to charge on
//                               top of a C call's
//                      unit_ns  the unit, timed in the same iterations
//                      charged  what today's budget charges for the call beyond nop's, in units
//                      nop_ns   the baseline call itself
//                    The yielding calls (the message calls, wait, waitMust, setSelectMessage) cannot
//                    run in a loop: each is timed one resume of a coroutine at a time (the scene's
//                    update step in between, untimed) against a coroutine calling a C function that
//                    yields with the same arguments. "skipping" rows run with the layer's skipAll set
//                    and the state told so, as a skip runs them. Image names not yet loaded go to a
//                    second layer with no furniture or characters, whose image cache is emptied
//                    between runs; the files come warm from the page cache.
// The program then prints a Markdown table of every row (the median of its repetitions and their
// spread: run with --benchmark_repetitions=3) and the costs that grow with the arguments, each
// derived from two rows of different sizes. Google Benchmark's own time column is a whole iteration
// (three runs and the resets between them), not a price.
#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessTalkStart.h"
#include "datagen/writers/Png.h"
#include "engine/draw/DrawQueue.h"
#include "engine/files/OpenFile.h"
#include "engine/sound/SoundEngine.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "platform/ThreadCpuClock.h"
#include "stage/CharacterManager.h"
#include "talk/ADVLayer.h"
#include "talk/ADVManager.h"
#include "talk/DrawFunctionLayer.h"
#include "talk/DrawPhysicalLayer.h"
#include "talk/FontPhysicalLayer.h"
#include "talk/ScriptHost.h"
#include "talk/ScriptState.h"
#include "talk/sopsopADV.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint64_t kEndlessBudget = uint64_t(1) << 50;
constexpr int kPatientLimitMs = 600000;
constexpr int kInstructionsPerPass = 2;
constexpr int kUnitPasses = 20000;
// The layer drawImage puts the rows' pictures on (20 in their Lua too); emptied before each run.
constexpr int32_t kBenchLayer = 20;
// New image names a run of the loader's rows takes, one a call.
constexpr int kNewNames = 32;
constexpr size_t kLongFolders = 4;
constexpr size_t kLongFolderBytes = 240;
constexpr size_t kShortNameBytes = sizeof "bench/tiny_00.png" - 1;
constexpr size_t kLongNameBytes = kShortNameBytes + kLongFolders * (kLongFolderBytes + 1);
constexpr int kDotSegments = 1000;
constexpr size_t kScriptNameBytes = sizeof "bench/small.lua" - 1;

enum : unsigned { kYields = 1, kSkipping = 2, kLoader = 4 };

struct stCase {
    const char* binding;
    const char* arguments;
    // Lua run once before the runs; its locals are the body's.
    const char* setup;
    // The function measured, called F in the body; null when the body is no call.
    const char* callee;
    const char* body;
    // The baseline's body where the body is no call of F (null: the body, with F = nop).
    const char* base = nullptr;
    // Calls (resumes for a yielding row) one timed run makes.
    int calls = 1000;
    // Lua run untimed before each timed run.
    const char* reset = "";
    unsigned flags = 0;
    // Rows of one series differ in size only: their slope is a cost per what grows.
    const char* series = nullptr;
    double size = 0;
};

const char* const kHeroShown = "W:active(hero, 0, 1)";
const char* const kBothShown =
    "W:active(guide, 2, 1) W:active(hero, 0, 3) local both, faces = hero .. ';' .. guide, {3, 1}";

const stCase kCases[] = {
    // The baseline itself and a Lua call, for scale.
    {"(a C function)", "nop(1, 2), against the loop alone", "", "nop", "F(1, 2)", "do end"},
    {"(a Lua function)", "an empty one, (1, 2), against the loop alone", "local function f() end", "f",
     "F(1, 2)", "do end"},
    {"(method lookup)", "o.SetAlpha, as every o:m() makes it", "local o = picture()", nullptr,
     "local m = o.SetAlpha", "local m = F(o)"},
    // Values.
    {"WipePaternNum.Normal", "read (eDir's values alike)", "", nullptr, "local v = WipePaternNum.Normal",
     "local v = F(WipePaternNum)"},
    {"CADVPoint", "()", "", "CADVPoint", "F()"},
    {"CADVPoint", "(100, 200)", "", "CADVPoint", "F(100, 200)"},
    {"CADVPoint:set", "(10, 20)", "", "p.set", "F(p, 10, 20)"},
    {"CADVPoint.Px", "read", "", nullptr, "local v = p.Px", "local v = F(p)"},
    {"CADVPoint.Px", "= 10", "", nullptr, "p.Px = 10", "F(p, 10)"},
    {"CADVPoint.Py", "read", "", nullptr, "local v = p.Py", "local v = F(p)"},
    {"CADVPoint.Py", "= 20", "", nullptr, "p.Py = 20", "F(p, 20)"},
    {"CADVRect", "()", "", "CADVRect", "F()"},
    {"CADVRect", "(0, 0, 64, 64)", "", "CADVRect", "F(0, 0, 64, 64)"},
    {"CADVRect:set", "(0, 0, 64, 64, 2)", "", "r.set", "F(r, 0, 0, 64, 64, 2)"},
    {"CADVRect.p", "read (a new CADVPoint)", "", nullptr, "local v = r.p", "local v = F(r)"},
    {"CADVRect.p", "= a CADVPoint", "", nullptr, "r.p = p", "F(r, p)"},
    {"CADVRect.Sx", "read", "", nullptr, "local v = r.Sx", "local v = F(r)"},
    {"CADVRect.Sx", "= 32", "", nullptr, "r.Sx = 32", "F(r, 32)"},
    {"CADVRect.Sy", "read", "", nullptr, "local v = r.Sy", "local v = F(r)"},
    {"CADVRect.Sy", "= 32", "", nullptr, "r.Sy = 32", "F(r, 32)"},
    // Effects: the entries go onto a fresh effect each run.
    {"DrawEffect", "()", "", "DrawEffect", "F()"},
    {"DrawEffect", "(8)", "", "DrawEffect", "F(8)"},
    {"DrawEffect:move", "(i, 10, 5, 5, 0) onto 0 to 15 entries", "local e = DrawEffect()", "e.move",
     "F(e, i, 10, 5, 5, 0)", nullptr, 16, "e = DrawEffect()", 0, "per entry of the effect appended to", 7.5},
    {"DrawEffect:move", "(i, 10, 5, 5, 0) onto 1,000 to 1,063 entries", "local e = DrawEffect()", "e.move",
     "F(e, i, 10, 5, 5, 0)", nullptr, 64, "e = effect(1000)", 0, "per entry of the effect appended to",
     1031.5},
    {"DrawEffect:movePersistent", "(i, 10, 5, 5, 0)", "local e = DrawEffect()", "e.movePersistent",
     "F(e, i, 10, 5, 5, 0)", nullptr, 16, "e = DrawEffect()"},
    {"DrawEffect:alpha", "(i, 10, -8, 0)", "local e = DrawEffect()", "e.alpha", "F(e, i, 10, -8, 0)", nullptr,
     16, "e = DrawEffect()"},
    {"DrawEffect:alphaPersistent", "(i, 10, -8, 0)", "local e = DrawEffect()", "e.alphaPersistent",
     "F(e, i, 10, -8, 0)", nullptr, 16, "e = DrawEffect()"},
    {"DrawEffect:color", "(i, 10, 16, 0)", "local e = DrawEffect()", "e.color", "F(e, i, 10, 16, 0)", nullptr,
     16, "e = DrawEffect()"},
    {"DrawEffect:colorPersistent", "(i, 10, 16, 0)", "local e = DrawEffect()", "e.colorPersistent",
     "F(e, i, 10, 16, 0)", nullptr, 16, "e = DrawEffect()"},
    {"DrawEffect:rotate", "(i, 10, 0.5, 0)", "local e = DrawEffect()", "e.rotate", "F(e, i, 10, 0.5, 0)",
     nullptr, 16, "e = DrawEffect()"},
    {"DrawEffect:rotatePersistent", "(i, 10, 0.5, 0)", "local e = DrawEffect()", "e.rotatePersistent",
     "F(e, i, 10, 0.5, 0)", nullptr, 16, "e = DrawEffect()"},
    {"DrawEffect:loop", "(0, 3, a group of 1 entry)", "local e, g = DrawEffect(), effect(1)", "e.loop",
     "F(e, 0, 3, g)", nullptr, 16, "e = DrawEffect()", 0, "per entry of the group looped", 1},
    {"DrawEffect:loop", "(0, 3, a group of 64 entries)", "local e, g = DrawEffect(), effect(64)", "e.loop",
     "F(e, 0, 3, g)", nullptr, 16, "e = DrawEffect()", 0, "per entry of the group looped", 64},
    {"DrawEffect:loopPersistent", "(0, a group of 1 entry)", "local e, g = DrawEffect(), effect(1)",
     "e.loopPersistent", "F(e, 0, g)", nullptr, 16, "e = DrawEffect()"},
    // A picture's methods (o: drawImage of a cached picture).
    {"IDrawObject:ClearEffect", "()", "local o = picture()", "o.ClearEffect", "F(o)"},
    {"IDrawObject:SetDrawEffect", "(an effect of 1 entry)", "local o, e = picture(), effect(1)",
     "o.SetDrawEffect", "F(o, e)", nullptr, 1000, "", 0, "per entry of the effect set", 1},
    {"IDrawObject:SetDrawEffect", "(an effect of 64 entries)", "local o, e = picture(), effect(64)",
     "o.SetDrawEffect", "F(o, e)", nullptr, 1000, "", 0, "per entry of the effect set", 64},
    {"IDrawObject:AddDrawEffect", "(an effect of 1 entry) onto 1 to 16", "local o, e = picture(), effect(1)",
     "o.AddDrawEffect", "F(o, e)", nullptr, 16, "o:SetDrawEffect(effect(1))"},
    {"IDrawObject:SetFinal", "()", "local o = picture()", "o.SetFinal", "F(o)"},
    {"IDrawObject:SetDelete", "(0)", "local o = picture()", "o.SetDelete", "F(o, 0)"},
    {"IDrawObject:GetCount", "()", "local o = picture()", "o.GetCount", "local v = F(o)"},
    {"IDrawObject:GetAlpha", "()", "local o = picture()", "o.GetAlpha", "local v = F(o)"},
    {"IDrawObject:SetAlpha", "(128)", "local o = picture()", "o.SetAlpha", "F(o, 128)"},
    {"IDrawObject:GetColor", "()", "local o = picture()", "o.GetColor", "local v = F(o)"},
    {"IDrawObject:SetColor", "('0x80FFFFFF')", "local o = picture()", "o.SetColor", "F(o, '0x80FFFFFF')"},
    {"ImageDrawObject:SetSrcRect", "() (its rectangle, kept with it)", "local o = picture()", "o.SetSrcRect",
     "local s = F(o)"},
    // The layer's methods that return at once.
    {"ADV:active", "(hero, 0, a new face): rebuilt", kHeroShown, "W.active", "F(W, hero, 0, 1 + i % 2)",
     nullptr, 200},
    {"ADV:active", "(hero, 0, 1) as shown already", kHeroShown, "W.active", "F(W, hero, 0, 1)"},
    {"ADV:inactive", "(hero, 0, a new face): rebuilt", kHeroShown, "W.inactive", "F(W, hero, 0, 1 + i % 2)",
     nullptr, 200},
    {"ADV:deleteChara", "(hero) shown", "", "W.deleteChara", "F(W, hero)", nullptr, 1, kHeroShown},
    {"ADV:deleteAllChara", "() with hero and guide shown", "", "W.deleteAllChara", "F(W)", nullptr, 1,
     "W:active(hero, 0, 1) W:active(guide, 2, 1)"},
    {"ADV:regChara", "('hero', 'talk/chara/hero', 'Hero') again: setting read, images cached", "",
     "W.regChara", "F(W, 'hero', 'talk/chara/hero', 'Hero')", nullptr, 100},
    {"ADV:drawBG", "(1)", "", "W.drawBG", "F(W, 1)", nullptr, 200},
    {"ADV:stopFast", "()", "", "W.stopFast", "F(W)"},
    {"ADV:drawImage", "(20, 'talk/talksystem.png' cached, p, r, false)", "", "W.drawImage",
     "F(W, 20, 'talk/talksystem.png', p, r, false)", nullptr, 500},
    {"ADV:getSelectResult", "()", "", "W.getSelectResult", "local v = F(W)"},
    {"ADV:clearSelectMessage", "()", "", "W.clearSelectMessage", "F(W)"},
    {"ADV:changeBGM", "(3) playing already", "W:changeBGM(3)", "W.changeBGM", "F(W, 3)"},
    {"ADV:changeBGM", "(3 and 4 in turn): a music file opened", "", "W.changeBGM", "F(W, 3 + i % 2)", nullptr,
     20},
    {"ADV:playSE", "(1)", "", "W.playSE", "F(W, 1)"},
    {"ADV:CreateImage", "('talk/talksystem.png') cached", "", "W.CreateImage",
     "local h = F(W, 'talk/talksystem.png')"},
    {"ADV:ReleaseImage", "(a handle)", "local h = W:CreateImage('talk/talksystem.png')", "W.ReleaseImage",
     "F(W, h)"},
    {"ADV:createCache", "('talk/talksystem.png') cached", "", "W.createCache", "F(W, 'talk/talksystem.png')"},
    {"ADV:getCharDrawObjByPos", "(0) with hero shown", kHeroShown, "W.getCharDrawObjByPos",
     "local c = F(W, 0)"},
    {"ADV:setMirror", "(2, true)", "", "W.setMirror", "F(W, 2, true)"},
    {"ADV:setAutoMode", "(on and off in turn, 2, 20, 60)", "", "W.setAutoMode",
     "F(W, i % 2 == 1, 2, 20, 60)"},
    {"quillADV:setMessagePos", "(300, 400)", "", "q.setMessagePos", "F(q, 300, 400)"},
    {"quillADV:resetMessagePos", "()", "", "q.resetMessagePos", "F(q)"},
    {"quillADV:setEndingMode", "(30) from the default mode", "", "q.setEndingMode", "F(q, 30)", nullptr, 1,
     "q:setDefaultMode(0)"},
    {"quillADV:setDefaultMode", "(30) from the ending mode", "", "q.setDefaultMode", "F(q, 30)", nullptr, 1,
     "q:setEndingMode(0)"},
    {"cWipeManager:WipeSet", "(WipePaternNum.Normal)",
     "local wipe, normal = cWipeManagerObj, WipePaternNum.Normal", "wipe.WipeSet", "F(wipe, normal)"},
    {"CharacterManager:CreateEffect", "(640, 360, 1, 2, 0, 0, 0, 0)", "local cm = cCharacterManagerObj",
     "cm.CreateEffect", "F(cm, 640, 360, 1, 2, 0, 0, 0, 0)"},
    {"loadfile", "('bench/small.lua'), 15 bytes", "local name = script", "loadfile", "F(name)", nullptr, 100,
     "", 0, "per byte of a script's name", kScriptNameBytes},
    {"loadfile", "(1,000 './' and 'bench/small.lua'), 2,015 bytes", "local name = scriptLong", "loadfile",
     "F(name)", nullptr, 100, "", 0, "per byte of a script's name", kScriptNameBytes + 2 * kDotSegments},
    {"dofile", "('bench/small.lua'), 15 bytes", "local name = script", "dofile", "F(name)", nullptr, 100},
    // The library functions that work in C, charged by what they touch (ScriptTableLibrary.cpp,
    // ScriptBaseLibrary.cpp).
    {"table.remove", "(t, 1) of 1,000 elements", "local t = {}", "table.remove", "F(t, 1)", nullptr, 100,
     "for i = 1, 1100 do t[i] = i end", 0, "per element moved by table.remove", 1000},
    {"table.remove", "(t, 1) of 10,000 elements", "local t = {}", "table.remove", "F(t, 1)", nullptr, 100,
     "for i = 1, 10100 do t[i] = i end", 0, "per element moved by table.remove", 10000},
    {"table.concat", "(100 pieces of 8 bytes, ',')",
     "local t = {} for i = 1, 100 do t[i] = 'piece' .. 100 + i end", "table.concat", "local s = F(t, ',')",
     nullptr, 100, "", 0, "per piece joined by table.concat", 100},
    {"table.concat", "(1,000 pieces of 8 bytes, ',')",
     "local t = {} for i = 1, 1000 do t[i] = 'piece' .. 1000 + i end", "table.concat", "local s = F(t, ',')",
     nullptr, 100, "", 0, "per piece joined by table.concat", 1000},
    {"table.sort", "(1,000 numbers in order)", "local t = {} for i = 1, 1000 do t[i] = i end", "table.sort",
     "F(t)", nullptr, 10, "", 0, "per comparison (n log2 n) of table.sort", 9966},
    {"table.sort", "(10,000 numbers in order)", "local t = {} for i = 1, 10000 do t[i] = i end", "table.sort",
     "F(t)", nullptr, 10, "", 0, "per comparison (n log2 n) of table.sort", 132877},
    {"table.unpack", "(100 elements)", "local t = {} for i = 1, 100 do t[i] = i end", "table.unpack",
     "local n = select('#', F(t))", nullptr, 100, "", 0, "per element given by table.unpack", 100},
    {"table.unpack", "(1,000 elements)", "local t = {} for i = 1, 1000 do t[i] = i end", "table.unpack",
     "local n = select('#', F(t))", nullptr, 100, "", 0, "per element given by table.unpack", 1000},
    {"load", "(a chunk of 1,024 bytes)", "local text = ' ' for i = 1, 10 do text = text .. text end", "load",
     "local f = F(text, '=x')", nullptr, 100, "", 0, "per byte of a chunk loaded", 1024},
    {"load", "(a chunk of 16,384 bytes)", "local text = ' ' for i = 1, 14 do text = text .. text end", "load",
     "local f = F(text, '=x')", nullptr, 100, "", 0, "per byte of a chunk loaded", 16384},
    {"tonumber", "(a number of 16 digits)", "local text = '1' for i = 1, 4 do text = text .. text end",
     "tonumber", "local n = F(text)", nullptr, 100, "", 0, "per digit read by tonumber", 16},
    {"tonumber", "(a number of 4,096 digits)", "local text = '1' for i = 1, 12 do text = text .. text end",
     "tonumber", "local n = F(text)", nullptr, 100, "", 0, "per digit read by tonumber", 4096},
    // The yielding calls, one a resume.
    {"ADV:message", "(hero, 10 bytes, 1)", kHeroShown, "W.message", "F(W, hero, text10, 1)", nullptr, 32, "",
     kYields, "per byte of a message", 10},
    {"ADV:message", "(hero, 2,000 bytes of ASCII, 1)", kHeroShown, "W.message", "F(W, hero, text2000, 1)",
     nullptr, 8, "", kYields, "per byte of a message", 2000},
    {"ADV:message", "(hero, 1,998 bytes of kana, 1)", kHeroShown, "W.message", "F(W, hero, kana2000, 1)",
     nullptr, 8, "", kYields},
    {"ADV:messageMulti", "('hero;guide', 10 bytes, {3, 1})", kBothShown, "W.messageMulti",
     "F(W, both, text10, faces)", nullptr, 32, "", kYields},
    {"ADV:messageWithVoice", "(hero, 10 bytes, 1): voice/hero_001.wav opened", kHeroShown,
     "W.messageWithVoice", "F(W, hero, text10, 1)", nullptr, 16, "", kYields},
    {"ADV:messageWithVoiceMulti", "('hero;guide', 10 bytes, 1, {3, 1}): a voice opened", kBothShown,
     "W.messageWithVoiceMulti", "F(W, both, text10, 1, faces)", nullptr, 16, "", kYields},
    {"ADV:messageNoName", "(10 bytes)", "", "W.messageNoName", "F(W, text10)", nullptr, 32, "", kYields},
    {"ADV:wait", "(0)", "", "W.wait", "F(W, 0)", nullptr, 32, "", kYields},
    {"ADV:waitMust", "(0)", "", "W.waitMust", "F(W, 0)", nullptr, 32, "", kYields},
    {"ADV:setSelectMessage", "(2 choices)", "local c = {'yes', 'no'}", "W.setSelectMessage", "F(W, c)",
     nullptr, 32, "", kYields, "per choice", 2},
    {"ADV:setSelectMessage", "(20 choices)", "local c = {} for j = 1, 20 do c[j] = 'choice ' .. j end",
     "W.setSelectMessage", "F(W, c)", nullptr, 32, "", kYields, "per choice", 20},
    // The layer's methods while it skips the rest of its scenario.
    {"ADV:message", "(hero, 10 bytes, 1)", kHeroShown, "W.message", "F(W, hero, text10, 1)", nullptr, 32, "",
     kYields | kSkipping},
    {"ADV:messageMulti", "('hero;guide', 10 bytes, {3, 1})", kBothShown, "W.messageMulti",
     "F(W, both, text10, faces)", nullptr, 32, "", kYields | kSkipping},
    {"ADV:messageWithVoice", "(hero, 10 bytes, 1)", kHeroShown, "W.messageWithVoice", "F(W, hero, text10, 1)",
     nullptr, 32, "", kYields | kSkipping},
    {"ADV:messageWithVoiceMulti", "('hero;guide', 10 bytes, 1, {3, 1})", kBothShown,
     "W.messageWithVoiceMulti", "F(W, both, text10, 1, faces)", nullptr, 32, "", kYields | kSkipping},
    {"ADV:messageNoName", "(10 bytes)", "", "W.messageNoName", "F(W, text10)", nullptr, 32, "",
     kYields | kSkipping},
    {"ADV:wait", "(0)", "", "W.wait", "F(W, 0)", nullptr, 32, "", kYields | kSkipping},
    {"ADV:waitMust", "(0)", "", "W.waitMust", "F(W, 0)", nullptr, 32, "", kYields | kSkipping},
    {"ADV:setSelectMessage", "(2 choices)", "local c = {'yes', 'no'}", "W.setSelectMessage", "F(W, c)",
     nullptr, 32, "", kYields | kSkipping},
    {"ADV:active", "(hero, 0, a new face)", kHeroShown, "W.active", "F(W, hero, 0, 1 + i % 2)", nullptr, 1000,
     "", kSkipping},
    {"ADV:inactive", "(hero, 0, a new face)", kHeroShown, "W.inactive", "F(W, hero, 0, 1 + i % 2)", nullptr,
     1000, "", kSkipping},
    {"ADV:deleteChara", "(hero) shown", "", "W.deleteChara", "F(W, hero)", nullptr, 1, kHeroShown, kSkipping},
    {"ADV:deleteAllChara", "() with hero shown", "", "W.deleteAllChara", "F(W)", nullptr, 1, kHeroShown,
     kSkipping},
    {"ADV:drawBG", "(1)", "", "W.drawBG", "F(W, 1)", nullptr, 1000, "", kSkipping},
    {"ADV:stopFast", "()", "", "W.stopFast", "F(W)", nullptr, 1000, "", kSkipping},
    {"ADV:getSelectResult", "()", "", "W.getSelectResult", "local v = F(W)", nullptr, 1000, "", kSkipping},
    {"ADV:clearSelectMessage", "()", "", "W.clearSelectMessage", "F(W)", nullptr, 1000, "", kSkipping},
    {"ADV:changeBGM", "(3 and 4 in turn)", "", "W.changeBGM", "F(W, 3 + i % 2)", nullptr, 1000, "",
     kSkipping},
    {"ADV:playSE", "(1)", "", "W.playSE", "F(W, 1)", nullptr, 1000, "", kSkipping},
    {"ADV:setMirror", "(2, true)", "", "W.setMirror", "F(W, 2, true)", nullptr, 1000, "", kSkipping},
    {"ADV:drawImage", "(20, 'talk/talksystem.png', p, r, false): an unshown picture", "", "W.drawImage",
     "F(W, 20, 'talk/talksystem.png', p, r, false)", nullptr, 1000, "", kSkipping},
    {"ADV:getCharDrawObjByPos", "(0): an unshown picture", kHeroShown, "W.getCharDrawObjByPos",
     "local c = F(W, 0)", nullptr, 1000, "", kSkipping},
    // Image names not yet loaded: a file opened and decoded each call.
    {"ADV:drawImage", "(20, a new 2 x 2 picture, 17-byte name, p, r, false)", "", "W.drawImage",
     "F(W, 20, tiny[i], p, r, false)", nullptr, kNewNames, "", kLoader, "per byte of a new picture's name",
     kShortNameBytes},
    {"ADV:drawImage", "(20, a new 2 x 2 picture, 981-byte name, p, r, false)", "", "W.drawImage",
     "F(W, 20, tinyLong[i], p, r, false)", nullptr, kNewNames, "", kLoader,
     "per byte of a new picture's name", kLongNameBytes},
    {"ADV:drawImage", "(20, a new 64 x 64 picture, 18-byte name, p, r, false)", "", "W.drawImage",
     "F(W, 20, small[i], p, r, false)", nullptr, kNewNames, "", kLoader},
    {"ADV:CreateImage", "(a new 2 x 2 picture, 17-byte name)", "", "W.CreateImage", "local h = F(W, tiny[i])",
     nullptr, kNewNames, "", kLoader},
    {"ADV:createCache", "(a new 2 x 2 picture, 17-byte name)", "", "W.createCache", "F(W, tiny[i])", nullptr,
     kNewNames, "", kLoader, "per decoded pixel of a new picture", 4},
    {"ADV:createCache", "(a new 64 x 64 picture, 18-byte name)", "", "W.createCache", "F(W, small[i])",
     nullptr, kNewNames, "", kLoader, "per decoded pixel of a new picture", 4096},
};

// What every row's chunk starts with.
const char* const kPrelude = R"(
local W, q = g_ADVObject, g_QuillmoorADVObject
local p, r = CADVPoint(100, 200), CADVRect(0, 0, 64, 64)
local function effect(k)
  local e = DrawEffect()
  for j = 1, k do e:move(j, 10, 1, 1, 0) end
  return e
end
local function picture() return W:drawImage(20, 'talk/talksystem.png', p, r, false) end
)";
// The scene each of its rows starts from, whatever the rows before it left.
const char* const kSceneStart =
    "local W, q = g_ADVObject, g_QuillmoorADVObject\n"
    "q:setDefaultMode(0) W:setAutoMode(false) W:clearSelectMessage() W:deleteAllChara()";

int Nop(lua_State*) {
    return 0;
}
int YieldNop(lua_State* state) {
    return lua_yield(state, 0);
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

std::string PopError(lua_State* state) {
    const char* text = lua_tostring(state, -1);
    std::string error = text ? text : "(no message)";
    lua_pop(state, 1);
    return error;
}

// Runs fn(state) as one entry into Lua, under the budget hook as the game's entries run.
template <typename Fn>
bool InEntry(lua_State* state, Fn& fn) {
    return RunScriptProtected(
        state, [](lua_State* s, void* c) { (*static_cast<Fn*>(c))(s); }, &fn);
}

// Loads text and calls it with argument (null: nil), keeping its results in the registry.
bool RunChunk(lua_State* state, const std::string& text, lua_CFunction argument, std::vector<int>& refs,
              std::string& error) {
    const int results = int(refs.size());
    auto run = [&](lua_State* s) {
        if (luaL_loadbufferx(s, text.data(), text.size(), "=price", "t") != LUA_OK) lua_error(s);
        if (argument)
            lua_pushcfunction(s, argument);
        else
            lua_pushnil(s);
        lua_call(s, 1, results);
        for (int i = results - 1; i >= 0; --i) refs[size_t(i)] = luaL_ref(s, LUA_REGISTRYINDEX);
    };
    if (InEntry(state, run)) return true;
    error = PopError(state);
    return false;
}

// One timed entry calling run(n); adds what the budget charged it.
double TimedRun(lua_State* state, int run, int n, uint64_t& charged, std::string& error) {
    double seconds = 0;
    auto call = [&](lua_State* s) {
        lua_rawgeti(s, LUA_REGISTRYINDEX, run);
        lua_pushinteger(s, n);
        const Clock::time_point start = Clock::now();
        lua_call(s, 1, 0);
        seconds = Seconds(Clock::now() - start);
    };
    ResetScriptFramePeak();
    if (!InEntry(state, call)) error = PopError(state);
    charged += ScriptFramePeak().units;
    return seconds;
}

double TimedResume(lua_State* thread, uint64_t& charged, std::string& error) {
    ResetScriptFramePeak();
    const Clock::time_point start = Clock::now();
    const int status = ResumeScriptThread(thread);
    const double seconds = Seconds(Clock::now() - start);
    charged += ScriptFramePeak().units;
    if (status != LUA_YIELD) error = lua_gettop(thread) > 0 ? PopError(thread) : "the coroutine ended";
    lua_settop(thread, 0);
    return seconds;
}

void SetGlobal(lua_State* state, const char* name, const std::string& text) {
    lua_pushlstring(state, text.data(), text.size());
    lua_setglobal(state, name);
}

void SetNames(lua_State* state, const char* name, const std::string& pattern) {
    lua_createtable(state, kNewNames, 0);
    for (int i = 0; i < kNewNames; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", i);
        std::string path = pattern;
        path.replace(path.find("NN"), 2, number);
        lua_pushlstring(state, path.data(), path.size());
        lua_rawseti(state, -2, i + 1);
    }
    lua_setglobal(state, name);
}

std::string Repeat(const std::string& piece, size_t bytes) {
    std::string text;
    while (text.size() + piece.size() <= bytes) text += piece;
    return text + std::string(bytes - text.size(), '.');
}

datagen::stRgbaImage Picture(int side) {
    datagen::stRgbaImage image{side, side, std::vector<uint8_t>(size_t(side) * side * 4)};
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        const size_t pixel = i / 4;
        image.pixels[i] = uint8_t(pixel % size_t(side) * 4);
        image.pixels[i + 1] = uint8_t(pixel / size_t(side) * 4);
        image.pixels[i + 2] = uint8_t(pixel * 37);
        image.pixels[i + 3] = 255;
    }
    return image;
}

// The game folder: the demo data linked in, with the rows' own files in data/bench.
void MakeGameFolder(const fs::path& folder) {
    fs::remove_all(folder);
    const fs::path bench = folder / "data" / "bench";
    fs::create_directories(bench);
    for (const auto& entry : fs::directory_iterator(fs::path(GAME_BINARY_DIR) / "data"))
        fs::create_symlink(entry.path(), folder / "data" / entry.path().filename());
    fs::path deep = bench;
    for (size_t k = 0; k < kLongFolders; ++k) deep /= std::string(kLongFolderBytes, char('a' + k));
    fs::create_directories(deep);
    const datagen::stRgbaImage tiny = Picture(2), small = Picture(64);
    for (int i = 0; i < kNewNames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "tiny_%02d.png", i);
        datagen::WritePng((bench / name).string(), tiny);
        datagen::WritePng((deep / name).string(), tiny);
        std::snprintf(name, sizeof name, "small_%02d.png", i);
        datagen::WritePng((bench / name).string(), small);
    }
    std::ofstream(bench / "small.lua", std::ios::binary)
        << "\xEF\xBB\xBFlocal t = {}\nfor i = 1, 3 do t[i] = i end\n"
           "return t\n";
}

struct stFixture {
    fs::path folder;
    BasicADVLayer* scene = nullptr;
    // Loads only the images the rows name: its cache can be emptied with nothing else using it.
    std::unique_ptr<sopsopADV> loader;
    int unitLoop = LUA_NOREF;
    std::string error;
};

void PrepareStates(stFixture& f) {
    lua_State* scene = f.scene->LuaState();
    lua_State* loader = f.loader->LuaState();
    for (lua_State* state : {scene, loader}) lua_register(state, "nop", Nop);
    SetGlobal(scene, "text10", "Hello, you");
    SetGlobal(scene, "text2000", Repeat("The quick brown fox jumps over the lazy dog. ", 2000));
    SetGlobal(scene, "kana2000", Repeat("あいうえおかきくけこさしすせそたち。", 1998));
    SetGlobal(scene, "script", "bench/small.lua");
    std::string dots;
    for (int i = 0; i < kDotSegments; ++i) dots += "./";
    SetGlobal(scene, "scriptLong", dots + "bench/small.lua");
    std::string deep = "bench/";
    for (size_t k = 0; k < kLongFolders; ++k) deep += std::string(kLongFolderBytes, char('a' + k)) + "/";
    SetNames(loader, "tiny", "bench/tiny_NN.png");
    SetNames(loader, "tinyLong", deep + "tiny_NN.png");
    SetNames(loader, "small", "bench/small_NN.png");
    std::vector<int> refs(1);
    if (RunChunk(scene, "return function(n) for i = 1, n do local x = i + 1 end end", nullptr, refs, f.error))
        f.unitLoop = refs[0];
}

std::unique_ptr<stFixture> g_fixture;

stFixture& Fixture() {
    if (!g_fixture) {
        g_fixture = std::make_unique<stFixture>();
        stFixture& f = *g_fixture;
        StartHeadlessTalk();
        SetScriptInstructionBudget(kEndlessBudget);
        SetScriptTimeLimit(kPatientLimitMs);
        CreateEffectRings();
        // A folder of its own: another run at the same time would empty a shared one under it.
        f.folder = fs::temp_directory_path() /
                   ("bench_talk_prices_" + std::to_string(Clock::now().time_since_epoch().count()));
        MakeGameFolder(f.folder);
        DxSetCurrentDir(DxPathFromUtf8(f.folder.string()).c_str());
        SetMountSlot(15, u"data", u"data.bin");
        MountFileSystem();
        ADVManager* manager = ADVManager::GetInstance();
        f.scene = manager->layer.get();
        if (!f.scene || !f.scene->LuaState()) {
            f.error = "the talk layer did not set up (build the demo data first)";
            return f;
        }
        f.loader = std::make_unique<sopsopADV>(manager->drawLayer, manager->fontLayer, manager->inputLayer);
        ADVManager::ApplyGameMessageSetting(f.loader->setting);
        if (!f.loader->SetupScript()) {
            f.error = "the loader's script host did not set up";
            return f;
        }
        f.loader->charaRegistry.clear();
        f.loader->ReleaseImageCache();
        PrepareStates(f);
    }
    return *g_fixture;
}

void TearDown() {
    if (!g_fixture) return;
    g_fixture->loader.reset();
    ADVManager::Destroy();
    fs::remove_all(g_fixture->folder);
    g_fixture.reset();
}

// One row's side: the binding's (F the callee) or the baseline's (F a C function doing nothing).
struct stSide {
    std::vector<int> refs = std::vector<int>(2, LUA_NOREF);  // run, reset
    lua_State* thread = nullptr;
    int threadRef = LUA_NOREF;
    double seconds = 0;
    uint64_t charged = 0;
};

bool PrepareSide(lua_State* state, const stCase& c, bool baseline, stSide& side, std::string& error) {
    const std::string body = baseline && c.base ? c.base : c.body;
    const std::string run = c.flags & kYields ? "function() while true do " + body + " end end"
                                              : "function(n) for i = 1, n do " + body + " end end";
    const std::string text = std::string("local F = ...\n") + kPrelude + c.setup + "\nF = F or " +
                             (c.callee ? c.callee : "nil") + "\nreturn " + run + ", function() " + c.reset +
                             " end\n";
    const lua_CFunction nop = c.flags & kYields ? YieldNop : Nop;
    if (!RunChunk(state, text, baseline ? nop : nullptr, side.refs, error)) return false;
    if (c.flags & kYields) {
        side.thread = lua_newthread(state);
        side.threadRef = luaL_ref(state, LUA_REGISTRYINDEX);
        lua_rawgeti(state, LUA_REGISTRYINDEX, side.refs[0]);
        lua_xmove(state, side.thread, 1);
    }
    return true;
}

void ReleaseSide(lua_State* state, stSide& side) {
    for (int ref : side.refs) luaL_unref(state, LUA_REGISTRYINDEX, ref);
    luaL_unref(state, LUA_REGISTRYINDEX, side.threadRef);
}

void SetSkipping(BasicADVLayer& layer, const stCase& c, bool on) {
    if (!(c.flags & kSkipping)) return;
    layer.skipAll = on;
    SetScriptSkipping(layer.LuaState(), on);
}

// Puts the layer back before a timed run: the rows' pictures gone and, on the loader, the images
// forgotten; then the row's own reset. What the last reset dropped (a 1,000-entry effect) is collected
// here, not in whichever side's run the collector would next step in.
void ResetForRun(BasicADVLayer& layer, const stCase& c, const stSide& side, std::string& error) {
    lua_State* state = layer.LuaState();
    if ((c.flags & kLoader) || *c.reset) CollectScriptGarbage(state);
    layer.RemoveDrawObjects(kBenchLayer);
    layer.drawObjects->UpdateAll(false);
    if (c.flags & kLoader) layer.ReleaseImageCache();
    if (*c.reset) {
        uint64_t charged = 0;
        TimedRun(state, side.refs[1], 0, charged, error);
    }
}

void MeasureSide(BasicADVLayer& layer, const stCase& c, stSide& side, std::string& error) {
    if (c.flags & kYields) {
        for (int k = 0; k < c.calls && error.empty(); ++k) {
            layer.drawObjects->UpdateAll(false);
            SetSkipping(layer, c, true);
            side.seconds += TimedResume(side.thread, side.charged, error);
            SetSkipping(layer, c, false);
        }
        return;
    }
    ResetForRun(layer, c, side, error);
    SetSkipping(layer, c, true);
    side.seconds += TimedRun(layer.LuaState(), side.refs[0], c.calls, side.charged, error);
    SetSkipping(layer, c, false);
}

// Ends the benchmark with error once there is one; true while there is none.
bool Going(benchmark::State& state, const std::string& error) {
    if (error.empty()) return true;
    if (!state.error_occurred()) state.SkipWithError(error.c_str());
    return false;
}

void BM_Price(benchmark::State& state, const stCase& c) {
    stFixture& f = Fixture();
    if (!Going(state, f.error)) return;
    BasicADVLayer& layer = c.flags & kLoader ? *f.loader : *f.scene;
    lua_State* lua = layer.LuaState();
    std::string error;
    std::vector<int> none;
    if (!(c.flags & kLoader)) RunChunk(lua, kSceneStart, nullptr, none, error);
    stSide sides[2];  // the binding's, the baseline's
    for (int s = 0; s < 2 && error.empty(); ++s) PrepareSide(lua, c, s == 1, sides[s], error);
    double unitSeconds = 0;
    uint64_t unitCharged = 0;
    int64_t iteration = 0;
    for (auto _ : state) {
        if (!Going(state, error)) break;
        const int first = int(iteration++ % 2);
        for (int k = 0; k < 2 && error.empty(); ++k) MeasureSide(layer, c, sides[first ^ k], error);
        unitSeconds += TimedRun(f.scene->LuaState(), f.unitLoop, kUnitPasses, unitCharged, error);
    }
    for (stSide& side : sides) ReleaseSide(lua, side);
    if (!Going(state, error)) return;
    const double calls = double(state.iterations()) * c.calls;
    const double unitNs =
        unitSeconds * 1e9 / (double(state.iterations()) * kUnitPasses * kInstructionsPerPass);
    const double ns = (sides[0].seconds - sides[1].seconds) * 1e9 / calls;
    state.counters["ns"] = ns;
    state.counters["units"] = ns / unitNs;
    state.counters["unit_ns"] = unitNs;
    state.counters["charged"] = (double(sides[0].charged) - double(sides[1].charged)) / calls;
    state.counters["nop_ns"] = sides[1].seconds * 1e9 / calls;
}

void BM_LuaInstruction(benchmark::State& state) {
    stFixture& f = Fixture();
    if (!Going(state, f.error)) return;
    constexpr int kPasses = 1000000;
    std::string error;
    double seconds = 0;
    uint64_t charged = 0;
    for (auto _ : state) {
        if (!Going(state, error)) break;
        seconds += TimedRun(f.scene->LuaState(), f.unitLoop, kPasses, charged, error);
    }
    if (!Going(state, error)) return;
    const double passes = double(state.iterations()) * kPasses;
    state.counters["unit_ns"] = seconds * 1e9 / (passes * kInstructionsPerPass);
    state.counters["charged_per_pass"] = double(charged) / passes;
}

// ---- the collector's rows ----
// A loop making one new object a pass, kept in a table or dropped at once, against the same loop
// making none. The collector runs at the state's own settings (its default pause and step
// multiplier), its steps inside the runs; the allocator is wrapped in the timed runs to count the
// bytes allocated and freed. Each run starts from a full collection, untimed.
struct stHeapCase {
    const char* name;
    const char* body;
    const char* base;
    // Lua run once before, in place of kHeapSetup.
    const char* setup = nullptr;
    // Each run starts with the process's free memory given back to the system (malloc_trim), as a
    // heap that grows past what the process ever held finds it: every page it touches is new.
    bool givenBack = false;
};

// Names joined two by two make 99,300 strings from 631 (300 and 331 have no common factor), with
// nothing else of them live: the string table stays small.
const char* const kSmallHeapSetup =
    "local a, b = {}, {} for i = 1, 300 do a[i] = 'a' .. i end for i = 1, 331 do b[i] = 'b' .. i end\n";

const stHeapCase kHeapCases[] = {
    {"table {}, kept", "t[i] = {}", "t[i] = i"},
    {"table {x, y}, kept", "t[i] = {x = i, y = i}", "t[i] = i"},
    {"table {i, i}, kept", "t[i] = {i, i}", "t[i] = i"},
    {"table {i, i}, kept, in new memory", "t[i] = {i, i}", "t[i] = i", nullptr, true},
    {"string of 6 to 11 bytes, kept", "t[i] = u[i] .. '!'", "t[i] = u[i]"},
    {"string of 105 to 110 bytes, kept", "t[i] = u[i] .. long", "t[i] = u[i]"},
    {"closure of one upvalue, kept", "t[i] = function() return i end", "t[i] = i"},
    {"table {}, dropped", "local x = {}", "local x = i"},
    {"table {x, y}, dropped", "local x = {x = i, y = i}", "local x = i"},
    {"string of 6 to 11 bytes, dropped", "local x = u[i] .. '!'", "local x = u[i]"},
    {"string of 105 to 110 bytes, dropped", "local x = u[i] .. long", "local x = u[i]"},
    {"closure of one upvalue, dropped", "local x = function() return i end", "local x = i"},
    {"string of 4 to 8 bytes, dropped, a small string table", "local x = a[i % 300 + 1] .. b[i % 331 + 1]",
     "local x, y = a[i % 300 + 1], b[i % 331 + 1]", kSmallHeapSetup},
};

// A full collection of what a loop dropped, with the collector stopped while it ran, against a full
// collection with nothing to free: the sweep's time a byte freed.
struct stSweepCase {
    const char* name;
    const char* body;
};

const stSweepCase kSweepCases[] = {
    {"tables {}", "t[i] = {}"},
    {"tables {x, y}", "t[i] = {x = i, y = i}"},
    {"strings of 6 to 11 bytes", "t[i] = u[i] .. '!'"},
    {"strings of 105 to 110 bytes", "t[i] = u[i] .. long"},
    {"closures of one upvalue", "t[i] = function() return i end"},
};

// Passes a run makes: half of a set-up of 200,000 objects, so that a kept run's heap (and the
// garbage the pause lets it reach) stays well under the script's cap.
constexpr int kHeapPasses = 100000;
// Names to make strings of ('name1' to 'name100000'), and 100 bytes to make long ones (which Lua does
// not intern).
const std::string kHeapSetup = "local u = {} for i = 1, 100000 do u[i] = 'name' .. i end\nlocal long = '" +
                               std::string(100, '.') + "'\n";

struct stHeapCount {
    uint64_t allocated = 0;
    uint64_t freed = 0;
};
stHeapCount g_heapCount;

void* CountingAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    const size_t old = ptr ? osize : 0;
    void* block = ScriptAlloc(ud, ptr, osize, nsize);
    if (block || nsize == 0) {
        if (nsize > old)
            g_heapCount.allocated += nsize - old;
        else
            g_heapCount.freed += old - nsize;
    }
    return block;
}

// Counts the heap's traffic while it lives; the state keeps its own allocator's data.
class HeapCounting {
public:
    explicit HeapCounting(lua_State* state) : m_state(state) {
        g_heapCount = stHeapCount();
        lua_getallocf(state, &m_ud);
        lua_setallocf(state, CountingAlloc, m_ud);
    }
    ~HeapCounting() { lua_setallocf(m_state, ScriptAlloc, m_ud); }
    HeapCounting(const HeapCounting&) = delete;
    HeapCounting& operator=(const HeapCounting&) = delete;

private:
    lua_State* m_state;
    void* m_ud = nullptr;
};

struct stHeapRun {
    double seconds = 0;
    uint64_t charged = 0;
    stHeapCount count;

    void Add(double runSeconds, uint64_t runCharged) {
        seconds += runSeconds;
        charged += runCharged;
        count.allocated += g_heapCount.allocated;
        count.freed += g_heapCount.freed;
    }
};

// Runs run(n) as one timed entry, from a full collection.
void HeapRun(lua_State* state, int run, bool givenBack, stHeapRun& side, std::string& error) {
    CollectScriptGarbage(state);
    if (givenBack) malloc_trim(0);
    uint64_t charged = 0;
    HeapCounting counting(state);
    const double seconds = TimedRun(state, run, kHeapPasses, charged, error);
    side.Add(seconds, charged);
}

std::string HeapChunk(const char* body, const char* base, const char* setup = nullptr) {
    const auto loop = [](const char* text) {
        return std::string("function(n) local t = {} for i = 1, n do ") + text + " end end";
    };
    return (setup ? std::string(setup) : kHeapSetup) + "return " + loop(body) + ", " +
           loop(base ? base : "do end");
}

// The time of the row's side beyond the baseline's, a byte of bytes.
void CountPerByte(benchmark::State& state, const stHeapRun sides[2], double bytes, double unitNs) {
    const double ns = (sides[0].seconds - sides[1].seconds) * 1e9 / bytes;
    state.counters["ns_per_byte"] = ns;
    state.counters["units_per_byte"] = ns / unitNs;
    state.counters["unit_ns"] = unitNs;
    state.counters["bytes_per_pass"] = bytes / (double(state.iterations()) * kHeapPasses);
}

void CountHeapRow(benchmark::State& state, const stHeapRun sides[2], double unitNs) {
    const double bytes = double(sides[0].count.allocated) - double(sides[1].count.allocated);
    CountPerByte(state, sides, bytes, unitNs);
    state.counters["freed_per_byte"] = (double(sides[0].count.freed) - double(sides[1].count.freed)) / bytes;
    state.counters["charged_per_byte"] = (double(sides[0].charged) - double(sides[1].charged)) / bytes;
}

void BM_Heap(benchmark::State& state, const stHeapCase& c) {
    stFixture& f = Fixture();
    if (!Going(state, f.error)) return;
    lua_State* lua = f.scene->LuaState();
    std::string error;
    std::vector<int> refs(2, LUA_NOREF);
    RunChunk(lua, HeapChunk(c.body, c.base, c.setup), nullptr, refs, error);
    stHeapRun sides[2];  // the row's, the baseline's
    double unitSeconds = 0;
    uint64_t unitCharged = 0;
    int64_t iteration = 0;
    for (auto _ : state) {
        if (!Going(state, error)) break;
        const int first = int(iteration++ % 2);
        for (int k = 0; k < 2 && error.empty(); ++k)
            HeapRun(lua, refs[size_t(first ^ k)], c.givenBack, sides[first ^ k], error);
        unitSeconds += TimedRun(lua, f.unitLoop, kUnitPasses, unitCharged, error);
    }
    for (int ref : refs) luaL_unref(lua, LUA_REGISTRYINDEX, ref);
    CollectScriptGarbage(lua);
    if (!Going(state, error)) return;
    CountHeapRow(state, sides,
                 unitSeconds * 1e9 / (double(state.iterations()) * kUnitPasses * kInstructionsPerPass));
}

// Times a full collection with the counting allocator: what it freed goes into side.
void TimedCollection(lua_State* state, stHeapRun& side) {
    HeapCounting counting(state);
    const Clock::time_point start = Clock::now();
    CollectScriptGarbage(state);
    side.Add(Seconds(Clock::now() - start), 0);
}

void BM_Sweep(benchmark::State& state, const stSweepCase& c) {
    stFixture& f = Fixture();
    if (!Going(state, f.error)) return;
    lua_State* lua = f.scene->LuaState();
    std::string error;
    std::vector<int> refs(2, LUA_NOREF);
    RunChunk(lua, HeapChunk(c.body, nullptr), nullptr, refs, error);
    stHeapRun sides[2];  // the collection of the dropped objects, the empty one's
    double unitSeconds = 0;
    uint64_t unitCharged = 0;
    for (auto _ : state) {
        if (!Going(state, error)) break;
        CollectScriptGarbage(lua);
        lua_gc(lua, LUA_GCSTOP, 0);
        uint64_t charged = 0;
        TimedRun(lua, refs[0], kHeapPasses, charged, error);
        TimedCollection(lua, sides[0]);
        TimedCollection(lua, sides[1]);
        lua_gc(lua, LUA_GCRESTART, 0);
        unitSeconds += TimedRun(lua, f.unitLoop, kUnitPasses, unitCharged, error);
    }
    for (int ref : refs) luaL_unref(lua, LUA_REGISTRYINDEX, ref);
    CollectScriptGarbage(lua);
    if (!Going(state, error)) return;
    const double unitNs =
        unitSeconds * 1e9 / (double(state.iterations()) * kUnitPasses * kInstructionsPerPass);
    CountPerByte(state, sides, double(sides[0].count.freed) - double(sides[1].count.freed), unitNs);
}

// The longest single step of the collector over a heap of 64 MiB of small tables held in one
// table, at Lua's default settings (run with --collector_step): a state of its own (the script's
// cap is 64 MiB), its steps made inside the allocations of a set-up that goes on replacing the
// table's entries, each timed in the thread's processor time (a busy machine's preemptions would
// lengthen the clock's).
constexpr int kStepHeapKiB = 64 * 1024;
constexpr int kStepReplacements = 4000000;

void BM_CollectorStep(benchmark::State& state) {
    int64_t longest = 0;
    double steps = 0;
    for (auto _ : state) {
        lua_State* lua = luaL_newstate();
        lua_gc(lua, LUA_GCSTOP, 0);
        lua_createtable(lua, 0, 0);
        int held = 0;
        while (lua_gc(lua, LUA_GCCOUNT, 0) < kStepHeapKiB) {
            lua_createtable(lua, 0, 0);
            lua_rawseti(lua, 1, ++held);
        }
        lua_gc(lua, LUA_GCRESTART, 0);
        int most = 0;
        for (int k = 0; k < kStepReplacements; ++k) {
            const int64_t start = ThreadCpuNanoseconds();
            lua_createtable(lua, 0, 0);
            lua_rawseti(lua, 1, k % held + 1);
            const int64_t ns = ThreadCpuNanoseconds() - start;
            longest = std::max(longest, ns);
            if (ns > 1000000) ++steps;
            most = std::max(most, lua_gc(lua, LUA_GCCOUNT, 0));
        }
        state.counters["held"] = held;
        state.counters["heap_mib_most"] = most / 1024.0;
        lua_close(lua);
    }
    state.counters["longest_ms"] = double(longest) / 1e6;
    state.counters["over_1ms_per_run"] = steps / double(state.iterations());
}

// Keeps each run's counters for the table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                runs[run.run_name.function_name].push_back(run.counters);
        ConsoleReporter::ReportRuns(reports);
    }
    std::map<std::string, std::vector<benchmark::UserCounters>> runs;
};

struct stSummary {
    double median = 0, low = 0, high = 0;
};

stSummary Summarize(const std::vector<benchmark::UserCounters>& runs, const char* counter) {
    std::vector<double> values;
    for (const auto& counters : runs) values.push_back(counters.at(counter).value);
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

std::string CaseName(size_t index) {
    const stCase& c = kCases[index];
    char name[160];
    std::snprintf(name, sizeof name, "price/%02zu/%s%s", index, c.binding,
                  c.flags & kSkipping ? "/skipping" : "");
    return name;
}

const char* How(const stCase& c) {
    if (c.flags & kYields) return c.flags & kSkipping ? "resume, skipping" : "resume";
    if (c.flags & kSkipping) return "loop, skipping";
    return c.flags & kLoader ? "loop, new names" : "loop";
}

void PrintSeries(const std::vector<const stCase*>& rows, const std::vector<stSummary>& ns,
                 const std::vector<stSummary>& units) {
    std::printf(
        "\n| cost | from the rows of | ns | units | fixed part: ns | units |\n"
        "|---|---|---:|---:|---:|---:|\n");
    for (size_t a = 0; a < rows.size(); ++a) {
        for (size_t b = a + 1; b < rows.size(); ++b) {
            if (!rows[a]->series || !rows[b]->series) continue;
            if (std::string(rows[a]->series) != rows[b]->series) continue;
            const double span = rows[b]->size - rows[a]->size;
            const double slopeNs = (ns[b].median - ns[a].median) / span;
            const double slopeUnits = (units[b].median - units[a].median) / span;
            std::printf("| %s | %s (%s), sizes %g and %g | %.3f | %.3f | %.0f | %.0f |\n", rows[a]->series,
                        rows[a]->binding, How(*rows[a]), rows[a]->size, rows[b]->size, slopeNs, slopeUnits,
                        ns[a].median - slopeNs * rows[a]->size, units[a].median - slopeUnits * rows[a]->size);
        }
    }
}

void PrintTable(const TableReporter& reporter) {
    const auto unit = reporter.runs.find("lua_instruction");
    if (unit != reporter.runs.end()) {
        const stSummary ns = Summarize(unit->second, "unit_ns");
        std::printf(
            "\nUnit: one Lua instruction = %.3f ns (median of %zu runs, %.3f to %.3f); the budget "
            "charged %.3f units a pass of the two-instruction loop.\n",
            ns.median, unit->second.size(), ns.low, ns.high,
            Summarize(unit->second, "charged_per_pass").median);
    }
    std::printf(
        "\n| binding | arguments | how | ns | units | charged today | ns, lowest to highest run |\n"
        "|---|---|---|---:|---:|---:|---:|\n");
    std::vector<const stCase*> rows;
    std::vector<stSummary> ns, units;
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const auto found = reporter.runs.find(CaseName(i));
        if (found == reporter.runs.end()) continue;
        const stCase& c = kCases[i];
        rows.push_back(&c);
        ns.push_back(Summarize(found->second, "ns"));
        units.push_back(Summarize(found->second, "units"));
        std::printf("| %s | %s | %s | %.0f | %.0f | %.0f | %.0f to %.0f |\n", c.binding, c.arguments, How(c),
                    ns.back().median, units.back().median, Summarize(found->second, "charged").median,
                    ns.back().low, ns.back().high);
    }
    PrintSeries(rows, ns, units);
}

}  // namespace

// The collector's longest step takes half a minute to measure and is no price: it runs only when
// asked for with --collector_step.
bool TakeCollectorStepFlag(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--collector_step") != 0) continue;
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        return true;
    }
    return false;
}

int main(int argc, char** argv) {
    const bool collectorStep = TakeCollectorStepFlag(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RegisterBenchmark("lua_instruction", BM_LuaInstruction)->Unit(benchmark::kMillisecond);
    for (size_t i = 0; i < std::size(kCases); ++i)
        benchmark::RegisterBenchmark(CaseName(i).c_str(), [i](benchmark::State& state) {
            BM_Price(state, kCases[i]);
        })->Unit(benchmark::kMicrosecond);
    for (const stHeapCase& c : kHeapCases)
        benchmark::RegisterBenchmark((std::string("heap/") + c.name).c_str(), [&c](benchmark::State& state) {
            BM_Heap(state, c);
        })->Unit(benchmark::kMillisecond);
    for (const stSweepCase& c : kSweepCases)
        benchmark::RegisterBenchmark((std::string("sweep/") + c.name).c_str(), [&c](benchmark::State& state) {
            BM_Sweep(state, c);
        })->Unit(benchmark::kMillisecond);
    if (collectorStep)
        benchmark::RegisterBenchmark("collector_step/64MiB", BM_CollectorStep)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTable(reporter);
    TearDown();
    benchmark::Shutdown();
    return 0;
}
