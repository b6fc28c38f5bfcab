#include "common/delete_file_record.h"

#include <cerrno>
#include <vector>

#include "platform/paths.h"
#include "platform/program_end.h"
#include "platform/record_file.h"

namespace {

constexpr std::uint64_t kBlockSize = 40960;

// Copies bytes [from, to) of `source` to the end of `work`.
void CopyRange(platform::RecordFile& source, platform::RecordFile& work, std::uint64_t from, std::uint64_t to,
               std::uint64_t& written, std::vector<std::uint8_t>& block) {
  for (std::uint64_t at = from; at < to;) {
    const std::uint64_t n = to - at < kBlockSize ? to - at : kBlockSize;
    const std::span<std::uint8_t> part(block.data(), static_cast<std::size_t>(n));
    // The size was taken before the copy; a file that shrinks under us is an error.
    if (!source.Read(at, part)) platform::RunTimeError(source.Path(), EIO);
    work.Write(written, part);
    at += n;
    written += n;
  }
}

}  // namespace

void DeleteFileRecord(const std::string& fileName, std::int32_t recordNumber, std::int32_t recordSize,
                      const std::string& workFileName) {
  const std::string path = platform::ResolvePath(fileName);
  platform::RecordFile source;
  if (!source.Open(path, 1)) return;  // byte access: "records" of one byte
  const std::uint64_t size = source.SizeInBytes();
  if (recordNumber < 1 || recordSize < 1) return;
  const std::uint64_t start = static_cast<std::uint64_t>(recordNumber - 1) * static_cast<std::uint64_t>(recordSize);
  // A record beyond the end removes nothing: the file stays as it is.
  if (start >= size) return;
  const std::uint64_t resume = start + static_cast<std::uint64_t>(recordSize);

  // The work file lives beside the data file so that the rename replaces it in
  // one step; the data file is never deleted first.
  const std::string workPath = platform::DirectoryOf(path) + workFileName;
  platform::RecordFile work;
  work.CreatePrivate(workPath, 1);
  std::vector<std::uint8_t> block(static_cast<std::size_t>(kBlockSize));
  std::uint64_t written = 0;
  CopyRange(source, work, 0, start, written, block);
  if (resume < size) CopyRange(source, work, resume, size, written, block);
  work.Close();
  source.Close();
  platform::ReplaceFile(workPath, path);  // flushes the work file first
}
