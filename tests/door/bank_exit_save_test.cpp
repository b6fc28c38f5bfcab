// The save of the call: the file handed back to the BBS and the caller's
// account (with the entries of the call's own movements) stored in one
// journalled step.  What the next start does with each state a kill can
// leave, and what a failing write after each step leaves once the next
// start has run: the call saved whole, or not at all.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/bank_account.h"
#include "common/records/passbook_entry.h"
#include "common/seal.h"
#include "door/bank/account_journal.h"
#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "door/bank/journal_record.h"
#include "door/bank/passbook.h"
#include "door/bbs/bbs_host.h"
#include "platform/program_end.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace {

using testsupport::Bytes;
using testsupport::I32At;
using testsupport::TextAt;

RecordBytes<BankAccount> Account(std::int32_t timeBanked) {
  BankAccount a;
  a.userName = "John Caller";
  a.timeBanked = timeBanked;
  SealRecord(a);
  return EncodeRecord(a);
}

const Bytes kOldDrop{1, 2, 3};
const Bytes kNewDrop{4, 5, 6, 7};

// The bank's directory with the stored account (100 minutes), the BBS's with
// its drop file; the call in memory holds 137 minutes and one entry.
class ExitSave : public ::testing::Test {
 protected:
  ExitSave() {
    std::filesystem::create_directories(dir / "door");
    std::filesystem::create_directories(dir / "bbs");
    gCall.dataDirectory = dir / "door/";
    gCall.recordIndex = 0;
    Store(Account(100));
    testsupport::WriteBytes(DropPath(), kOldDrop);
    gAccount = DecodeRecord<BankAccount>(Account(137));
  }
  ~ExitSave() override {
    CloseBankFile();
    SetJournalStepHook(nullptr);
  }

  std::string DropPath() const { return dir / "bbs/EXITINFO.DAT"; }
  std::string WorkPath() const { return DropPath() + ".$$$"; }
  std::string Data(const std::string& name) const { return dir / ("door/" + name); }
  void Store(const RecordBytes<BankAccount>& account) {
    CloseBankFile();
    testsupport::WriteBytes(Data("BANKINFO.DAT"), Bytes(account.begin(), account.end()));
  }
  std::int32_t StoredTime() const { return I32At(testsupport::ReadBytes(Data("BANKINFO.DAT")), 266); }
  std::size_t Entries() const {
    return harness::FileExists(Data("PASSBOOK.DAT")) ? testsupport::ReadBytes(Data("PASSBOOK.DAT")).size() / 60 : 0;
  }
  static std::vector<PassbookEntry> Deposit() {
    return {StampPassbookEntry("John Caller",
                               MakePassbookEntry(kItemDEP, 0, 0, 0, 37, DecodeRecord<BankAccount>(Account(137))))};
  }
  void Save() {
    pending = Deposit();
    SaveCallWithAccount(WayBackFile{DropPath(), kNewDrop}, pending);
  }
  static std::vector<PassbookEntry> pending;

  // Never happened: the BBS and the bank as before.  Done: both changed, the
  // entry once.  Nothing left behind either way.
  void ExpectNeverOrDone(bool done, const std::string& what) {
    EXPECT_EQ(testsupport::ReadBytes(DropPath()), done ? kNewDrop : kOldDrop) << what;
    EXPECT_EQ(StoredTime(), done ? 137 : 100) << what;
    EXPECT_EQ(Entries(), done ? 1u : 0u) << what;
    EXPECT_FALSE(harness::FileExists(Data("VXJOURNL.DAT"))) << what;
    EXPECT_FALSE(harness::FileExists(WorkPath())) << what;
    EXPECT_TRUE(RecordSealVerifies<BankAccount>(testsupport::ReadBytes(Data("BANKINFO.DAT")))) << what;
  }

  testsupport::TempDir dir;
};
std::vector<PassbookEntry> ExitSave::pending;

TEST_F(ExitSave, SavedWholeInItsSteps) {
  static std::vector<std::string> steps;
  steps.clear();
  SetJournalStepHook([](std::string_view step) { steps.emplace_back(step); });
  Save();
  EXPECT_EQ(steps, (std::vector<std::string>{"work", "journal", "way back", "account", "passbook", "done"}));
  ExpectNeverOrDone(true, "saved");
  const Bytes book = testsupport::ReadBytes(Data("PASSBOOK.DAT"));
  EXPECT_EQ(TextAt(book, 0), "John Caller");
  EXPECT_EQ(book[35], kItemDEP);
  EXPECT_EQ(I32At(book, 48), 37);

  EXPECT_TRUE(pending.empty());

  // Saved again with nothing new: the same files, the entries not twice.
  SaveCallWithAccount(WayBackFile{DropPath(), kNewDrop}, pending);
  ExpectNeverOrDone(true, "saved again");

  // A host that takes nothing back: the account alone.
  gAccount.timeBanked = 140;
  SaveCallWithAccount(std::nullopt, pending);
  EXPECT_EQ(StoredTime(), 140);
  EXPECT_EQ(testsupport::ReadBytes(DropPath()), kNewDrop);
}

// A kill after each step, then the next start.
TEST_F(ExitSave, TheNextStartFinishesOrForgetsIt) {
  const struct {
    const char* step;
    bool done;
  } cases[] = {
      {"work", false}, {"journal", false}, {"way back", true}, {"account", true}, {"passbook", true},
  };
  for (const auto& c : cases) {
    Store(Account(100));
    testsupport::WriteBytes(DropPath(), kOldDrop);
    std::remove(Data("PASSBOOK.DAT").c_str());
    static std::string killAt;
    killAt = c.step;
    EXPECT_EXIT(
        {
          SetJournalStepHook([](std::string_view step) {
            if (step == killAt) std::_Exit(9);
          });
          Save();
        },
        ::testing::ExitedWithCode(9), "")
        << c.step;
    RecoverAccountJournal();
    if (std::string(c.step) == "work") {
      // No journal yet: a work file nothing names, which the next save writes over.
      ASSERT_TRUE(harness::FileExists(WorkPath()));
      std::remove(WorkPath().c_str());
    }
    ExpectNeverOrDone(c.done, c.step);
  }
}

