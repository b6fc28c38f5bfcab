#include "door/maintenance/maintenance.h"

#include <optional>

#include "common/message_base.h"
#include "door/bank/call_state.h"
#include "door/bbs/user_file.h"
#include "door/maintenance/maintenance_steps.h"
#include "door/maintenance/night_journal.h"
#include "door/maintenance/night_space.h"
#include "door/maintenance/progress_output.h"
#include "platform/clock.h"
#include "platform/memory_reuse.h"
#include "platform/paths.h"
#include "platform/record_file.h"

namespace {

std::uint32_t Today() {
  const platform::LocalTime now = platform::Now();
  return static_cast<std::uint32_t>(now.year * 10000 + now.month * 100 + now.day);
}

// The night from `point` to its end.  The steps that replace a file with its
// work file start at a point whose block changed nothing, so that a stop
// inside one makes no block again over the replaced file; those steps can
// simply be done again.
void RunFrom(ProgressOutput& out, NightJournal& journal, NightPoint point, bool titled,
             NightUsers& users) {
  NightAccounts accounts;
  // What the message base holds at this point is compacted meanwhile.
  BegunCompactionPtr begun = point.step < NightStep::kMessages ? BeginMessageCompaction() : nullptr;
  // The next step's point; a replacing step keeps the counts of the pass
  // before it.
  const auto reach = [&](NightStep step, bool keepCounts) {
    point = keepCounts ? NightPoint{step, point.position, point.kept} : NightPoint{step, 0, 0};
    journal.Commit(NightBatch{}, point);
  };
  if (point.step == NightStep::kAccounts) {
    if (!MaintainBankRecords(out, journal, point, titled, users, accounts)) {
      journal.Finish();
      return;
    }
    reach(NightStep::kRemoval, true);
  }
  if (point.step == NightStep::kRemoval) {
    journal.CloseFiles();
    if (!RemoveMarkedAccounts(out, point, accounts)) {
      journal.Finish();
      return;
    }
    reach(NightStep::kInvestments, false);
  }
  if (point.step == NightStep::kInvestments) {
    MaintainInvestments(out, journal, point, accounts);
    reach(NightStep::kInvestmentCleanup, true);
  }
  // The message base takes no more appends: its compaction goes on beside
  // the cleanup (its files take their places only in the last step).
  if (begun) CompleteMeanwhile(*begun);
  if (point.step == NightStep::kInvestmentCleanup) {
    journal.CloseFiles();
    CleanUpInvestments(out);
    reach(NightStep::kMessages, false);
  }
  if (point.step == NightStep::kMessages) {
    journal.CloseFiles();
    CompactMessageBase(out, std::move(begun));
  }
  journal.Finish();
  out.Line("");
  out.Line("`P " + kBulletText + " `NMaintenance complete");
}

void RunSteps(ProgressOutput& out) {
  SetMessageBaseDirectory(gCall.dataDirectory);
  ResetMessageBase();
  RecoverMessageCompaction();

  out.Begin();
  NightJournal journal(platform::JoinPath(gCall.dataDirectory, "VLTRN.JNL"));
  NightUsers users;
  const std::uint32_t today = Today();
  const std::optional<NightPoint> stopped = journal.Resume();
  if (!stopped) {
    // Without a stopped night, a work file is what a night of an older
    // version, or a finished one, left behind.
    platform::DeleteFile(platform::JoinPath(gCall.dataDirectory, kAccountWorkFile));
    platform::DeleteFile(platform::JoinPath(gCall.dataDirectory, kInvestmentWorkFile));
  } else {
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
  MendMissingMessageText();
  journal.Begin(today);
  RunFrom(out, journal, NightPoint{}, true, users);
  out.End();
}

}  // namespace

void RunMaintenance() {
  platform::KeepFreedMemoryForReuse();
  RefuseNightWithoutRoom();
  const auto out = MakeProgressOutput();
  RunSteps(*out);
}
