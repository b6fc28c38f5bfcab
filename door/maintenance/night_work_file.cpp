#include "door/maintenance/night_work_file.h"

#include <cerrno>

#include "door/maintenance/night_journal.h"
#include "platform/background_io.h"
#include "door/runtime/local_screen.h"
#include "platform/program_end.h"

namespace {

[[noreturn]] void Missing(const std::string& path, std::uint64_t bytes) {
  LocalWriteLn("Fatal error: the work file " + path + " of the stopped maintenance run is missing or shorter than " +
               std::to_string(bytes) +
               " bytes, so the run cannot go on; nothing was changed.  Restore the bank's files and the BBS user "
               "file from a backup and delete the journal VLTRN.JNL.");
  platform::EndProgram(platform::kRunTimeErrorExitCode);
}

}  // namespace

NightWorkFile::NightWorkFile(std::string path, std::size_t recordSize, const NightPoint& at)
    : recordSize_(recordSize), kept_(at.kept) {
  if (at.position == 0) {
    file_.CreatePrivate(path, 1);
    kept_ = 0;
    return;
  }
  const std::uint64_t bytes = kept_ * recordSize_;
  if (!file_.Open(path, 1) || file_.SizeInBytes() < bytes) Missing(path, bytes);
  file_.Truncate(bytes);
  hinted_ = bytes;
}

void NightWorkFile::Append(std::span<const std::uint8_t> records) {
  const std::span<const std::uint8_t> pieces[] = {records};
  Append(pieces);
}

void NightWorkFile::Append(std::span<const std::span<const std::uint8_t>> pieces) {
  std::size_t bytes = 0;
  for (const auto& piece : pieces) bytes += piece.size();
  if (bytes == 0) return;
  file_.WriteGathered(kept_ * recordSize_, pieces);
  kept_ += bytes / recordSize_;
  // On its way to the disk while the night goes on: the flush before the
  // rename then waits for little.
  const std::uint64_t end = kept_ * recordSize_;
  if (end - hinted_ >= platform::kWritebackWorthBytes) {
    file_.StartWriteback(hinted_, end - hinted_);
    hinted_ = end;
  }
}

void NightWorkFile::Tail(std::span<const std::uint8_t> bytes) {
  const std::uint64_t end = kept_ * recordSize_;
  file_.Truncate(end);
  if (!bytes.empty()) file_.Write(end, bytes);
}

WorkFileOutcome ReplaceWithWorkFile(const std::string& workPath, const std::string& dataPath, bool deleteWhenEmpty) {
  platform::RecordFile work;
  if (!work.Open(workPath, 1)) return WorkFileOutcome::kNone;
  const bool empty = work.SizeInBytes() == 0;
  if (empty && deleteWhenEmpty) {
    work.Close();
    // The data file first: a stop between the two leaves an empty work file
    // and no data file, which this finishes the same way.
    if (!platform::DeleteFile(dataPath) && errno != ENOENT) platform::RunTimeError(dataPath, errno);
    if (!platform::DeleteFile(workPath)) platform::RunTimeError(workPath, errno);
    return WorkFileOutcome::kDeleted;
  }
  // On the disk with the replaced file's permissions before it takes the
  // name; the rename reaches the disk with the directory's flush at the
  // night's end, together with the others.
  work.TakePermissionsOf(dataPath);
  work.Sync();
  work.Close();
  // The replaced file is let go of only after the rename, and on the side:
  // freeing a large file would hold up the rest of the night.
  platform::RecordFile old;
  (void)old.Open(dataPath, 1);
  platform::RenameOver(workPath, dataPath);
  old.CloseInBackground();
  return WorkFileOutcome::kReplaced;
}
