#pragma once
// The steps of the nightly run, in the data directory of the call state.
// Each step that changes records does so in blocks through the night's
// journal; a step started at a position goes on from that record.
#include <cstdint>
#include <optional>
#include <string>

#include "common/cp437.h"

#include <vector>

#include "door/bbs/user_file.h"

class NightJournal;
class ProgressOutput;

// The BBS user file as the night holds it, and what the check before a new
// night found for each account (a user of the BBS or not), so that step 1
// does not ask again.
struct NightUsers {
  std::optional<BbsUserRun> file;
  std::vector<bool> known;
};

inline const std::string kBulletText(1, cp437::kBullet);

// The work files of the two rewrites: made afresh whenever a rewrite runs, so
// one left by a stopped run is never needed again.
inline constexpr const char* kAccountWorkFile = "$$VXUSR$$.TMP";
inline constexpr const char* kInvestmentWorkFile = "$VXTMP$.$$$";

// Before a new night changes anything (its first step's title is shown):
// false when BANKINFO.DAT cannot be opened (said; the run ends).  The BBS user file is opened when there are
// accounts (a fatal error when it cannot be), and a night that would remove
// most accounts without the SysOp's word ends the program here.
bool ReadyForNight(ProgressOutput& out, NightUsers& users);
// Step 1 from the account at `from` (its title shown unless `titled`);
// false when BANKINFO.DAT is gone.
bool MaintainBankRecords(ProgressOutput& out, NightJournal& journal, std::uint64_t from, bool titled,
                         NightUsers& users);
// Step 2: the accounts carrying the removal marker leave BANKINFO.DAT.
bool RemoveMarkedAccounts(ProgressOutput& out);
// Step 3 from the investment at `from`: days counted down, due ones paid.
void MaintainInvestments(ProgressOutput& out, NightJournal& journal, std::uint64_t from);
// The dead investments leave INVEST.DAT (an emptied file is deleted).
void CleanUpInvestments(ProgressOutput& out);
// Step 4: delivered messages and their texts leave the message base.
void CompactMessageBase(ProgressOutput& out);
// Finishes a compaction that was stopped between its two renames.
void RecoverMessageCompaction();

// The userLocation of an account whose user is gone from the BBS.
const std::string& RemovalMarker();

// Where the night's appends go: the end of a file of fixed records (a partial
// record left by a crash is cut off and overwritten, as an append does).
std::uint64_t RecordEnd(const std::string& path, std::size_t recordSize);
