#pragma once
// Memory for a large table that is looked into at random (a name index of a
// whole user file): from a couple of mebibytes up it is taken in huge pages
// where the system offers them, so that a lookup is not also a miss of the
// address cache.  An allocator for std::vector.
#include <cstddef>
#include <new>

namespace platform {

void* AllocateLargeTable(std::size_t bytes);
void FreeLargeTable(void* p, std::size_t bytes) noexcept;

template <class T>
struct LargeTableAllocator {
  using value_type = T;
  LargeTableAllocator() = default;
  template <class U>
  LargeTableAllocator(const LargeTableAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateLargeTable(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeLargeTable(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const LargeTableAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace platform
