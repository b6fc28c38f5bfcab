#include "door/bank/account_load.h"

#include <cstdint>
#include <string>
#include <vector>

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
#include "door/bbs/bbs_caller.h"
#include "platform/program_end.h"
#include "door/runtime/key_input.h"
#include "door/runtime/session_time.h"
#include "door/runtime/work_area.h"

namespace {

// The account of a caller who has none yet, or whose record was damaged.
BankAccount FreshAccount() {
  BankAccount account;
  account.userName = gCaller.name;
  account.userLocation = gCaller.location;
  account.robbingEnabled = 1;
  return account;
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

  // Integrity pass: every record must read whole.
  std::vector<std::uint8_t> raw(BankAccount::kSize);
  if (!file.SizeIsWholeRecords()) RefuseDamagedFile();
  const std::uint64_t count = file.RecordCount();
  for (std::uint64_t i = 0; i < count; ++i)
    if (!file.Read(i, raw)) RefuseDamagedFile();

  // Search pass: the last record with the caller's name (upper-cased, untrimmed) counts.
  const std::string wanted = UpperCase(gCaller.name);
  std::int64_t index = -1;
  bool reset = false;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (!file.Read(i, raw)) RefuseDamagedFile();
    if (UpperCase(DecodeLString(std::span<const std::uint8_t>(raw).first(100))) != wanted) continue;
    const bool intact = RecordSealVerifies<BankAccount>(raw);
    if (!intact) {
      WriteLog("Error in user information, resetting user's data");
      LocalProgressLine("Error in userfile, resetting user's information");
      DelaySliced(6000);  // fixed, whatever the configured pause
    }
    gCall.newUser = false;
    index = static_cast<std::int64_t>(i);
    reset = !intact;
  }

  if (index < 0) {
    index = static_cast<std::int64_t>(count);
    BankAccount account = FreshAccount();
    account.passbookViewedAt = DosDateTime::From(platform::Now());
    WriteAccount(index, account);
  }

  if (!file.Read(static_cast<std::uint64_t>(index), raw)) RefuseDamagedFile();
  // The reset form reaches the file when the account is written back at exit.
  gAccount = reset ? FreshAccount() : DecodeRecord<BankAccount>(raw);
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
  NewUserPage(gAccount.robbingEnabled != 0 ? "`NUser Robbing has been `B[`PEnabled`B] `|"
                                           : "`NUser Robbing has been `B[`PDisabled`B] `|");
  Pause();
  ClearWorkArea();
  DrawLogo();
}
