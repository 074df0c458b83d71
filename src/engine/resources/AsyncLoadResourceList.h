#pragma once
// A load list collects what a scene started loading (library image handles, sound
// players, step-by-step loaders); the scene polls it once a frame until everything is
// in and empties it when it leaves.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/resources/AsyncLoader.h"

namespace SoundPlayer {
class ISound;
}

namespace Velmora {
namespace Resource {

class AsyncLoadResourceList {
public:
    using Callback = std::function<void(bool success)>;

    class Item {
    public:
        enum eKind : int32_t { KindNone = 0, KindHandle = 1, KindSound = 2, KindLoader = 3 };

        Item() = default;
        Item(Item&& other) noexcept;
        Item& operator=(Item&& other) noexcept;
        Item(const Item&) = delete;
        Item& operator=(const Item&) = delete;
        ~Item();

        // The item owns one reference of a cached handle, or the sound object.
        static Item InitHandle(int32_t handle, Callback loaded, Callback released);
        // Defined by the sound library, which sits above this one.
        static Item InitSound(SoundPlayer::ISound* sound, Callback loaded, Callback released);
        static Item InitLoader(const std::shared_ptr<IAsyncLoader>& loader, Callback loaded,
                               Callback released);

        // True once the item has finished, successfully or not.
        bool Poll();
        void Release();

        int32_t Kind() const { return m_kind; }
        int32_t Handle() const { return m_handle; }
        bool Done() const { return m_done; }
        bool Success() const { return m_success; }

    private:
        int32_t m_kind = KindNone;
        int32_t m_handle = -1;
        // The sound kind reaches its sound only through these, set by InitSound.
        std::function<int()> m_soundLoadState;
        std::function<void()> m_releaseSound;
        std::weak_ptr<IAsyncLoader> m_loader;
        std::shared_ptr<stLoaderOutcome> m_loaderOutcome;
        Callback m_loaded;
        bool m_done = false;
        Callback m_released;
        bool m_success = false;
    };

    AsyncLoadResourceList() = default;
    AsyncLoadResourceList(const AsyncLoadResourceList&) = delete;
    AsyncLoadResourceList& operator=(const AsyncLoadResourceList&) = delete;
    // Destroying a list does not release its handles (Clear does): global lists outlive
    // the handle cache at process exit.
    ~AsyncLoadResourceList() = default;

    void Add(Item item) { m_items.push_back(std::move(item)); }

    // Polls in order and stops at the first unfinished item (later ones are not polled).
    bool IsLoaded();

    // Releases every item and empties the list. An unfinished item is a caller's error
    // (callers poll IsLoaded first): it is logged and false returned, but everything is
    // released all the same so that nothing leaks at shutdown.
    bool Clear();

    size_t Size() const { return m_items.size(); }
    Item& At(size_t i) { return m_items.at(i); }

private:
    std::vector<Item> m_items;
};

}  // namespace Resource
}  // namespace Velmora
