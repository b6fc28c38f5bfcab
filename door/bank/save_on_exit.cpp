#include "door/bank/save_on_exit.h"

#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "door/bbs/drop_file.h"
#include "platform/program_end.h"

void SaveCallNow() {
  // A drop file that cannot be opened ends the program here (error 102), and
  // the account is then not written.
  WriteDropFile();
  WriteAccount(gCall.recordIndex, gAccount);
  BankFile().Sync();
}

void SaveOnExit() {
  static bool done = false;
  if (done) return;
  done = true;
  SaveCallNow();
  CloseBankFile();
}

void InstallSaveOnExit() { platform::InstallExitProcedure(SaveOnExit); }
