#pragma once
// A check of every record of a large file, read in blocks of about a
// mebibyte that a few threads share out among themselves: reading and
// checking a file of a gigabyte takes a fraction of what one thread needs.
#include <cstdint>
#include <functional>
#include <span>

#include "platform/record_file.h"

namespace platform {

// Calls `check` with blocks of whole records, together covering records
// [0, count) of `file` (opened with `recordSize`), possibly on several
// threads at once and in any order.  False as soon as a check fails or the
// file ends before `count` records; true when every block passes.  A read
// error ends the program with the run-time error report.
bool EveryBlockPasses(const RecordFile& file, std::size_t recordSize, std::uint64_t count,
                      const std::function<bool(std::span<const std::uint8_t>)>& check);

}  // namespace platform
