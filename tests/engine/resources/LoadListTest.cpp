/*
 * Exercises the handle cache, the resource list and the step-driven async loader. A counting
 * loader stands in for the library loader so that loads and deletions can be counted. The list
 * tests feed cached handles, loaders and sound players into an AsyncLoadResourceList and check
 * that IsLoaded reports each outcome once and that Clear releases every item. The loader tests
 * drive UpdateTaskList one frame at a time and read GetState, where -1 is still running, 1
 * finished and 0 failed; g_TaskList shows whether the loader is still scheduled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/AsyncLoadResourceList.h"
#include "engine/resources/AsyncLoader.h"
#include "engine/resources/HandleCache.h"
#include "engine/sound/InvalidPlayer.h"
#include "support/HeadlessTest.h"

using namespace Velmora::Resource;

namespace {

class LoadListTest : public HeadlessTest {};

// The closures capture this, so the counters they update live in this struct, and it must outlive
// every call into them.
struct stCountingLoader {
    int loads = 0;
    std::vector<int32_t> deleted;
    int32_t next = 100;
    HandleLoader Loader() {
        return [this](const std::u16string& name) -> int32_t {
            ++loads;
            // "missing.png" is the one name that fails with -1. Every other name gets the next
            // handle from 100 upward, so a new handle value means a new load.
            return name == u"missing.png" ? -1 : next++;
        };
    }
    HandleDeleter Deleter() {
        return [this](int32_t h) -> int32_t {
            deleted.push_back(h);
            // 7 is just a marker, which lets a test see that the deleter's result is passed back
            // on the last release.
            return 7;
        };
    }
};

// Two loads of one name share one handle and one loader call. The first release only drops a
// reference and returns 0. The second calls the deleter and returns its 7. Any later release of
// that handle, or of a handle never loaded, returns -1.
TEST_F(LoadListTest, HandleCacheSharesOneHandleAndDeletesOnLastRelease) {
    stCountingLoader lib;
    const int32_t a = LoadCachedHandle(lib.Loader(), lib.Deleter(), u"img/a.png");
    const int32_t b = LoadCachedHandle(lib.Loader(), lib.Deleter(), u"img/a.png");
    EXPECT_EQ(a, b);
    EXPECT_EQ(lib.loads, 1);
    EXPECT_EQ(ReleaseCachedHandle(a), 0);
    EXPECT_TRUE(lib.deleted.empty());
    EXPECT_EQ(ReleaseCachedHandle(a), 7);
    EXPECT_EQ(lib.deleted, std::vector<int32_t>{a});
    EXPECT_EQ(ReleaseCachedHandle(a), -1);
    EXPECT_EQ(ReleaseCachedHandle(12345), -1);
}

// A failed load returns -1 and is not remembered, so asking again calls the loader again.
// Releasing -1 must not reach any cached entry.
TEST_F(LoadListTest, FailedLoadIsNotCachedAndCannotReleaseAnother) {
    stCountingLoader lib;
    EXPECT_EQ(LoadCachedHandle(lib.Loader(), lib.Deleter(), u"missing.png"), -1);
    EXPECT_EQ(LoadCachedHandle(lib.Loader(), lib.Deleter(), u"missing.png"), -1);
    EXPECT_EQ(lib.loads, 2);  // tried again, nothing cached
    EXPECT_EQ(ReleaseCachedHandle(-1), -1);
    EXPECT_TRUE(lib.deleted.empty());
}

TEST_F(LoadListTest, EmptyListIsLoadedAndClears) {
    AsyncLoadResourceList list;
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_TRUE(list.Clear());
}

// The handle item takes over the reference from the LoadCachedHandle call. Calling IsLoaded twice
// still fires the load callback only once, with true. The -1 item with no callbacks counts as
// finished but failed. Clear fires the release callback, and since that was the only reference,
// the deleter runs.
TEST_F(LoadListTest, HandleItemsReportOutcomeOnceAndReleaseTheCacheReference) {
    stCountingLoader lib;
    const int32_t h = LoadCachedHandle(lib.Loader(), lib.Deleter(), u"img/a.png");
    std::vector<bool> loaded, released;
    AsyncLoadResourceList list;
    list.Add(AsyncLoadResourceList::Item::InitHandle(
        h, [&](bool ok) { loaded.push_back(ok); }, [&](bool ok) { released.push_back(ok); }));
    list.Add(AsyncLoadResourceList::Item::InitHandle(-1, nullptr, nullptr));
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_EQ(loaded, std::vector<bool>{true});
    EXPECT_FALSE(list.At(1).Success());
    EXPECT_TRUE(list.Clear());
    EXPECT_EQ(released, std::vector<bool>{true});
    EXPECT_EQ(lib.deleted, std::vector<int32_t>{h});
    EXPECT_EQ(list.Size(), 0u);
}

struct stNoData {};

// Retry runs the same step again on the next update, without waiting on handle 5 again. Runs 1 to
// 3 return Retry and the state stays -1. On the fourth frame Continue ends the last step, the
// state becomes 1, and the loader leaves g_TaskList.
TEST_F(LoadListTest, RetryRunsAgainEachFrameWithoutWaiting) {
    auto loader = AsyncLoader<stNoData>::CreateAsyncLoader(5);
    int runs = 0;
    loader->AddStep([&](int32_t, stNoData&) {
        ++runs;
        return runs < 4 ? eAsyncLoadReturnCode::Retry : eAsyncLoadReturnCode::Continue;
    });
    for (int frame = 0; frame < 3; ++frame) {
        UpdateTaskList();
        EXPECT_EQ(loader->GetState(), -1);
    }
    UpdateTaskList();
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(loader->GetState(), 1);
    EXPECT_TRUE(g_TaskList.empty());
}

// A negative wait handle fails in the first frame: the state becomes 0, no step runs, the finished
// callback is not called, and the task list empties.
TEST_F(LoadListTest, FailingWaitHandleEndsWithStateZeroInFirstFrame) {
    auto loader = AsyncLoader<stNoData>::CreateAsyncLoader(-5);
    bool ran = false, finished = false;
    loader->AddStep([&](int32_t, stNoData&) {
        ran = true;
        return eAsyncLoadReturnCode::Continue;
    });
    loader->SetOnFinished([&] { finished = true; });
    UpdateTaskList();
    EXPECT_EQ(loader->GetState(), 0);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(g_TaskList.empty());
}

// A Wait from the last step keeps the loader scheduled, with state -1, until the following update
// completes it.
TEST_F(LoadListTest, LastStepThatWaitsKeepsTheLoaderRunningUntilTheWaitEnds) {
    auto loader = AsyncLoader<stNoData>::CreateAsyncLoader(1);
    loader->AddStep([](int32_t, stNoData&) { return eAsyncLoadReturnCode::Wait; });
    UpdateTaskList();
    EXPECT_EQ(loader->GetState(), -1);  // no step left, but the wait has not ended
    EXPECT_EQ(g_TaskList.size(), 1u);
    UpdateTaskList();
    EXPECT_EQ(loader->GetState(), 1);
    EXPECT_TRUE(g_TaskList.empty());
}

// Fail skips the remaining steps, leaves OnFinished uncalled and sets the state to 0. The list
// item then finds that state and reports false to its callback.
TEST_F(LoadListTest, FailingStepEndsTheLoaderWithStateZero) {
    auto loader = AsyncLoader<stNoData>::CreateAsyncLoader(1);
    bool laterRan = false, finished = false;
    loader->AddStep([](int32_t, stNoData&) { return eAsyncLoadReturnCode::Fail; });
    loader->AddStep([&](int32_t, stNoData&) {
        laterRan = true;
        return eAsyncLoadReturnCode::Continue;
    });
    loader->SetOnFinished([&] { finished = true; });
    AsyncLoadResourceList list;
    bool outcome = true;
    list.Add(AsyncLoadResourceList::Item::InitLoader(
        loader, [&](bool ok) { outcome = ok; }, nullptr));
    UpdateTaskList();
    EXPECT_EQ(loader->GetState(), 0);
    EXPECT_FALSE(laterRan);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(g_TaskList.empty());
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_FALSE(outcome);
}

// The test's own reference ends at the inner closing brace. The first update runs the Wait step,
// and the second finishes the loader and drops it from the task list. After that only the list
// item still holds the loader, yet it reads the success.
TEST_F(LoadListTest, LoaderItemSeesFinalStateAfterTaskListDroppedTheLoader) {
    AsyncLoadResourceList list;
    bool outcome = false;
    {
        auto loader = AsyncLoader<stNoData>::CreateAsyncLoader(1);
        loader->AddStep([](int32_t, stNoData&) { return eAsyncLoadReturnCode::Wait; });
        loader->AddStep([](int32_t, stNoData&) { return eAsyncLoadReturnCode::Continue; });
        list.Add(AsyncLoadResourceList::Item::InitLoader(
            loader, [&](bool ok) { outcome = ok; }, nullptr));
    }
    UpdateTaskList();
    EXPECT_FALSE(list.IsLoaded());
    UpdateTaskList();  // finishes and is dropped: the list holds the only trace of it
    EXPECT_TRUE(g_TaskList.empty());
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_TRUE(outcome);
}

// IsLoaded stops at the unfinished first item, so the second item's callback is never reached.
// Clear returns false because an item was unfinished, but it still releases every item and empties
// the list.
TEST_F(LoadListTest, IsLoadedStopsAtFirstUnfinishedAndClearReportsButReleases) {
    auto loader = AsyncLoader<stNoData>::CreateAsyncLoader(1);
    loader->AddStep([](int32_t, stNoData&) { return eAsyncLoadReturnCode::Retry; });
    int polledSecond = 0;
    bool releasedFirst = false;
    AsyncLoadResourceList list;
    list.Add(AsyncLoadResourceList::Item::InitLoader(loader, nullptr, [&](bool) { releasedFirst = true; }));
    list.Add(AsyncLoadResourceList::Item::InitHandle(
        3, [&](bool) { ++polledSecond; }, nullptr));
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(polledSecond, 0);
    EXPECT_FALSE(list.Clear());
    EXPECT_TRUE(releasedFirst);
    EXPECT_EQ(list.Size(), 0u);
}

// After one Retry the list is cleared. The next update does not run the step again, the loader
// ends with state 0, and it leaves the task list.
TEST_F(LoadListTest, ClearingAnUnfinishedLoaderStopsItsRemainingSteps) {
    auto loader = AsyncLoader<stNoData>::CreateAsyncLoader(1);
    int runs = 0;
    loader->AddStep([&](int32_t, stNoData&) {
        return ++runs < 2 ? eAsyncLoadReturnCode::Retry : eAsyncLoadReturnCode::Continue;
    });
    AsyncLoadResourceList list;
    list.Add(AsyncLoadResourceList::Item::InitLoader(loader, nullptr, nullptr));
    UpdateTaskList();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(list.Clear());
    UpdateTaskList();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(loader->GetState(), 0);
    EXPECT_TRUE(g_TaskList.empty());
}

// A silent player that counts its releases.
class FakeSound : public SoundPlayer::CInvalidPlayer {
public:
    // The counter is held by pointer, so the int it points to must outlive the player.
    explicit FakeSound(int* releases) : CInvalidPlayer(nullptr), m_releases(releases) {}
    // Release deletes the object, so a FakeSound must be created with new and never touched after
    // it is released.
    void Release() override {
        ++*m_releases;
        delete this;
    }

private:
    int* m_releases;
};

// The list takes the raw FakeSound, and Clear releases it exactly once, as the counter shows.
TEST_F(LoadListTest, SoundItemIsOwnedAndReleasedOnce) {
    int releases = 0;
    AsyncLoadResourceList list;
    list.Add(AsyncLoadResourceList::Item::InitSound(new FakeSound(&releases), nullptr, nullptr));
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_TRUE(list.Clear());
    EXPECT_EQ(releases, 1);
}

}  // namespace
