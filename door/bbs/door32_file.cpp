/*
 * Turns the lines of a drop file into a caller or an error text, never both. ParseDoor32 checks
 * the line count, converts the numeric lines together and then fills the fields, stopping at the
 * first line it cannot accept. Text where a number belongs is refused, while a number out of range
 * is replaced. Lines past the eleventh are ignored.
 */
#include "door/bbs/door32_file.h"

#include <cstdint>

#include "common/text.h"

namespace {

constexpr std::size_t kLineCount = 11;

// A whole decimal number filling the line (blanks around it allowed).
std::optional<std::int64_t> WholeNumber(const std::string& line) {
  const std::string text = Trim(line);
  // Twelve characters at most, sign included, keep the sum below far from overflowing 64 bits.
  if (text.empty() || text.size() > 12) return std::nullopt;
  std::size_t i = 0;
  const bool negative = text[0] == '-';
  if (negative) i = 1;
  // A lone minus sign is no number.
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

std::string LineError(std::size_t index, const std::string& line, const char* wanted) {
  return "line " + std::to_string(index + 1) + " (\"" + VisibleText(CutText(line, 40)) + "\") is not " + wanted;
}

}  // namespace

Door32Parse ParseDoor32(const std::vector<std::string>& lines) {
  Door32Parse result;
  if (lines.size() < kLineCount) {
    result.error = "has " + std::to_string(lines.size()) + " lines; a DOOR32.SYS has " + std::to_string(kLineCount);
    return result;
  }
  Door32Caller c;
  std::int64_t numbers[kLineCount] = {};
  for (const std::size_t i : {0u, 4u, 7u, 8u, 10u}) {
    const auto n = WholeNumber(lines[i]);
    if (!n) {
      result.error = LineError(i, lines[i], "a whole number");
      return result;
    }
    numbers[i] = *n;
  }
  c.commType = static_cast<int>(numbers[0] < 0 || numbers[0] > 9 ? 9 : numbers[0]);
  // The speed: its leading digits ("38400", "115200 baud"); none is a local call.
  c.baudRate = LeadingDigits(Trim(lines[2]));
  c.software = Trim(lines[3]);
  // A number that does not fit becomes 0, because a clamped one would name some other record.
  c.userNumber = static_cast<std::int32_t>(numbers[4] < 0 || numbers[4] > INT32_MAX ? 0 : numbers[4]);
  c.realName = Trim(lines[5]);
  c.alias = Trim(lines[6]);
  if (c.alias.empty()) {
    result.error = "line 7 holds no caller name";
    return result;
  }
  c.securityLevel = static_cast<std::int32_t>(numbers[7] < 0 ? 0 : numbers[7] > 65535 ? 65535 : numbers[7]);

  std::int64_t minutes = numbers[8];
  // WWIV counts the time left in seconds.
  if (UpperCase(c.software).find("WWIV") != std::string::npos) minutes /= 60;
  if (minutes < 0) minutes = 0;
  // Tested before the next line holds the figure to a day: 2000 minutes give unlimited with 1440
  // left. The division above rounds down, so 32767 seconds come to 546.
  c.unlimited = minutes == kUnlimitedMinutesFigure || minutes > kMinutesInADay;
  c.minutesLeft = static_cast<std::int32_t>(minutes > kMinutesInADay ? kMinutesInADay : minutes);

  const std::string emulation = UpperCase(Trim(lines[9]));
  // Numbers are tried first: 0 and below mean no ANSI, 1 and above mean ANSI.
  if (const auto n = WholeNumber(emulation)) {
    c.ansi = *n > 0;
  } else if (emulation == "ASCII" || emulation == "ANSI" || emulation == "AVATAR" || emulation == "RIP") {
    c.ansi = emulation != "ASCII";
  } else {
    result.error = LineError(9, lines[9], "an emulation (0 to 4, ANSI or ASCII)");
    return result;
  }
  c.node = static_cast<int>(numbers[10] < 0 || numbers[10] > 65535 ? 0 : numbers[10]);
  // Set only here, so every earlier return leaves the caller empty.
  result.caller = c;
  return result;
}
