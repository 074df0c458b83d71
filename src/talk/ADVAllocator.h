#pragma once
// The talk engine's pooled allocator. Every draw object, effect entry, effect list and
// message structure is made through ADV_make_shared: a message of 150 glyphs makes some
// 450 small objects at once, and the pool hands them out without going to the heap.
//
// Single objects come from per-size pools (main thread only, so the pools take no lock);
// arrays go to the heap. Sanitizer builds use the heap for everything, so leaks and
// use-after-free inside the talk engine stay visible.
#include <cstddef>
#include <memory>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define ADV_POOLED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADV_POOLED 0
#endif
#endif
#ifndef ADV_POOLED
#define ADV_POOLED 1
#endif

#if ADV_POOLED
#include <boost/pool/pool_alloc.hpp>
#endif

template <typename T>
class ADV_allocator {
public:
    using value_type = T;

    ADV_allocator() noexcept = default;
    template <typename U>
    ADV_allocator(const ADV_allocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
#if ADV_POOLED
        if (n == 1) {
            T* p = Pool::allocate();
            if (!p) throw std::bad_alloc();
            return p;
        }
#endif
        return std::allocator<T>().allocate(n);
    }

    void deallocate(T* p, std::size_t n) noexcept {
#if ADV_POOLED
        if (n == 1) {
            Pool::deallocate(p);
            return;
        }
#endif
        std::allocator<T>().deallocate(p, n);
    }

private:
#if ADV_POOLED
    using Pool = boost::fast_pool_allocator<T, boost::default_user_allocator_new_delete,
                                            boost::details::pool::null_mutex, 64>;
#endif
};

template <typename T, typename U>
bool operator==(const ADV_allocator<T>&, const ADV_allocator<U>&) noexcept {
    return true;
}
template <typename T, typename U>
bool operator!=(const ADV_allocator<T>&, const ADV_allocator<U>&) noexcept {
    return false;
}

template <typename T, typename... Args>
std::shared_ptr<T> ADV_make_shared(Args&&... args) {
    return std::allocate_shared<T>(ADV_allocator<T>(), std::forward<Args>(args)...);
}
