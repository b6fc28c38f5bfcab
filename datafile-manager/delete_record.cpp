#include "datafile-manager/delete_record.h"

#include <limits>

#include "common/delete_file_record.h"

namespace dfm {

void DeleteRecordAt(const std::string& path, std::size_t recordSize, std::uint64_t recordNumber) {
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  if (recordNumber > kMax || recordSize > kMax) return;  // no record of the bank's files is that far out
  DeleteFileRecord(path, static_cast<std::int32_t>(recordNumber), static_cast<std::int32_t>(recordSize),
                   kWorkFileName);
}

}  // namespace dfm
