#include "door/maintenance/maintenance.h"

#include <optional>

#include "common/message_base.h"
#include "door/bank/call_state.h"
#include "door/bbs/user_file.h"
#include "door/maintenance/maintenance_steps.h"
#include "door/maintenance/night_journal.h"
#include "door/maintenance/progress_output.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/record_file.h"

namespace {

std::uint32_t Today() {
  const platform::LocalTime now = platform::Now();
  return static_cast<std::uint32_t>(now.year * 10000 + now.month * 100 + now.day);
}

// The night from `point` to its end.  Every step that is not made in
// journalled blocks (the rewrites through a work file) starts at a point
// whose block changed nothing, so that a stop inside it makes no block again
// over the rewritten file; those steps can simply be done again.
void RunFrom(ProgressOutput& out, NightJournal& journal, NightPoint point, bool titled,
             NightUsers& users) {
  const auto reach = [&](NightStep step) {
    point = NightPoint{step, 0};
    journal.Commit(NightBatch{}, point);
  };
  if (point.step == NightStep::kAccounts) {
    if (!MaintainBankRecords(out, journal, point.position, titled, users)) {
      journal.Finish();
      return;
    }
    reach(NightStep::kRemoval);
  }
  if (point.step == NightStep::kRemoval) {
    journal.CloseFiles();
    if (!RemoveMarkedAccounts(out)) {
      journal.Finish();
      return;
    }
    reach(NightStep::kInvestments);
  }
  if (point.step == NightStep::kInvestments) {
    MaintainInvestments(out, journal, point.position);
    reach(NightStep::kInvestmentCleanup);
  }
  if (point.step == NightStep::kInvestmentCleanup) {
    journal.CloseFiles();
    CleanUpInvestments(out);
    reach(NightStep::kMessages);
  }
  if (point.step == NightStep::kMessages) {
    journal.CloseFiles();
    CompactMessageBase(out);
  }
  journal.Finish();
  out.Line("");
  out.Line("`P " + kBulletText + " `NMaintenance complete");
}

void RunSteps(ProgressOutput& out) {
  SetMessageBaseDirectory(gCall.dataDirectory);
  ResetMessageBase();
  RecoverMessageCompaction();
  platform::DeleteFile(platform::JoinPath(gCall.dataDirectory, kAccountWorkFile));
  platform::DeleteFile(platform::JoinPath(gCall.dataDirectory, kInvestmentWorkFile));

  out.Begin();
  NightJournal journal(platform::JoinPath(gCall.dataDirectory, "VLTRN.JNL"));
  NightUsers users;
  const std::uint32_t today = Today();
  if (const std::optional<NightPoint> stopped = journal.Resume()) {
    // A stopped night is finished first; when it was an earlier day's, this
    // night follows it.
    out.Line("`P " + kBulletText + " `NFinishing the maintenance run that was stopped");
    RunFrom(out, journal, *stopped, false, users);
    if (journal.Date() >= today) {
      out.End();
      return;
    }
  }
  if (!ReadyForNight(out, users)) return;
  journal.Begin(today);
  RunFrom(out, journal, NightPoint{}, true, users);
  out.End();
}

}  // namespace

void RunMaintenance() {
  const auto out = MakeProgressOutput();
  RunSteps(*out);
}
