/*
 * Keeps a shared list of unfinished work files: constructing an object adds its path, Done() or
 * the destructor takes it off, and a single exit procedure deletes whatever is still listed.
 */
#include "door/maintenance/pending_work_file.h"

#include <algorithm>
#include <vector>

#include "platform/program_end.h"
#include "platform/record_file.h"

namespace {

std::vector<std::string>& PendingPaths() {
  static std::vector<std::string> paths;
  return paths;
}

void ForgetPending(const std::string& path) {
  auto& paths = PendingPaths();
  // A path no longer listed is no error, so the destructor may follow an explicit Done().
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
