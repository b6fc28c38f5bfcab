#include "door/runtime/in_use_file.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/text.h"
#include "door/runtime/door_session.h"
#include "platform/file_lock.h"
#include "platform/paths.h"
#include "platform/record_file.h"

namespace {

platform::FileLock held;

std::string FlagText() {
  const std::string node = std::to_string(gSession.nodeNumber);
  return gSession.statusText + " is in use on node " + node + " by " + gSession.userFullName +
         ".\r\n"
         "This file has been placed to stop multiple copies of " +
         gSession.statusText +
         "\r\n"
         "from being used at the same time.  If another copy of " +
         gSession.statusText +
         "\r\n"
         "is not currently in use on the specified node, please erase this file\r\n"
         "immediately.  Otherwise, please do not alter or remove it.\r\n" +
         node + "\r\n" + gSession.userFullName + "\r\n";
}

// The lines of a file another program holds.  Its holder writes them just after
// taking the lock: an empty file is looked at again for a moment (up to 3 s,
// for a holder that a loaded machine keeps waiting; a holder that dies lets
// go of the lock, so only a live one is waited for).
std::vector<std::string> HoldersLines(const std::string& path) {
  std::vector<std::string> lines;
  for (int attempt = 0; attempt < 300; ++attempt) {
    // All seven lines: a read can fall between the holder's truncation and its write.
    if (auto read = platform::ReadTextLines(path)) {
      lines = std::move(*read);
      if (lines.size() >= 7) break;
    }
    // Real time, whatever clock the session runs on: the wait is for another program.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return lines;
}

}  // namespace

int CheckInUseFile(const std::string& fileName) {
  gSession.inUseHolderName.clear();
  gSession.inUseFilePath = platform::ResolveFile(platform::ProgramDirectory(), fileName);
  const std::string& path = gSession.inUseFilePath;
  if (held.TryTake(path) == platform::FileLock::Result::kHeldElsewhere) {
    std::vector<std::string> lines = HoldersLines(path);
    lines.resize(7);  // a short file yields empty lines
    gSession.inUseHolderName = lines[6];
    const std::int16_t node = StrToInt(lines[5]);
    return node >= 1 && node <= 254 ? node : 255;
  }
  const std::string text = FlagText();
  held.Rewrite(std::vector<std::uint8_t>(text.begin(), text.end()));
  gSession.inUseFileCreated = true;
  return 0;
}

int RemoveInUseFile() {
  if (held.Held() && held.Path() == gSession.inUseFilePath) return held.RemoveAndRelease();
  errno = 0;
  if (platform::DeleteFile(gSession.inUseFilePath)) return 0;
  return errno != 0 ? errno : 1;
}
