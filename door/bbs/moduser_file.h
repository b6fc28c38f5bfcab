#pragma once
// MODUSER.DAT, the file through which Synchronet takes changes of a user back
// from a door: line 1 the change of credits in bytes, lines 2 to 8 blank
// (nothing else changed), line 9 the change of the minute bank.  Synchronet
// reads line 1 into a 32-bit int and never takes either below 0.  Lines 10 to
// 17 are flags (blank: no change); Synchronet reads nothing after line 17, so
// line 18 carries the minutes to charge to the day's time for the bank's own
// JavaScript wrapper (vltrn.js), which applies them once the door has ended.
#include <cstdint>
#include <optional>
#include <string>

inline constexpr const char* kModUserFileName = "MODUSER.DAT";

struct ModUserChange {
  std::int64_t creditBytes = 0;
  std::int64_t minutes = 0;
  std::optional<std::int64_t> dayMinutes;  // line 18, only with the wrapper
};

// The file's text; both changes held to a 32-bit int.
std::string EncodeModUser(const ModUserChange& change);
