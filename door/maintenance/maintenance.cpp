#include "door/maintenance/maintenance.h"

#include "common/message_base.h"
#include "door/bank/call_state.h"
#include "door/bbs/user_file.h"
#include "door/maintenance/maintenance_steps.h"
#include "door/maintenance/progress_output.h"

namespace {

void RunSteps(ProgressOutput& out) {
  SetMessageBaseDirectory(gCall.dataDirectory);
  ResetMessageBase();
  RecoverMessageCompaction();

  out.Begin();
  // The user-file questions of this run go through one name index.
  BeginUserFileRun();
  const bool accountsDone = MaintainBankRecords(out);
  EndUserFileRun();
  if (!accountsDone || !RemoveMarkedAccounts(out)) return;
  MaintainInvestments(out);
  CompactMessageBase(out);

  out.Line("");
  out.Line("`P " + kBulletText + " `NMaintenance complete");
  out.End();
}

}  // namespace

void RunMaintenance() {
  const auto out = MakeProgressOutput();
  RunSteps(*out);
}
