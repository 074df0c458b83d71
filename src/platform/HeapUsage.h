#pragma once
// The bytes the C library's allocator has handed out and not yet taken back: small blocks in use
// plus those it mapped on their own. Under AddressSanitizer, whose allocator replaces the C
// library's, the bytes it has allocated.
#include <cstddef>

size_t HeapBytesInUse();
