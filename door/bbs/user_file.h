#pragma once
// The BBS's user file, used by the nightly maintenance.  Names match upper-cased.
#include <cstdint>
#include <string>

struct BbsUsage {
  std::int32_t kbToday = -1;       // KB downloaded today
  std::int32_t minutesToday = -1;  // minutes used today
};

bool BbsUserExists(const std::string& name);
// The first matching record's counters; -1, -1 when there is none.
BbsUsage GetBbsUsage(const std::string& name);
void SetBbsKbToday(const std::string& name, std::int32_t value);
void SetBbsMinutesToday(const std::string& name, std::int32_t value);

// Ends the program with the user file's fatal error when it holds no user at
// all: every BBS has at least its SysOp, so an empty file is a damaged one, and
// taking it at its word would remove every bank account.
void RequireBbsUsers();

// The user file of the selected family in the BBS path, as the operations open it.
std::string BbsUserFilePath();

// A run of many questions (the nightly maintenance).  Between these the names of
// the user file are indexed once (name to record position) instead of scanned
// for every question; each use checks the indexed record's name again and falls
// back to a scan when other nodes changed the file.  The file is still opened
// for each operation and each change rewrites only the user's record.
void BeginUserFileRun();
void EndUserFileRun();
