#include "platform/parallel_scan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "support/temp_dir.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteBytes;

constexpr std::size_t kRecord = 100;
constexpr std::size_t kRecords = 50000;  // five mebibytes: several blocks, several threads

// Record i holds i in its first four bytes.
std::vector<std::uint8_t> Numbered() {
  std::vector<std::uint8_t> bytes(kRecord * kRecords, 0);
  for (std::size_t i = 0; i < kRecords; ++i)
    for (std::size_t b = 0; b < 4; ++b) bytes[i * kRecord + b] = static_cast<std::uint8_t>(i >> (8 * b));
  return bytes;
}

std::size_t NumberOf(std::span<const std::uint8_t> record) {
  std::size_t n = 0;
  for (std::size_t b = 0; b < 4; ++b) n |= static_cast<std::size_t>(record[b]) << (8 * b);
  return n;
}

// Every record reaches a check exactly once, in whole records; a check that
// fails anywhere, or a file shorter than the count, gives false.
TEST(ParallelScan, EveryRecordOnceAndAnyFailureCounts) {
  TempDir dir;
  WriteBytes(dir.File("DATA.DAT"), Numbered());
  platform::RecordFile file;
  ASSERT_TRUE(file.Open(dir.File("DATA.DAT"), kRecord));

  std::vector<std::atomic<int>> seen(kRecords);
  EXPECT_TRUE(platform::EveryBlockPasses(file, kRecord, kRecords, [&](std::span<const std::uint8_t> block) {
    EXPECT_EQ(block.size() % kRecord, 0u);
    for (std::size_t at = 0; at < block.size(); at += kRecord) ++seen[NumberOf(block.subspan(at, kRecord))];
    return true;
  }));
  for (std::size_t i = 0; i < kRecords; ++i) ASSERT_EQ(seen[i].load(), 1) << i;

  for (const std::size_t bad : {std::size_t{0}, std::size_t{41234}, kRecords - 1}) {
    EXPECT_FALSE(platform::EveryBlockPasses(file, kRecord, kRecords, [&](std::span<const std::uint8_t> block) {
      for (std::size_t at = 0; at < block.size(); at += kRecord)
        if (NumberOf(block.subspan(at, kRecord)) == bad) return false;
      return true;
    })) << bad;
  }
  EXPECT_FALSE(platform::EveryBlockPasses(file, kRecord, kRecords + 1, [](std::span<const std::uint8_t>) { return true; }));
  EXPECT_TRUE(platform::EveryBlockPasses(file, kRecord, 0, [](std::span<const std::uint8_t>) { return false; }));
}

}  // namespace
