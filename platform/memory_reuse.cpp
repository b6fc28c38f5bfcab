#include "platform/memory_reuse.h"

#include <malloc.h>

namespace platform {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  // Up to this size a buffer comes from the heap, not from a mapping of its
  // own, and freed heap memory at its top stays up to the same size.
  constexpr int kLargestReused = 64 << 20;
  ::mallopt(M_MMAP_THRESHOLD, kLargestReused);
  ::mallopt(M_TRIM_THRESHOLD, kLargestReused);
#endif
}

}  // namespace platform
