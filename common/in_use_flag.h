#pragma once
// VXINUSE.FLG, the flag that keeps the bank to one program at a time (a
// caller's door, the nightly run, the datafile manager): its seven lines, and
// who holds it as its lines say.  Taking and holding the file is each
// program's own (an advisory lock, platform/file_lock.h).
#include <string>

inline constexpr const char* kInUseFlagName = "VXINUSE.FLG";

// The seven CR LF lines: four for a person who finds the file, then the node
// and the holder's name, which programs read back.
std::string InUseFlagText(const std::string& statusText, int node, const std::string& holderName);

struct InUseHolder {
  int node = 0;  // 1..254; 255 when the node line is not a positive number (the manager writes 0)
  std::string name;
};
// The holder of a flag file another program holds.  Its holder writes the
// lines just after taking the lock: a file still short is read again for a
// moment (up to 3 s of real time; a holder that dies lets go of the lock, so
// only a live one is waited for).
InUseHolder ReadInUseHolder(const std::string& path);
// "John Caller on node 3"; a holder on no node (the datafile manager) by name
// alone, and one that left no name as "another program".
std::string InUseHolderText(const InUseHolder& holder);
