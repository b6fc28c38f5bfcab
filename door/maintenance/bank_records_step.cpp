// Steps 1 and 2 of the nightly run: every account's night, then the accounts
// of users who have left the BBS are removed.
#include <array>

#include "common/real_convert.h"
#include "common/records/bank_account.h"
#include "common/seal.h"
#include "common/text.h"
#include "door/bank/call_state.h"
#include "door/bank/config.h"
#include "door/bank/passbook.h"
#include "door/bbs/bbs_errors.h"
#include "door/bbs/user_file.h"
#include "door/maintenance/account_night.h"
#include "door/maintenance/maintenance_steps.h"
#include "door/maintenance/progress_output.h"
#include "door/maintenance/record_rewrite.h"
#include "door/maintenance/removal_guard.h"
#include "platform/paths.h"
#include "platform/record_file.h"

namespace {

constexpr const char* kBankFileName = "BANKINFO.DAT";
constexpr const char* kWorkFileName = "$$VXUSR$$.TMP";

using AccountBytes = std::array<std::uint8_t, BankAccount::kSize>;

void NotFound(ProgressOutput& out) {
  out.Line("   `P " + kBulletText + " `N" + gCall.dataDirectory + kBankFileName + " not found!");
  out.Line("   `P " + kBulletText + " `NAborting maintenance");
}

void WriteSealed(platform::RecordFile& file, std::uint64_t index, BankAccount& account) {
  SealRecord(account);
  file.Write(index, EncodeRecord(account));
}

// The user-file questions of the run.  A user's counters are read once for
// all of the night's charges, so a user who has vanished by then ends the run
// before anything of that user (user file, passbook, account) is written.
class BbsUsers {
 public:
  bool Exists(const std::string& name) { return BbsUserExists(name); }

  void Charge(const std::string& name, const NightOutcome& night) {
    const BbsUsage usage = GetBbsUsage(name);
    if (usage.kbToday == -1 && usage.minutesToday == -1) FatalError("Cannot access user record for " + name);
    if (night.chargeMinutes) SetBbsMinutesToday(name, ClampToLong(usage.minutesToday + night.minutesTodayAdded));
    if (night.chargeKb) SetBbsKbToday(name, ClampToLong(usage.kbToday + night.kbTodayAdded));
  }
};

// Before anything is written: a night that would remove most of the bank
// stops here unless the SysOp confirmed it.
void GuardRemovals(platform::RecordFile& file, BbsUsers& users, std::uint64_t count) {
  if (RemovalConfirmed()) return;
  std::uint64_t missing = 0;
  AccountBytes raw{};
  for (std::uint64_t i = 0; i < count; ++i) {
    if (!file.Read(i, raw)) break;
    if (!users.Exists(Trim(DecodeRecord<BankAccount>(raw).userName))) ++missing;
  }
  if (RemovalNeedsConfirmation(missing, count)) RefuseLargeRemoval(missing, count, BbsUserFilePath());
}

}  // namespace

const std::string& RemovalMarker() {
  static const std::string marker{0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 2};
  return marker;
}

bool MaintainBankRecords(ProgressOutput& out) {
  out.Line("`P " + kBulletText + " `NPerforming bank record maintenance");
  platform::RecordFile file;
  if (!file.Open(platform::ResolveFile(gCall.dataDirectory, kBankFileName), BankAccount::kSize)) {
    NotFound(out);
    return false;
  }

  BbsUsers users;
  const std::uint64_t count = file.RecordCount();
  if (count > 0) RequireBbsUsers();
  AccountBytes raw{};
  GuardRemovals(file, users, count);
  for (std::uint64_t i = 0; i < count; ++i) {
    if (!file.Read(i, raw)) break;
    BankAccount account = DecodeRecord<BankAccount>(raw);
    account.userName = Trim(account.userName);

    if (!users.Exists(account.userName)) {
      account.userLocation = RemovalMarker();
      WriteSealed(file, i, account);
      continue;
    }

    const NightOutcome night = ApplyNight(account, gConfig);
    if (night.chargeKb || night.chargeMinutes) users.Charge(account.userName, night);
    for (const PassbookEntry& posting : night.postings) AppendPassbookEntry(account.userName, posting);
    WriteSealed(file, i, account);
    out.Progress(i + 1, count);

    out.Line("   `P " + kBulletText + " `NUpdated `B[`P" + account.userName + "`B]`N - Balance is `B[`P" +
             FormatThousands2(account.timeBanked) + "`B]`N mins & `B[`P" + FormatThousands2(account.kbBanked) +
             "`B]`N KB");
    if (account.timeLoan > 0 || account.kbLoan > 0)
      out.Line("      `P " + kBulletText + " `NUser has loan of `B[`P" + FormatThousands2(account.timeLoan) +
               "`B]`N mins & `B[`P" + FormatThousands2(account.kbLoan) + "`B]`N KB");
  }
  file.Close();
  out.Line("");
  return true;
}

bool RemoveMarkedAccounts(ProgressOutput& out) {
  out.Line("`P " + kBulletText + " `NPerforming userfile maintenance");
  const std::string path = platform::ResolveFile(gCall.dataDirectory, kBankFileName);
  if (!platform::FileExists(path)) {
    NotFound(out);
    return false;
  }
  const RewriteResult result = RewriteKeeping(
      path, platform::JoinPath(gCall.dataDirectory, kWorkFileName), BankAccount::kSize,
      [&out](std::span<const std::uint8_t> raw, std::uint64_t, std::uint64_t) {
        const BankAccount account = DecodeRecord<BankAccount>(raw);
        if (account.userLocation != RemovalMarker()) return true;
        out.Line("`P    " + kBulletText + " `NUser `B[`P" + account.userName + "`B] `Ndoes not exist in userbase, removing");
        return false;
      },
      false);
  if (result.kept == result.read) out.Line("`P " + kBulletText + " `NNo deleted user entries found");
  out.Line("");
  return true;
}
