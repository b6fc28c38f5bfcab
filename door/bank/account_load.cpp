#include "door/bank/account_load.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "common/records/passbook_entry.h"
#include "common/seal.h"
#include "common/text.h"
#include "door/bank/activity_log.h"
#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "door/bank/local_progress.h"
#include "door/bank/main_screen.h"
#include "door/bank/passbook.h"
#include "door/bank/pause.h"
#include "door/bank/stored_accounts.h"
#include "door/bbs/bbs_caller.h"
#include "platform/program_end.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/key_input.h"
#include "door/runtime/session_time.h"
#include "door/runtime/work_area.h"
#include "door/services/stored_account.h"

namespace {

// The account of a caller who has none yet, or whose record was damaged.
BankAccount FreshAccount() {
  BankAccount account;
  account.userName = gCaller.name;
  account.userLocation = gCaller.location;
  account.robbingEnabled = 1;
  account.hostUserNumber = gCaller.userNumber;
  return account;
}

// A host that frees a deleted user's name at once lets a newcomer register
// it: the account of that name stays its first holder's until the SysOp
// frees or rebinds it (VXDFM) or the night removes it with its user.
[[noreturn]] void RefuseEarlierUsersAccount(std::int32_t boundTo) {
  WriteLog("Account of " + gCaller.name + " belongs to BBS user #" + std::to_string(boundTo) +
           ", refused to BBS user #" + std::to_string(gCaller.userNumber));
  LocalProgressLine("The account of " + gCaller.name + " is bound to BBS user #" + std::to_string(boundTo) +
                    ", not to this caller (#" + std::to_string(gCaller.userNumber) +
                    "): free or rebind it in VXDFM");
  DoorClearScreen();
  DoorWriteLn("\x1b[1;37m   Sorry, the bank's account of the name " + gCaller.name + " belongs to an");
  DoorWriteLn("\x1b[1;37m   earlier user of this BBS.  The SysOp has been told.");
  Pause(2);
  WriteLog("Returning user to BBS");
  platform::EndProgram(0);
}

[[noreturn]] void RefuseDamagedFile() {
  WriteLog("Error in Vaulteron userfile -- Cannot load Vaulteron");
  LocalProgressLine("Error in userfile");
  LocalProgressLine("Cannot startup Vaulteron");
  LocalRule();
  platform::EndProgram(0);
}

// Shows a work-area page of the new-user dialogue.
void NewUserPage(const std::string& text) {
  ClearWorkArea();
  ShowWorkTitle("New User");
  ShowWorkText(text);
}

}  // namespace

void LoadAccount() {
  gCall.newUser = true;
  platform::RecordFile& file = OpenBankFile();

  // One pass in large reads serves both the integrity check (every record
  // must read whole) and the search (the last record with the caller's name,
  // upper-cased and untrimmed, counts).  The reset messages of records whose
  // seal fails wait until the whole file has read well, as a damaged file
  // shows only its refusal.
  if (!file.SizeIsWholeRecords()) {
    // Which file, and what the SysOp can do, before the refusal's own lines.
    const std::uint64_t size = file.SizeInBytes();
    LocalProgressLine(file.Path() + " is " + std::to_string(size) + " bytes, not a whole number of " +
                      std::to_string(BankAccount::kSize) + "-byte accounts: restore it from a backup, or cut it to " +
                      std::to_string(size / BankAccount::kSize * BankAccount::kSize) + " bytes to keep the whole ones");
    RefuseDamagedFile();
  }
  const std::uint64_t count = file.RecordCount();
  RecordBytes<BankAccount> match{};
  std::int64_t index = -1;
  std::size_t failedSeals = 0;  // matches whose seal failed, in file order
  bool reset = false;
  const std::uint64_t read = ForEachStoredAccount([&](std::uint64_t at, std::span<const std::uint8_t> record) {
    if (!SameUpperCased(StoredUserNameView(record), gCaller.name)) return true;
    reset = !RecordSealVerifies<BankAccount>(record);
    if (reset) ++failedSeals;
    index = static_cast<std::int64_t>(at);
    std::copy(record.begin(), record.end(), match.begin());
    return true;
  });
  if (read < count) RefuseDamagedFile();
  for (std::size_t i = 0; i < failedSeals; ++i) {
    WriteLog("Error in user information, resetting user's data");
    LocalProgressLine("Error in userfile, resetting user's information");
    DelaySliced(6000);  // fixed, whatever the configured pause
  }

  if (index >= 0) {
    gCall.newUser = false;
    // The reset form reaches the file when the account is written back at exit.
    gAccount = reset ? FreshAccount() : DecodeRecord<BankAccount>(match);
    if (gCaller.userNumber != 0 && gAccount.hostUserNumber != gCaller.userNumber) {
      if (gAccount.hostUserNumber != 0) RefuseEarlierUsersAccount(gAccount.hostUserNumber);
      // An account from before binding, or from a host that gave no number:
      // its owner's visit binds it, stored at once.
      gAccount.hostUserNumber = gCaller.userNumber;
      WriteAccount(index, gAccount);
    }
  } else {
    index = static_cast<std::int64_t>(count);
    BankAccount account = FreshAccount();
    account.passbookViewedAt = DosDateTime::From(platform::Now());
    WriteAccount(index, account);
    if (!file.Read(static_cast<std::uint64_t>(index), match)) RefuseDamagedFile();
    gAccount = DecodeRecord<BankAccount>(match);
  }
  gCall.recordIndex = index;
  gCall.passbookLastViewed = gAccount.passbookViewedAt;
}

void NewUserDialogue() {
  WriteLog("Initializing new user");
  PostPassbook(kItemNWU, 0, 0, 0, 0);
  NewUserPage(
      "`NAs a new user to Vaulteron, you must choose whether or not you wish to use User Robbing.  If you do, "
      "you will be allowed to attempt to rob other users, `B<`Ppress any key for more`B>");
  DoorReadKey();
  NewUserPage(
      "but they will also be able to try to rob you.  If you do not enable User Robbing, you will not be able "
      "to rob or be robbed.  `|`B<`Ppress any key for more`B>");
  DoorReadKey();
  NewUserPage("`NDo you wish to enable User Robbing? (if unsure, choose `HNo`N) `B(`Py`B/`PN`B) `N");
  for (;;) {
    const char key = UpperCase(std::string(1, DoorReadKey()))[0];
    if (key == 'Y') {
      gAccount.robbingEnabled = 1;
      break;
    }
    if (key == 'N' || key == '\r') {
      gAccount.robbingEnabled = 0;
      break;
    }
  }
  // On file at once: the account was appended with robbing allowed, and the
  // others see the answer in the user list and at a robbery meanwhile.
  CommitToStoredAccount([](BankAccount& stored) { stored.robbingEnabled = gAccount.robbingEnabled; });
  NewUserPage(gAccount.robbingEnabled != 0 ? "`NUser Robbing has been `B[`PEnabled`B] `|"
                                           : "`NUser Robbing has been `B[`PDisabled`B] `|");
  Pause();
  ClearWorkArea();
  DrawLogo();
}
