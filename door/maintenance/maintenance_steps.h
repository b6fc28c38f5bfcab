#pragma once
// The steps of the nightly run, in the data directory of the call state.
// Each step that changes records does so in blocks through the night's
// journal; a step started at a position goes on from that record.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "common/name_index.h"
#include "door/bbs/host_user_base.h"
#include "door/bbs/user_file.h"

class NightJournal;
class ProgressOutput;
struct NightPoint;

// The BBS user file as the night holds it, and what the check before a new
// night found for each account (a user of the BBS or not), so that step 1
// does not ask again.
struct NightUsers {
  std::optional<BbsUserRun> file;
  // A today's host's users, when it has no user file of the DOS families.
  std::optional<HostUserBase> host;
  std::string hostPath;
  std::vector<std::uint8_t> known;  // 1: still a user (a byte each, so that threads may fill it)
};

// What step 1 leaves for the steps after it in the same run: the names of
// the accounts it left out, in order, and, when this run wrote the whole new
// BANKINFO.DAT, the accounts of the owners of tonight's due investments by
// name (the last kept one of each name; kNoAccount for an owner without one).
// Only those are looked up, so no index of every account is built.
struct NightAccounts {
  std::vector<std::string> removed;
  std::optional<NameIndex> byName;
};
inline constexpr std::uint64_t kNoAccount = NameIndex::kMostPosition;

// The owners of the investments that fall due tonight, each at kNoAccount.
NameIndex DueInvestmentOwners();

inline const std::string kBulletText(1, cp437::kBullet);

// The work files of the two passes that leave records out.  The night's
// journal counts what they hold; one left by a finished night is never needed.
inline constexpr const char* kAccountWorkFile = "$$VXUSR$$.TMP";
inline constexpr const char* kInvestmentWorkFile = "$VXTMP$.$$$";

// Before a new night changes anything (its first step's title is shown):
// false when BANKINFO.DAT cannot be opened (said; the run ends).  The BBS user
// file is opened when there are accounts (a fatal error when it cannot be),
// and a night that would remove most accounts without the SysOp's word ends
// the program here.
bool ReadyForNight(ProgressOutput& out, NightUsers& users);
// Step 1 from the point (its title shown unless `titled`): every account's
// night, the kept accounts into the work file; the point follows the blocks.
// False when BANKINFO.DAT is gone.
bool MaintainBankRecords(ProgressOutput& out, NightJournal& journal, NightPoint& point, bool titled,
                         NightUsers& users, NightAccounts& accounts);
// Step 2: the work file replaces BANKINFO.DAT and the accounts left out are
// named; `point` is where step 1 ended.
bool RemoveMarkedAccounts(ProgressOutput& out, const NightPoint& point, const NightAccounts& accounts);
// Step 3 from the point: days counted down, due ones paid, the live
// investments into the work file.
void MaintainInvestments(ProgressOutput& out, NightJournal& journal, NightPoint& point, NightAccounts& accounts);
// The work file replaces INVEST.DAT (an emptied file is deleted).
void CleanUpInvestments(ProgressOutput& out);
// Step 4: delivered messages and their texts leave the message base.  What
// the base held when the night began may be compacted on a thread of its own
// from the first step on (the steps before only append to it); step 4 then
// adds the rest and puts the compacted files in place.
class BegunCompaction;
struct BegunCompactionDeleter {
  void operator()(BegunCompaction* begun) const;
};
using BegunCompactionPtr = std::unique_ptr<BegunCompaction, BegunCompactionDeleter>;
BegunCompactionPtr BeginMessageCompaction();  // nullptr: no message base
// Once the steps that append to the message base are done.
void CompleteMeanwhile(BegunCompaction& begun);
void CompactMessageBase(ProgressOutput& out, BegunCompactionPtr begun);
// Finishes a compaction that was stopped between its two renames.
void RecoverMessageCompaction();
// Before a new night: headers beside no text file are compacted at once (with
// empty texts), so that the texts the night appends, which start a new text
// file, lie under no old header.
void MendMissingMessageText();

// Where the night's appends go: the end of a file of fixed records (a partial
// record left by a crash is cut off and overwritten, as an append does).
std::uint64_t RecordEnd(const std::string& path, std::size_t recordSize);
