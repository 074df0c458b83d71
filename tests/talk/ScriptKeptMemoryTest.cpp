// What the game keeps outside the Lua heap for a script's calls, counted by the C library's
// allocator (or the sanitizer's): after the largest calls a script can make, it stays within what
// the script's account was charged for them, plus a little.
#include <lua.hpp>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/HeapUsage.h"
#include "talk/GameTalkFixture.h"
#include "talk/ScriptHost.h"

namespace talktest {
namespace {

// Whatever one call keeps beside its charge: a node, a handle's control block, the allocator's
// rounding of a few blocks. The calls below keep megabytes when uncharged.
constexpr size_t kSlack = 96 * 1024;
// The allocator's overhead on the Lua heap's own blocks, which the account counts by their
// requested sizes only, as a share of those sizes (the scripts below grow the heap by blocks of
// a hundred bytes or so).
constexpr size_t kHeapBlockOverheadPercent = 30;

const std::string kLongestText(BasicADVLayer::kMaxScriptTextBytes, 'm');

struct stKeptCase {
    const char* name;
    // Run in a scenario before the measures (its set-up) and between them (the calls, which end by
    // setting the global done).
    std::string setUp;
    std::string calls;
    // Made from the test between the measures in place of the scenario's calls, for those that
    // would wait for the player.
    std::function<void(sopsopADV&)> direct;
};

const std::string kPlaced = "local g = g_ADVObject g:regChara('a', 'chara/a', 'A') g:active('a', 0, 0)\n";

const stKeptCase kKeptCases[] = {
    {"handles on a character whose face changes, every one kept", kPlaced,
     "keep = {} for i = 1, 600 do g:active('a', 0, i % 40) keep[#keep + 1] = g:getCharDrawObjByPos(0)\n"
     "  if i % 40 == 0 then g:wait(1) end end\n"
     "done = true",
     nullptr},
    {"the longest messages, filling the backlog", kPlaced, "",
     [](sopsopADV& game) {
         // One a frame, as each waits for the player.
         for (int i = 0; i < 60; ++i) {
             game.message("a", (std::to_string(i) + kLongestText).substr(0, kLongestText.size()).c_str());
             game.drawObjects->UpdateAll(false);
         }
     }},
    {"the longest image names", "local g = g_ADVObject", "",
     [](sopsopADV& game) {
         for (int i = 0; i < 2000; ++i) {
             const std::string name =
                 std::to_string(i) + std::string(BasicADVLayer::kMaxScriptPathBytes - 8, 'i');
             game.createCache(name.c_str());
         }
     }},
    {"backgrounds stacked thousands of times", "local g = g_ADVObject", "",
     [](sopsopADV& game) {
         for (int frame = 0; frame < 20; ++frame) {
             for (int i = 0; i < 95; ++i) game.drawBG(i % 5);
             game.drawObjects->UpdateAll(false);
         }
     }},
};

class ScriptKeptMemoryTest : public GameTalkTest {
protected:
    void SetUp() override {
        GameTalkTest::SetUp();
        WriteFortyFaceChara();
    }
    // The recorder's list of the images loaded is the test's, not the game's.
    size_t InUse() {
        images->loaded.clear();
        images->loaded.shrink_to_fit();
        return HeapBytesInUse();
    }
    ScriptMemoryAccount& Account() { return *ScriptAccount(game->LuaState()); }
    size_t HeapUsed() { return Account().Used() - Account().Charged(eScriptPool::Memory); }
    bool Global(const char* name) {
        lua_getglobal(game->LuaState(), name);
        const bool set = lua_toboolean(game->LuaState(), -1);
        lua_pop(game->LuaState(), 1);
        return set;
    }
    // Frames until the global is set; false when it never is.
    bool PlayUntil(const char* name) {
        for (int frame = 0; frame < 200 && !game->IsFinished(); ++frame) {
            if (Global(name)) return true;
            GameFrame();
        }
        return Global(name);
    }
};

TEST_F(ScriptKeptMemoryTest, WhatTheGameKeepsIsCharged) {
    for (const stKeptCase& c : kKeptCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(MakeGame());
        WriteScript("talk/script/scenario/kept.lua",
                    c.setUp + "\nready = true g:wait(1)\n" + c.calls + "\nwhile true do g:wait(1) end");
        game->SetScriptPath("talk/script/scenario/kept.lua");
        ASSERT_TRUE(PlayUntil("ready"));
        const size_t heapBefore = HeapUsed();
        const size_t chargedBefore = Account().Charged(eScriptPool::Memory);
        const size_t before = InUse();
        if (c.direct)
            c.direct(*game);
        else
            ASSERT_TRUE(PlayUntil("done")) << Stdout().substr(0, 2000);
        game->drawObjects->UpdateAll(false);
        const size_t heapGrowth = HeapUsed() - std::min(HeapUsed(), heapBefore);
        const size_t charged = Account().Charged(eScriptPool::Memory) - chargedBefore;
        const size_t after = InUse();
        const size_t total = after - std::min(after, before);
        const size_t kept = total - std::min(total, heapGrowth * (100 + kHeapBlockOverheadPercent) / 100);
        EXPECT_LE(kept, charged + kSlack) << "charged " << charged << ", heap " << heapGrowth;
        game.reset();
    }
}

}  // namespace
}  // namespace talktest
