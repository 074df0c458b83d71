/*
 * Implements load-list items and the list that polls them. An item's kind decides how Poll reads
 * progress: a library load handle, the sound's state function, or a loader's state, falling back
 * to the loader's shared outcome once the task list has dropped it. Poll latches the first
 * finished result, runs the loaded callback once and answers true from then on. Release runs the
 * released callback, gives back what the kind owns and clears the callbacks and the done flag.
 */
#include "engine/resources/AsyncLoadResourceList.h"

#include <utility>

#include "engine/resources/HandleCache.h"
#include "platform/DxAsyncLoad.h"
#include "platform/Log.h"

namespace Velmora {
namespace Resource {

using Item = AsyncLoadResourceList::Item;

// Delegates to move assignment; the defaulted members start empty, so there is nothing to lose
// before it runs.
Item::Item(Item&& other) noexcept {
    *this = std::move(other);
}

Item& Item::operator=(Item&& other) noexcept {
    if (this != &other) {
        // Each field is exchanged for its empty value, so the moved-from item becomes KindNone
        // with no release function and its destructor does nothing.
        m_kind = std::exchange(other.m_kind, KindNone);
        m_handle = std::exchange(other.m_handle, -1);
        m_soundLoadState = std::exchange(other.m_soundLoadState, nullptr);
        m_releaseSound = std::exchange(other.m_releaseSound, nullptr);
        m_loader = std::move(other.m_loader);
        m_loaderOutcome = std::move(other.m_loaderOutcome);
        m_loaded = std::move(other.m_loaded);
        m_done = std::exchange(other.m_done, false);
        m_released = std::move(other.m_released);
        m_success = std::exchange(other.m_success, false);
    }
    return *this;
}

// An item that was never released still owns its sound; the handle reference and the
// loader are owned elsewhere (the cache and the task list).
Item::~Item() {
    if (m_releaseSound) m_releaseSound();
}

Item Item::InitHandle(int32_t handle, Callback loaded, Callback released) {
    Item item;
    item.m_kind = KindHandle;
    item.m_handle = handle;
    item.m_loaded = std::move(loaded);
    item.m_released = std::move(released);
    return item;
}

Item Item::InitLoader(const std::shared_ptr<IAsyncLoader>& loader, Callback loaded, Callback released) {
    Item item;
    item.m_kind = KindLoader;
    item.m_loader = loader;
    if (loader) item.m_loaderOutcome = loader->Outcome();
    item.m_loaded = std::move(loaded);
    item.m_released = std::move(released);
    return item;
}

bool Item::Poll() {
    if (m_done) return true;
    bool finished = false;
    bool success = false;
    switch (m_kind) {
        case KindHandle: {
            // Library state 1 means still loading and 0 loaded; any other value finishes the item
            // as failed.
            const int s = DxGetAsyncLoadState(m_handle);
            finished = s != 1;
            success = s == 0;
            break;
        }
        case KindSound: {
            // A sound with no state function reads as 0, which finishes it as failed.
            const int s = m_soundLoadState ? m_soundLoadState() : 0;
            finished = s != -1;
            success = s == 1;
            break;
        }
        case KindLoader: {
            int s = -1;
            if (auto loader = m_loader.lock()) {
                s = loader->GetState();
            } else if (m_loaderOutcome) {
                // The task list dropped the loader when it finished; its outcome stays.
                // A loader destroyed before it finished counts as failed.
                s = m_loaderOutcome->state == -1 ? 0 : m_loaderOutcome->state;
            } else {
                // Neither a live loader nor an outcome (InitLoader was given null): the item
                // finishes as failed on its first poll.
                s = 0;
            }
            finished = s != -1;
            success = s == 1;
            break;
        }
        default:
            // A KindNone item (default or moved-from) never finishes, so a list holding one never
            // reports itself loaded.
            return false;
    }
    if (finished) {
        m_success = success;
        if (m_loaded) m_loaded(success);
        m_done = true;
    }
    return finished;
}

void Item::Release() {
    // The callback gets the latched result, which is false for an item that never finished.
    if (m_released) m_released(m_success);
    switch (m_kind) {
        case KindHandle:
            ReleaseCachedHandle(m_handle);
            m_handle = -1;
            break;
        case KindSound:
            if (m_releaseSound) m_releaseSound();
            m_soundLoadState = nullptr;
            m_releaseSound = nullptr;
            break;
        case KindLoader:
            // A loader released before it finished (a list cleared too early) must not go on
            // to run steps that refer to the list or to what it loads.
            if (auto loader = m_loader.lock())
                if (loader->GetState() == -1) loader->Fail();
            m_loader.reset();
            m_loaderOutcome.reset();
            break;
        default:
            break;
    }
    m_loaded = nullptr;
    m_released = nullptr;
    m_done = false;
}

bool AsyncLoadResourceList::IsLoaded() {
    for (auto& item : m_items)
        if (!item.Poll()) return false;
    return true;
}

bool AsyncLoadResourceList::Clear() {
    bool allFinished = true;
    for (auto& item : m_items)
        if (!item.Poll()) allFinished = false;
    // Polling first gives unfinished items one last chance to finish and run their loaded
    // callbacks before being released.
    if (!allFinished) LogError("load list cleared while an item was still loading; releasing it anyway");
    for (auto& item : m_items) item.Release();
    m_items.clear();
    return allFinished;
}

}  // namespace Resource
}  // namespace Velmora
