/*
 * Claims the flag file by lock, or reports the node and name of whoever holds it. The path stored
 * by CheckInUseFile is the one RemoveInUseFile later deletes, so the check has to run first.
 */
#include "door/runtime/in_use_file.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/in_use_flag.h"
#include "door/runtime/door_session.h"
#include "platform/file_lock.h"
#include "platform/paths.h"
#include "platform/record_file.h"

namespace {

platform::FileLock held;

}  // namespace

int CheckInUseFile(const std::string& fileName) {
  gSession.inUseHolderName.clear();
  gSession.inUseFilePath = platform::ResolveFile(platform::ProgramDirectory(), fileName);
  const std::string& path = gSession.inUseFilePath;
  if (held.TryTake(path) == platform::FileLock::Result::kHeldElsewhere) {
    InUseHolder holder = ReadInUseHolder(path);
    gSession.inUseHolderName = std::move(holder.name);
    return holder.node;
  }
  const std::string text = InUseFlagText(gSession.statusText, gSession.nodeNumber, gSession.userFullName);
  held.Rewrite(std::vector<std::uint8_t>(text.begin(), text.end()));
  gSession.inUseFileCreated = true;
  return 0;
}

int RemoveInUseFile() {
  if (held.Held() && held.Path() == gSession.inUseFilePath) return held.RemoveAndRelease();
  // Cleared so that an older error is not reported; a failed delete that sets no errno returns 1,
  // as 0 means success.
  errno = 0;
  if (platform::DeleteFile(gSession.inUseFilePath)) return 0;
  return errno != 0 ? errno : 1;
}
