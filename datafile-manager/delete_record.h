#pragma once
// Removing one record from a data file of the manager.
#include <cstddef>
#include <cstdint>
#include <string>

namespace dfm {

// The work file every whole-file rewrite of the manager goes through.
inline constexpr const char* kWorkFileName = "$$TMP$$.$$$";

// Copies every record but number `recordNumber` (from 1) to the work file in
// the data file's directory, flushes it and renames it over the data file, so
// that a crash leaves either the old or the new file.  A number beyond the
// end copies all.  A file that cannot be opened is left alone.
void DeleteRecordAt(const std::string& path, std::size_t recordSize, std::uint64_t recordNumber);

}  // namespace dfm
