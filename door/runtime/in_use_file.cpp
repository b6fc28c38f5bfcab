#include "door/runtime/in_use_file.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "common/text.h"
#include "door/runtime/door_session.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/record_file.h"

namespace {

bool DatedToday(const std::string& path) {
  const auto stamp = platform::FileModifiedTime(path);
  if (!stamp) return false;
  const platform::LocalTime today = platform::Now();
  return stamp->year == today.year && stamp->month == today.month && stamp->day == today.day;
}

}  // namespace

int CheckInUseFile(const std::string& fileName) {
  gSession.inUseHolderName.clear();
  gSession.inUseFilePath = platform::ResolveFile(platform::ProgramDirectory(), fileName);
  const std::string& path = gSession.inUseFilePath;
  if (platform::FileExists(path) && DatedToday(path)) {
    if (auto lines = platform::ReadTextLines(path)) {
      lines->resize(7);  // a short file yields empty lines
      gSession.inUseHolderName = (*lines)[6];
      const std::int16_t node = StrToInt((*lines)[5]);
      return node >= 1 && node <= 254 ? node : 255;
    }
  }
  const std::string node = std::to_string(gSession.nodeNumber);
  const std::string text = gSession.statusText + " is in use on node " + node + " by " + gSession.userFullName +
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
  platform::WriteFileAtomically(path, std::vector<std::uint8_t>(text.begin(), text.end()));
  gSession.inUseFileCreated = true;
  return 0;
}

int RemoveInUseFile() {
  errno = 0;
  if (platform::DeleteFile(gSession.inUseFilePath)) return 0;
  return errno != 0 ? errno : 1;
}
