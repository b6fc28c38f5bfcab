#pragma once
// Removing one record from a data file of the manager.
#include <cstddef>
#include <cstdint>
#include <string>

namespace dfm {

// The work file every whole-file rewrite of the manager goes through.
inline constexpr const char* kWorkFileName = "$$TMP$$.$$$";

// Removes record `recordNumber` (from 1) through the manager's work file
// (DeleteFileRecord), so that a crash leaves either the old or the new file.
// A number beyond the end changes nothing; a file that cannot be opened is
// left alone.
void DeleteRecordAt(const std::string& path, std::size_t recordSize, std::uint64_t recordNumber);

}  // namespace dfm
