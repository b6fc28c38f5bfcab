#include "platform/background_io.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/large_table.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace {

using testsupport::TempDir;

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// A hint leaves the caller's descriptor and the bytes as they were; a handed
// over descriptor is closed on the side, soon.
TEST(BackgroundIo, WritebackKeepsTheDescriptorAndACloseHappens) {
  TempDir dir;
  const std::string path = dir / "A.DAT";
  testsupport::WriteBytes(path, {1, 2, 3, 4});
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "\x09", 1, 2), 1);
  for (int i = 0; i < 200; ++i) platform::StartWritebackInBackground(fd, 0, 0);  // more than are queued
  platform::StartWritebackInBackground(-1, 0, 0);
  EXPECT_TRUE(IsOpen(fd));
  EXPECT_EQ(testsupport::ReadBytes(path), (testsupport::Bytes{1, 2, 9, 4}));

  const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  platform::CloseInBackground(other);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (IsOpen(other) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(IsOpen(other));
  EXPECT_TRUE(IsOpen(fd));
  ::close(fd);
}

// Tables below and above the huge-page size are memory like any other.
TEST(LargeTable, SmallAndLargeTablesHoldTheirValues) {
  for (const std::size_t n : {std::size_t{10}, std::size_t{3} << 20}) {
    std::vector<std::uint32_t, platform::LargeTableAllocator<std::uint32_t>> table(n);
    for (std::size_t i = 0; i < n; i += 4099) table[i] = static_cast<std::uint32_t>(i);
    for (std::size_t i = 0; i < n; i += 4099) ASSERT_EQ(table[i], i);
    EXPECT_EQ(table[n - 1], 0u);
  }
}

}  // namespace
