#pragma once
// MODUSER.DAT, the file through which Synchronet takes changes of a user back
// from a door: line 1 the change of credits in bytes, lines 2 to 8 blank
// (nothing else changed), line 9 the change of the minute bank.  Synchronet
// reads line 1 into a 32-bit int and never takes either below 0.
#include <cstdint>
#include <string>

inline constexpr const char* kModUserFileName = "MODUSER.DAT";

struct ModUserChange {
  std::int64_t creditBytes = 0;
  std::int64_t minutes = 0;
};

// The file's text; both changes held to a 32-bit int.
std::string EncodeModUser(const ModUserChange& change);
