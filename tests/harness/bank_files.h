#pragma once
// The bank's own data files, read back and written through the record
// descriptions (DecodeRecord / EncodeRecord), and VLTRN.CFG built the same way.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/record_layout.h"
#include "common/records/bank_config.h"
#include "harness/temp_dir.h"

namespace harness {

// Every whole record of a file of R records after `headerSize` bytes; a file
// that ends inside a record fails the test.  An absent file gives no records.
template <class R>
std::vector<R> ReadRecords(const std::string& path, std::size_t headerSize = 0) {
  std::vector<R> records;
  const auto bytes = ReadFileBytes(path);
  if (!bytes || bytes->size() < headerSize) return records;
  const std::size_t body = bytes->size() - headerSize;
  EXPECT_EQ(body % R::kSize, 0u) << path << " (" << bytes->size() << " bytes) ends inside a record of " << R::kSize
                                 << " bytes";
  for (std::size_t at = headerSize; at + R::kSize <= bytes->size(); at += R::kSize) {
    records.push_back(DecodeRecord<R>(std::span<const std::uint8_t>(*bytes).subspan(at, R::kSize)));
  }
  return records;
}

template <class R>
std::optional<R> ReadRecordAt(const std::string& path, std::size_t index, std::size_t headerSize = 0) {
  const auto bytes = ReadFileBytes(path);
  const std::size_t at = headerSize + index * R::kSize;
  if (!bytes || bytes->size() < at + R::kSize) return std::nullopt;
  return DecodeRecord<R>(std::span<const std::uint8_t>(*bytes).subspan(at, R::kSize));
}

// The records as they are (a caller who wants sealed accounts seals them first, SealRecord).
template <class R>
void WriteRecords(const std::string& path, const std::vector<R>& records, const Bytes& header = {}) {
  Bytes bytes = header;
  for (const R& r : records) {
    const auto encoded = EncodeRecord(r);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  WriteFileBytes(path, bytes);
}

// The door's defaults (SetConfigDefaults), the record the door reads when the
// setup tool was run without changes.
BankConfig DefaultConfig();
// dir + "VLTRN.CFG", one 5691-byte record; returns its path.
std::string WriteConfig(const std::string& dir, const BankConfig& config);

}  // namespace harness
