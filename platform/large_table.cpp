/*
 * Takes small tables from malloc and large ones as blocks aligned and rounded up to 2 MiB, which
 * the kernel can back with huge pages; free releases both kinds.
 */
#include "platform/large_table.h"

#include <sys/mman.h>

#include <cstdlib>

namespace platform {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

bool Large(std::size_t bytes) { return bytes >= kHugePage; }
std::size_t Rounded(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* AllocateLargeTable(std::size_t bytes) {
  // malloc(0) may return null, which would pass for a failure below.
  if (bytes == 0) bytes = 1;
  if (!Large(bytes)) {
    void* p = std::malloc(bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  void* p = std::aligned_alloc(kHugePage, Rounded(bytes));
  if (p == nullptr) throw std::bad_alloc();
  (void)::madvise(p, Rounded(bytes), MADV_HUGEPAGE);  // a hint; without it the table still works
  return p;
}

void FreeLargeTable(void* p, std::size_t) noexcept { std::free(p); }

}  // namespace platform
