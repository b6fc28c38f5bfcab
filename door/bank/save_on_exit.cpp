#include "door/bank/save_on_exit.h"

#include "door/bank/account_journal.h"
#include "door/bank/bank_file.h"
#include "door/bank/passbook.h"
#include "door/bbs/drop_file.h"
#include "platform/program_end.h"

void SaveCallNow() {
  // An operation that an error cut short after its journal was written is
  // finished first: its journal must not give way to this one's, and the
  // account as stored then holds it, as gAccount does.
  SettleOperationInFlight();
  RecoverAccountJournal();
  // A drop file that cannot be opened ends the program here (error 102), and
  // nothing is written.
  SaveCallWithAccount(BbsWayBack(), CallPassbookEntries(), &CallMessages());
}

std::vector<std::array<std::string, 4>>& CallMessages() {
  static std::vector<std::array<std::string, 4>> messages;
  return messages;
}

void SaveOnExit() {
  static bool done = false;
  if (done) return;
  done = true;
  SaveCallNow();
  CloseBankFile();
}

void InstallSaveOnExit() { platform::InstallExitProcedure(SaveOnExit); }
