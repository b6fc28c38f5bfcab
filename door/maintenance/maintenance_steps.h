#pragma once
// The four steps of the nightly run, in the data directory of the call state.
#include <string>

#include "common/cp437.h"

class ProgressOutput;

inline const std::string kBulletText(1, cp437::kBullet);

// Step 1; false when BANKINFO.DAT cannot be opened (the run ends).
bool MaintainBankRecords(ProgressOutput& out);
// Step 2: the accounts carrying the removal marker leave BANKINFO.DAT.
bool RemoveMarkedAccounts(ProgressOutput& out);
// Step 3: days counted down, due investments paid, dead records dropped.
void MaintainInvestments(ProgressOutput& out);
// Step 4: delivered messages and their texts leave the message base.
void CompactMessageBase(ProgressOutput& out);
// Finishes a compaction that was stopped between its two renames.
void RecoverMessageCompaction();

// The userLocation of an account whose user is gone from the BBS.
const std::string& RemovalMarker();
