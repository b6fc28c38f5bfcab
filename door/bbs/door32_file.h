#pragma once
// DOOR32.SYS, the eleven-line drop file of today's BBS hosts, as they write it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Door32Caller {
  int commType = 0;             // line 1: 0 local, 1 serial, 2 telnet (not trusted for the line)
  std::uint32_t baudRate = 0;   // line 3
  std::string software;         // line 4: the BBS software and its version
  std::int32_t userNumber = 0;  // line 5: the caller's record in the BBS's user base
  std::string realName;         // line 6
  std::string alias;            // line 7: the name the caller is known by
  std::int32_t securityLevel = 0;  // line 8
  // Line 9 in minutes (seconds on WWIV), held to a day; `unlimited` when the
  // host wrote its figure for "no limit" (546, ENiGMA's cap and Synchronet's
  // 32767 seconds, or more than a day), which is no count of real minutes.
  std::int32_t minutesLeft = 0;
  bool unlimited = false;
  bool ansi = false;  // line 10: a number above 0 or a word other than ASCII
  int node = 0;       // line 11
};

struct Door32Parse {
  std::optional<Door32Caller> caller;
  std::string error;  // what is wrong, naming the line, when there is no caller
};

inline constexpr std::int32_t kMinutesInADay = 1440;
inline constexpr std::int32_t kUnlimitedMinutesFigure = 546;

// The lines of the file, as read (line ends already taken off).
Door32Parse ParseDoor32(const std::vector<std::string>& lines);
