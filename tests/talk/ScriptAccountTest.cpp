// The one account of what a script makes the game hold: charges fit or change nothing, records
// give back exactly what they took (never more), and an account outlives its state for as long
// as a record holds a charge of it.
#include <gtest/gtest.h>

#include "talk/ScriptHost.h"
#include "talk/ScriptMemory.h"

namespace {

constexpr size_t kReserve = size_t(1) << 20;  // what outside charges leave free for the heap

TEST(ScriptAccountTest, ChargesFitOrChangeNothing) {
    ScriptMemoryAccountPtr account(new ScriptMemoryAccount(kReserve + 1000, 500));
    account->HeapChanged(0, 100);
    ScriptCharge names, pixels;
    EXPECT_TRUE(names.Add(account.get(), eScriptPool::Memory, 900));
    EXPECT_FALSE(names.Add(account.get(), eScriptPool::Memory, 1));  // the heap's 100 came first
    EXPECT_EQ(account->Used(), 1000u);
    EXPECT_FALSE(account->HeapMayGrow(kReserve + 1));
    EXPECT_TRUE(account->HeapMayGrow(kReserve));
    // The pixel pool is a budget of its own, apart from the cap.
    EXPECT_TRUE(pixels.Add(account.get(), eScriptPool::ImagePixels, 500));
    EXPECT_FALSE(pixels.Add(account.get(), eScriptPool::ImagePixels, 1));
    EXPECT_EQ(account->Used(), 1000u);
    // A record gives back what it holds and never more.
    names.GiveBack(300);
    EXPECT_EQ(names.Bytes(), 600u);
    names.GiveBack(10000);
    EXPECT_EQ(names.Bytes(), 0u);
    EXPECT_EQ(account->Charged(eScriptPool::Memory), 0u);
    EXPECT_EQ(account->Used(), 100u);
    pixels.Clear();
    EXPECT_EQ(account->Charged(eScriptPool::ImagePixels), 0u);
}

TEST(ScriptAccountTest, RecordsOutliveTheirStateAndMoveWhole) {
    ScriptCharge record;
    ScriptMemoryAccount* first = new ScriptMemoryAccount(kReserve + 1000, 0);
    ScriptMemoryAccountPtr second(new ScriptMemoryAccount(kReserve + 1000, 0));
    {
        ScriptMemoryAccountPtr held(first);
        EXPECT_TRUE(record.Add(first, eScriptPool::Memory, 400));
    }
    // The state is gone: nothing more is charged there, its charge is still given back.
    first->Close();
    EXPECT_FALSE(ScriptCharge().Add(first, eScriptPool::Memory, 1));
    // Charged to another account, the record moves there whole, or (no room) stays as it was.
    EXPECT_FALSE(record.Add(second.get(), eScriptPool::Memory, 700));
    EXPECT_EQ(first->Charged(eScriptPool::Memory), 400u);
    EXPECT_TRUE(record.Add(second.get(), eScriptPool::Memory, 100));
    EXPECT_EQ(record.Bytes(), 500u);
    EXPECT_EQ(second->Charged(eScriptPool::Memory), 500u);
    record.Clear();
    EXPECT_EQ(second->Used(), 0u);
}

TEST(ScriptAccountTest, EachKindOfRefusalIsLoggedOnce) {
    ScriptMemoryAccountPtr account(new ScriptMemoryAccount(kReserve, 0));
    ScriptCharge record;
    for (int i = 0; i < 3; ++i) {
        try {
            ChargeForScript(record, account.get(), 1, kRefusedImageName, "createCache", "another image name");
            ADD_FAILURE() << "charged past the cap";
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.text, "createCache: the script's memory cap has no room for another image name");
        }
    }
    EXPECT_FALSE(account->FirstRefusal(kRefusedImageName));
    EXPECT_TRUE(account->FirstRefusal(kRefusedChara));
    // The engine's own work has no account and pays nothing.
    EXPECT_FALSE(ChargeForScript(record, nullptr, 1, kRefusedChara, "regChara", "another character"));
}

}  // namespace
