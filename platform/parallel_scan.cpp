/*
 * The calling thread and its helpers draw block numbers from one shared counter until the blocks
 * run out or one fails. A failure stops further draws, while blocks already drawn are finished.
 * The outcome is judged after all threads have joined.
 */
#include "platform/parallel_scan.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/program_end.h"

namespace platform {
namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// More threads than this gain little: the reads share the memory's bandwidth.
constexpr unsigned kMostThreads = 4;

}  // namespace

bool EveryBlockPasses(const RecordFile& file, std::size_t recordSize, std::uint64_t count,
                      const std::function<bool(std::span<const std::uint8_t>)>& check) {
  if (recordSize == 0 || count == 0) return true;
  // At least one record, however large. With 300-byte records a block holds 3495, so 10000 records
  // make 3 blocks, the last of 3010.
  const std::uint64_t perBlock = std::max<std::uint64_t>(1, kBlockBytes / recordSize);
  const std::uint64_t blocks = (count + perBlock - 1) / perBlock;
  std::atomic<std::uint64_t> next{0};
  std::atomic<bool> failed{false};
  std::atomic<int> error{0};
  const auto work = [&] {
    std::vector<std::uint8_t> block;
    for (std::uint64_t b; !failed.load(std::memory_order_relaxed) && (b = next.fetch_add(1)) < blocks;) {
      const std::uint64_t first = b * perBlock;
      const std::uint64_t n = std::min(perBlock, count - first);
      block.resize(static_cast<std::size_t>(n * recordSize));
      const int result = file.ReadAtOffset(first * recordSize, block);
      // A positive result is an error number, kept for the calling thread to report; a negative
      // one only fails the scan.
      if (result > 0) error.store(result);
      if (result != 0 || !check(block)) failed.store(true);
    }
  };
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  const auto threads = static_cast<unsigned>(std::min<std::uint64_t>({kMostThreads, hardware, blocks}));
  std::vector<std::thread> helpers;
  // Counts from 1 because the calling thread works too.
  for (unsigned i = 1; i < threads; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the threads there are do the rest
    }
  }
  work();
  // The helpers use this function's locals by reference, so they must end before it returns.
  for (std::thread& t : helpers) t.join();
  if (error.load() != 0) RunTimeError(file.Path(), error.load());
  return !failed.load();
}

}  // namespace platform
