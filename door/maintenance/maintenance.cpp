#include "door/maintenance/maintenance.h"

#include <cstdint>

#include "common/message_base.h"
#include "door/bank/call_state.h"
#include "door/maintenance/maintenance_steps.h"
#include "door/maintenance/progress_output.h"

void RunMaintenanceWith(ProgressOutput& out) {
  SetMessageBaseDirectory(gCall.dataDirectory);
  ResetMessageBase();
  RecoverMessageCompaction();

  out.Begin();
  if (!MaintainBankRecords(out)) return;
  if (!RemoveMarkedAccounts(out)) return;
  MaintainInvestments(out);
  CompactMessageBase(out);

  out.Line("");
  out.Line("`P " + kBulletText + " `NMaintenance complete");
  const std::int64_t pause = 3 * static_cast<std::int64_t>(gCall.pauseMs);
  out.End(pause > INT32_MAX ? INT32_MAX : static_cast<int>(pause));
}

void RunMaintenance() {
  const auto out = MakeProgressOutput();
  RunMaintenanceWith(*out);
}
