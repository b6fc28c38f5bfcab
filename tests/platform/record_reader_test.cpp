#include "platform/record_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/record_file.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace {

using testsupport::Patterned;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Records that cross several blocks, each one different, and a partial record
// at the end: every whole record comes back in order, the partial one never.
TEST(RecordReader, ReadsEveryWholeRecordInOrderAcrossBlocks) {
  constexpr std::size_t kRecord = 1313;
  const std::size_t perBlock = platform::RecordReader::kBlockBytes / kRecord;
  const std::size_t count = 2 * perBlock + 5;
  TempDir dir;
  const auto bytes = Patterned(count * kRecord + 700, 3);
  WriteBytes(dir.File("BANKINFO.DAT"), bytes);

  platform::RecordReader reader;
  ASSERT_TRUE(reader.Open(dir.File("BANKINFO.DAT"), kRecord));
  std::size_t n = 0;
  for (auto record = reader.Next(); !record.empty(); record = reader.Next(), ++n) {
    ASSERT_EQ(record.size(), kRecord);
    const std::vector<std::uint8_t> expected(bytes.begin() + static_cast<std::ptrdiff_t>(n * kRecord),
                                             bytes.begin() + static_cast<std::ptrdiff_t>((n + 1) * kRecord));
    ASSERT_EQ(std::vector<std::uint8_t>(record.begin(), record.end()), expected) << "record " << n;
  }
  EXPECT_EQ(n, count);
  EXPECT_TRUE(reader.Next().empty());  // stays at the end
}

TEST(RecordReader, MissingEmptyAndDirectory) {
  TempDir dir;
  platform::RecordReader reader;
  EXPECT_FALSE(reader.Open(dir.File("NONE.DAT"), 60));
  EXPECT_FALSE(reader.Open(dir.File(""), 60));
  EXPECT_TRUE(reader.Next().empty());
  WriteBytes(dir.File("EMPTY.DAT"), {});
  ASSERT_TRUE(reader.Open(dir.File("EMPTY.DAT"), 60));
  EXPECT_TRUE(reader.Next().empty());
}

// Records appended through a RecordFile after the reader was opened, but
// before it reached them, are read as well (the list reads beside the door's
// own handle of the file).
TEST(RecordReader, SeesWhatAnotherHandleWroteAhead) {
  TempDir dir;
  platform::RecordFile file;
  file.Create(dir.File("PASSBOOK.DAT"), 60);
  file.Append(Patterned(60, 1));
  platform::RecordReader reader;
  ASSERT_TRUE(reader.Open(dir.File("PASSBOOK.DAT"), 60));
  file.Append(Patterned(60, 2));
  std::size_t n = 0;
  while (!reader.Next().empty()) ++n;
  EXPECT_EQ(n, 2u);
}

}  // namespace
