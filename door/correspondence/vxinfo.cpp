/*
 * Turns the caller's and the account's figures into an ordered run of text lines and back.
 * Position alone ties the two directions together, so the list in FormatVxInfo, the indexes in
 * ParseVxInfo and kVxInfoLines must change together. Reading back first parses the numeric lines
 * into wide integers, and fills the result only when all of them hold a number. The caller thus
 * gets either a complete VxInfo or the number of a bad line, not a half-filled record.
 */
#include "door/correspondence/vxinfo.h"

#include <algorithm>
#include <limits>

#include "common/text.h"

namespace {

// The whole number at the start of a line, whatever follows its digits
// ("90abc" is 90, as "90 abc" is); nullopt when the line starts with none.
std::optional<std::int64_t> LeadingNumber(const std::string& line) {
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos) return std::nullopt;
  bool negative = false;
  if (line[at] == '+' || line[at] == '-') negative = line[at++] == '-';
  const std::size_t digits = at;
  std::int64_t value = 0;
  constexpr std::int64_t kLimit = std::int64_t{1} << 40;  // far beyond every field; clamped below
  // The cap is applied at each digit, so value * 10 + 9 stays far inside 64 bits however long the
  // run of digits is.
  for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) value = std::min(value * 10 + (line[at] - '0'), kLimit);
  // A sign with no digit after it, as in "-" or "+x", counts as no number too.
  if (at == digits) return std::nullopt;
  return negative ? -value : value;
}

// The limits are applied while the value is still 64 bits wide: 70000 for the 16-bit baudRate
// becomes 65535 and -5 becomes 0, where a bare cast would wrap.
template <class T>
T Clamped(std::int64_t value) {
  return static_cast<T>(std::clamp<std::int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

std::uint8_t Colour(std::int64_t value) { return static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 15)); }

}  // namespace

std::string FormatVxInfo(const VxInfo& v) {
  const std::vector<std::string> lines = {
      v.userFullName,
      std::to_string(v.recordIndex),
      std::to_string(v.comPort),
      std::to_string(v.baudRate),
      std::to_string(v.minutesLeft),
      std::to_string(v.kbLeft),
      std::to_string(v.securityLevel),
      v.location,
      v.robbingEnabled ? "TRUE" : "FALSE",
      std::to_string(v.insuranceDays),
      std::to_string(v.timeDepositedToday),
      std::to_string(v.kbDepositedToday),
      std::to_string(v.timeWithdrawnToday),
      std::to_string(v.kbWithdrawnToday),
      std::to_string(v.timeBanked),
      std::to_string(v.kbBanked),
      std::to_string(v.timeLoan),
      std::to_string(v.kbLoan),
      std::to_string(v.colourN),
      std::to_string(v.colourB),
      std::to_string(v.colourP),
      std::to_string(v.colourH),
      std::to_string(v.statusForeground),
      std::to_string(v.statusBackground),
  };
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

VxInfoReadBack ParseVxInfo(const std::vector<std::string>& lines) {
  VxInfoReadBack result;
  if (lines.size() < kVxInfoLines) {
    // With 20 lines read this gives 21, with none it gives 1; lines past the 24th are ignored.
    result.badLine = static_cast<int>(lines.size()) + 1;
    return result;
  }
  // Lines with numbers, in order; the first that holds none is the error.
  std::int64_t n[kVxInfoLines + 1] = {};
  for (std::size_t i = 1; i <= kVxInfoLines; ++i) {
    // These three are text, so their places in n stay 0 and are not used.
    if (i == 1 || i == 8 || i == 9) continue;
    const auto value = LeadingNumber(lines[i - 1]);
    if (!value) {
      result.badLine = static_cast<int>(i);
      return result;
    }
    n[i] = *value;
  }
  VxInfo& v = result.info.emplace();
  v.userFullName = CutText(lines[0], 255);
  v.recordIndex = Clamped<std::int32_t>(n[2]);
  v.comPort = Clamped<std::int16_t>(n[3]);
  v.baudRate = Clamped<std::uint16_t>(n[4]);
  v.minutesLeft = Clamped<std::int32_t>(n[5]);
  v.kbLeft = Clamped<std::int32_t>(n[6]);
  v.securityLevel = Clamped<std::int16_t>(n[7]);
  v.location = CutText(lines[7], 99);
  v.robbingEnabled = !lines[8].empty() && lines[8][0] == 'T';
  std::int32_t* accountFields[] = {&v.insuranceDays, &v.timeDepositedToday, &v.kbDepositedToday,
                                   &v.timeWithdrawnToday, &v.kbWithdrawnToday, &v.timeBanked,
                                   &v.kbBanked, &v.timeLoan, &v.kbLoan};
  for (std::size_t i = 0; i < 9; ++i) *accountFields[i] = Clamped<std::int32_t>(n[10 + i]);
  std::uint8_t* colours[] = {&v.colourN, &v.colourB, &v.colourP, &v.colourH, &v.statusForeground, &v.statusBackground};
  for (std::size_t i = 0; i < 6; ++i) *colours[i] = Colour(n[19 + i]);
  return result;
}
