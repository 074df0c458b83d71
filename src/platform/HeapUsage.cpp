/*
 * Reports heap bytes in use: from the sanitizer runtime under AddressSanitizer or ThreadSanitizer,
 * detected by clang's feature test or GCC's macros, otherwise from glibc's mallinfo2.
 */
#include "platform/HeapUsage.h"

#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define HEAP_USAGE_FROM_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HEAP_USAGE_FROM_SANITIZER 1
#endif

#if defined(HEAP_USAGE_FROM_SANITIZER)
// The sanitizer runtimes export it; g++ ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

size_t HeapBytesInUse() {
#if defined(HEAP_USAGE_FROM_SANITIZER)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    // uordblks counts in-use bytes in the arenas; hblkhd adds blocks mapped on their own.
    return info.uordblks + info.hblkhd;
#endif
}
