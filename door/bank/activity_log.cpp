#include "door/bank/activity_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "common/date_text.h"
#include "common/text.h"
#include "door/bank/config.h"
#include "door/runtime/door_session.h"
#include "platform/clock.h"
#include "platform/paths.h"

namespace {

std::string logPath;

// Every value here (time of day, day, year in the century, node) is at least 0.
std::string Two(int value) { return TwoDigits(static_cast<std::uint16_t>(value)); }

std::string Clock(const platform::LocalTime& t, bool withSeconds) {
  std::string text = Two(t.hour) + ":" + Two(t.minute);
  if (withSeconds) text += ":" + Two(t.second);
  return text;
}

// The text in front of a line; empty for a style that writes nothing.
std::string Prefix(int style, const platform::LocalTime& t) {
  switch (style) {
    case 1:
      return Two(t.day) + "-" + MonthName(t.month) + "-" + Two(t.year % 100) + " " + Clock(t, false) + "  ";
    case 2:
      return "> " + Two(t.day) + "-" + MonthName(t.month) + " " + Clock(t, true) + " VX" +
             Two(gSession.nodeNumber) + " ";
    case 3:
      return "> " + Clock(t, true) + "  ";
    case 4:
      return "# " + Clock(t, true) + "  ";
    default:
      return {};
  }
}

}  // namespace

void SetLogPath(const std::string& path) { logPath = path; }

std::string LogFilePath() {
  if (gConfig.logStyle == 0 || logPath.empty()) return {};
  return platform::ResolvePath(logPath);
}

void WriteLog(const std::string& text) {
  const int style = gConfig.logStyle;
  const std::string path = LogFilePath();
  if (path.empty()) return;
  // Other nodes append to the same BBS log: one write of the whole line.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;  // the log never stops the door
  // A style outside 1..4 writes no lines.
  const std::string line = style >= 1 && style <= 4 ? Prefix(style, platform::Now()) + text + "\r\n" : "";
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}
