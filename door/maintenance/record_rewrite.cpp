/*
 * Filters a record file in two passes: the first asks the callback about the records and remembers
 * its answers, the second copies the accepted ones to a work file that then replaces the data
 * file. The data file is never edited in place. The work file's path stays on a shared list from
 * before its creation until after the rename, so a program end in between deletes the unfinished
 * copy.
 */
#include "door/maintenance/record_rewrite.h"

#include <algorithm>
#include <vector>

#include "platform/program_end.h"
#include "platform/record_file.h"

namespace {

// Copies through buffers of this size rather than one record at a time.
constexpr std::size_t kBlockBytes = 1 << 20;

std::vector<std::string>& PendingPaths() {
  static std::vector<std::string> paths;
  return paths;
}

void ForgetPending(const std::string& path) {
  auto& paths = PendingPaths();
  paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
}

}  // namespace

PendingWorkFile::PendingWorkFile(std::string path) : path_(path) {
  static bool installed = false;
  if (!installed) {
    installed = true;
    platform::InstallExitProcedure([] {
      for (const std::string& p : PendingPaths()) platform::DeleteFile(p);
      PendingPaths().clear();
    });
  }
  PendingPaths().push_back(std::move(path));
}

PendingWorkFile::~PendingWorkFile() { Done(); }

void PendingWorkFile::Done() { ForgetPending(path_); }

RewriteResult RewriteKeeping(const std::string& dataPath, const std::string& workPath, std::size_t recordSize,
                             const std::function<bool(std::span<const std::uint8_t>, std::uint64_t, std::uint64_t)>& keep,
                             bool deleteWhenEmpty) {
  RewriteResult result;
  platform::RecordFile file;
  // Byte offsets: whole blocks of records are read at once.
  if (!file.Open(dataPath, 1)) return result;

  const std::uint64_t count = file.SizeInBytes() / recordSize;
  // Whole records only, so none straddles two reads: 100-byte records give 10485 a block. A record
  // larger than the block size still gets a buffer of one.
  const std::size_t perBlock = std::max<std::size_t>(1, kBlockBytes / recordSize);
  std::vector<std::uint8_t> block(perBlock * recordSize);
  std::vector<bool> kept;
  kept.reserve(count);
  // First pass: the decisions.
  for (std::uint64_t first = 0; first < count; first += perBlock) {
    const std::uint64_t n = std::min<std::uint64_t>(perBlock, count - first);
    const std::span<std::uint8_t> bytes(block.data(), n * recordSize);
    if (!file.Read(first * recordSize, bytes)) break;
    for (std::uint64_t i = 0; i < n; ++i) {
      const bool k = keep(bytes.subspan(i * recordSize, recordSize), first + i, count);
      kept.push_back(k);
      ++result.read;
      if (k) ++result.kept;
    }
  }

  // Also true of a file without a whole record (0 == 0), so an already empty file stays even with
  // `deleteWhenEmpty`.
  if (result.kept == result.read) {
    file.Close();
    return result;
  }
  if (result.kept == 0 && deleteWhenEmpty) {
    file.Close();
    platform::DeleteFile(dataPath);
    return result;
  }

  // Second pass: the kept records, gathered into whole blocks.
  PendingWorkFile pending(workPath);
  platform::RecordFile work;
  work.Create(workPath, 1);
  std::vector<std::uint8_t> out;
  out.reserve(block.size());
  std::uint64_t written = 0;
  for (std::uint64_t first = 0; first < result.read; first += perBlock) {
    const std::uint64_t n = std::min<std::uint64_t>(perBlock, result.read - first);
    const std::span<std::uint8_t> bytes(block.data(), n * recordSize);
    // The decisions need the same bytes again, so a failed read ends the program here, before the
    // rename, with the data file still whole.
    if (!file.Read(first * recordSize, bytes)) platform::RunTimeError(dataPath, 0);
    out.clear();
    for (std::uint64_t i = 0; i < n; ++i) {
      if (!kept[first + i]) continue;
      const std::span<const std::uint8_t> record = bytes.subspan(i * recordSize, recordSize);
      out.insert(out.end(), record.begin(), record.end());
    }
    // `written` is a byte offset, as the file was created with record size 1: after 3 kept records
    // of 100 bytes the next block lands at 300, closing the gaps.
    work.Write(written, out);
    written += out.size();
  }
  file.Close();
  work.Close();
  platform::ReplaceFile(workPath, dataPath);  // flushes the work file first
  pending.Done();
  return result;
}