// The next start killed in its turn while it forgets a save stopped before
// the rename, after each of its steps; the start after it still finds the
// call never saved (a journal it left must still name a work file that is
// there).
TEST_F(ExitSave, ARecoveryKilledWhileItForgetsTheSaveStillForgetsIt) {
  for (const char* step : {"done", "work gone"}) {
    Store(Account(100));
    testsupport::WriteBytes(DropPath(), kOldDrop);
    std::remove(Data("PASSBOOK.DAT").c_str());
    EXPECT_EXIT(
        {
          SetJournalStepHook([](std::string_view s) {
            if (s == "journal") std::_Exit(9);
          });
          Save();
        },
        ::testing::ExitedWithCode(9), "");
    static std::string killAt;
    killAt = step;
    EXPECT_EXIT(
        {
          SetJournalStepHook([](std::string_view s) {
            if (s == killAt) std::_Exit(9);
          });
          RecoverAccountJournal();
        },
        ::testing::ExitedWithCode(9), "")
        << step;
    RecoverAccountJournal();
    // A work file nothing names, which the next save writes over.
    std::remove(WorkPath().c_str());
    ExpectNeverOrDone(false, step);
  }
}

// Every write from a step on failing, as on a full disk, or only the one
// after it (an input/output error): the program ends through the run-time
// error report, whose exit save (as at the end of a call: what an error cut
// short finished or forgotten, then the call saved again) fails as well or
// not; after the next start the call is saved whole or not at all, each
// entry once.
TEST_F(ExitSave, AFailingWriteAfterEachStepLeavesItWholeOrNotAtAll) {
  const char* const steps[] = {"work", "journal", "way back", "account", "passbook", "done"};
  for (const bool persistent : {true, false}) {
    for (const char* step : steps) {
      const std::string what = std::string(step) + (persistent ? " (full disk)" : " (one error)");
      Store(Account(100));
      testsupport::WriteBytes(DropPath(), kOldDrop);
      std::remove(Data("PASSBOOK.DAT").c_str());
      static std::string failFrom, drop;
      static bool failing, stays, reached;
      failFrom = step;
      drop = DropPath();
      failing = reached = false;
      stays = persistent;
      EXPECT_EXIT(
          {
            SetJournalStepHook([](std::string_view s) {
              if (s == failFrom && !reached) reached = failing = true;
              if (!failing) return;
              failing = stays;
              platform::RunTimeError("after " + std::string(s), stays ? ENOSPC : EIO);
            });
            platform::InstallExitProcedure([] {
              RecoverAccountJournal();
              SaveCallWithAccount(WayBackFile{drop, kNewDrop}, pending);
            });
            Save();
          },
          ::testing::ExitedWithCode(platform::kRunTimeErrorExitCode), "Run-time error")
          << what;
      RecoverAccountJournal();
      // On a full disk the exit's save may stop after its work file, which no
      // journal names; the next save writes over it.
      if (persistent) std::remove(WorkPath().c_str());
      const bool before = std::string(step) == "work" || std::string(step) == "journal";
      ExpectNeverOrDone(!(persistent && before), what);
    }
  }
}

TEST_F(ExitSave, AJournalLeftByAKill) {
  JournalRecord j;
  j.kind = JournalRecord::Kind::kSaveCall;
  j.accountIndex = 0;
  j.before = Account(100);
  j.after = Account(137);
  j.wayBackPath = DropPath();
  j.wayBackWork = WorkPath();
  j.passbook.push_back(EncodeRecord(Deposit()[0]));
  const struct {
    const char* what;
    bool workThere;
    std::int32_t stored;
    bool dropChanged;
    std::int32_t expected;
    std::size_t entries;
  } cases[] = {
      // Before the rename nothing reached the BBS: the work file and the journal go.
      {"before the rename", true, 100, false, 100, 0},
      {"after the rename", false, 100, true, 137, 1},
      {"after the account", false, 137, true, 137, 1},
      // Changed since by something else: the account is left as it is.
      {"an account changed since", false, 90, true, 90, 1},
  };
  for (const auto& c : cases) {
    Store(Account(c.stored));
    std::remove(Data("PASSBOOK.DAT").c_str());
    testsupport::WriteBytes(DropPath(), c.dropChanged ? kNewDrop : kOldDrop);
    if (c.workThere) testsupport::WriteBytes(WorkPath(), kNewDrop);
    testsupport::WriteBytes(Data("VXJOURNL.DAT"), EncodeJournal(j));
    RecoverAccountJournal();
    EXPECT_EQ(testsupport::ReadBytes(DropPath()), c.dropChanged ? kNewDrop : kOldDrop) << c.what;
    EXPECT_FALSE(harness::FileExists(WorkPath())) << c.what;
    EXPECT_EQ(StoredTime(), c.expected) << c.what;
    EXPECT_EQ(Entries(), c.entries) << c.what;
    EXPECT_FALSE(harness::FileExists(Data("VXJOURNL.DAT"))) << c.what;
    // A kill during the recovery and the recovery again: the entry still once.
    if (!c.workThere) {
      testsupport::WriteBytes(Data("VXJOURNL.DAT"), EncodeJournal(j));
      RecoverAccountJournal();
      EXPECT_EQ(Entries(), c.entries) << c.what;
    }
  }
}

}  // namespace
