#pragma once
// Process-wide, reference-counted table of library handles by file name: asking twice
// for the same image yields the same handle, deleted when the last user releases it.
#include <cstdint>
#include <functional>
#include <string>

namespace Velmora {
namespace Resource {

using HandleLoader = std::function<int32_t(const std::u16string& name)>;
using HandleDeleter = std::function<int32_t(int32_t handle)>;

struct CachedHandle {
    int32_t handle;
    std::u16string name;
    int32_t count;
    HandleDeleter deleter;
};

// Returns the cached handle for name (count + 1) or loads it. A failed load (-1) is
// returned but not cached, so releasing it can never release somebody else's entry.
int32_t LoadCachedHandle(const HandleLoader& loader, const HandleDeleter& deleter,
                         const std::u16string& name);

// -1 when the handle is not cached, 0 when only the count went down, otherwise the
// deleter's result.
int32_t ReleaseCachedHandle(int32_t handle);

// Reference count of a cached handle, 0 when it is not cached.
int32_t CachedHandleCount(int32_t handle);

}  // namespace Resource
}  // namespace Velmora
