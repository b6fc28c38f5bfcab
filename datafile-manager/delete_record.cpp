#include "datafile-manager/delete_record.h"

#include <vector>

#include "platform/paths.h"
#include "platform/record_file.h"

namespace dfm {

void DeleteRecordAt(const std::string& path, std::size_t recordSize, std::uint64_t recordNumber) {
  platform::RecordFile source;
  if (!source.Open(path, recordSize)) return;
  const std::string workPath = platform::JoinPath(platform::DirectoryOf(path), kWorkFileName);
  platform::RecordFile work;
  work.Create(workPath, recordSize);
  std::vector<std::uint8_t> record(recordSize);
  const std::uint64_t count = source.RecordCount();
  for (std::uint64_t index = 0; index < count; ++index) {
    if (index + 1 == recordNumber) continue;
    if (!source.Read(index, record)) break;
    work.Append(record);
  }
  work.Close();
  source.Close();
  platform::ReplaceFile(workPath, path);  // flushes the work file first
}

}  // namespace dfm
