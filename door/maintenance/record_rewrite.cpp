#include "door/maintenance/record_rewrite.h"

#include <vector>

#include "platform/record_file.h"

RewriteResult RewriteKeeping(const std::string& dataPath, const std::string& workPath, std::size_t recordSize,
                             const std::function<bool(std::span<const std::uint8_t>, std::uint64_t, std::uint64_t)>& keep,
                             bool deleteWhenEmpty) {
  RewriteResult result;
  platform::RecordFile file;
  if (!file.Open(dataPath, recordSize)) return result;
  platform::RecordFile work;
  work.Create(workPath, recordSize);

  const std::uint64_t count = file.RecordCount();
  std::vector<std::uint8_t> raw(recordSize);
  for (std::uint64_t i = 0; i < count; ++i) {
    if (!file.Read(i, raw)) break;
    ++result.read;
    if (!keep(raw, i, count)) continue;
    work.Append(raw);
    ++result.kept;
  }
  file.Close();

  if (result.kept == result.read) {
    work.Close();
    platform::DeleteFile(workPath);
  } else if (result.kept == 0 && deleteWhenEmpty) {
    work.Close();
    platform::DeleteFile(workPath);
    platform::DeleteFile(dataPath);
  } else {
    work.Close();
    platform::ReplaceFile(workPath, dataPath);  // flushes the work file first
  }
  return result;
}
