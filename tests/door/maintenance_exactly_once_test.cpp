// The nightly run happens exactly once whatever stops it: killed at any
// moment, or stopped by an input/output error and started again once the
// cause is mended, it leaves every file as one uninterrupted run does (seal
// keys and time stamps aside).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/records/bank_account.h"
#include "common/records/investment.h"
#include "common/records/message_header.h"
#include "common/records/passbook_entry.h"
#include "common/seal.h"
#include "harness/harness.h"
#include "support/message_text.h"

namespace {

using harness::Bytes;
using harness::DoorFixture;

constexpr int kAccounts = 3000;

std::string Name(int i) { return "Caller " + std::to_string(i); }

// A bank with something for every part of the night: fines and loans that
// reach the user file, insured accounts, departed users, a user with two
// accounts, a record changed outside the bank, due and running investments
// (one owner with two of them due) and a message base with delivered messages.
void Install(DoorFixture& fx) {
  std::vector<harness::BbsUser> users;
  std::vector<BankAccount> accounts;
  for (int i = 0; i < kAccounts; ++i) {
    if (i % 50 != 49) users.push_back({Name(i), 100 + i, i % 60});
    BankAccount a;
    a.userName = i == 7 ? Name(3) : Name(i);  // Caller 3 has two accounts
    a.userLocation = "Somewhere";
    a.timeBanked = 1000 + i;
    a.kbBanked = 5000 + 3 * i;
    a.timeLoan = i % 3 == 0 ? 60 + i : 0;
    a.kbLoan = i % 5 == 0 ? 1000 : 0;
    a.insuranceDays = static_cast<std::uint8_t>(i % 4);
    if (i % 7 == 0) {
      a.robPenalty.bbsTimeFineDays = 2;
      a.robPenalty.bbsKbFineDays = 1;
      a.robPenalty.bbsTimeFine = 30;
      a.robPenalty.bbsKbFine = 500;
    }
    a.timeDepositedToday = 12;
    SealRecord(a);
    if (i == 11) a.timeBanked = 99999;  // changed after sealing
    accounts.push_back(a);
  }
  harness::WriteUserFile(fx.BbsDir(), fx.family, users);
  harness::WriteRecords(fx.DataFile("BANKINFO.DAT"), accounts);

  std::vector<Investment> invest;
  for (int i = 0; i < kAccounts / 2; ++i) {
    Investment inv;
    inv.ownerName = Name(i % 10 == 0 ? 2 : i * 2);
    (i % 2 == 0 ? inv.minutesAmount : inv.kbAmount) = 100 + i;
    (i % 2 == 0 ? inv.minutesTermDays : inv.kbTermDays) = 14;
    inv.daysLeft = 1 + i % 5;
    inv.dailyRate = 0.01;
    SealRecord(inv);
    invest.push_back(inv);
  }
  harness::WriteRecords(fx.DataFile("INVEST.DAT"), invest);

  Bytes text;
  std::vector<MessageHeader> headers;
  for (int i = 0; i < 1000; ++i) {
    const std::string line = "`NMessage " + std::to_string(i);
    MessageHeader h;
    h.toName = Name(i);
    h.fromName = "Vaulteron Criminology";
    h.subject = "Robbery";
    h.deleted = i % 2 == 0 ? 1 : 0;
    testsupport::AppendOneLineMessage(text, h, line);
    headers.push_back(h);
  }
  harness::WriteRecords(fx.DataFile("VXMSGHDR.DAT"), headers);
  harness::WriteFileBytes(fx.DataFile("VXMSGTXT.DAT"), text);
  ::unlink(fx.DataFile("PASSBOOK.DAT").c_str());
}

// The files a night changes, with the bytes that differ from run to run
// (seal keys and time stamps) blanked out.
using Snapshot = std::map<std::string, std::optional<Bytes>>;

std::optional<Bytes> Masked(const std::string& path, std::size_t recordSize, std::size_t from, std::size_t to) {
  auto bytes = harness::ReadFileBytes(path);
  if (!bytes || recordSize == 0) return bytes;
  for (std::size_t at = 0; at + recordSize <= bytes->size(); at += recordSize)
    for (std::size_t i = from; i < to; ++i) (*bytes)[at + i] = 0;
  return bytes;
}

Snapshot Take(const DoorFixture& fx) {
  Snapshot s;
  s["BANKINFO.DAT"] = Masked(fx.DataFile("BANKINFO.DAT"), BankAccount::kSize, BankAccount::kSealOffset, BankAccount::kSize);
  s["INVEST.DAT"] = Masked(fx.DataFile("INVEST.DAT"), Investment::kSize, Investment::kSealOffset, Investment::kSize);
  s["PASSBOOK.DAT"] = Masked(fx.DataFile("PASSBOOK.DAT"), PassbookEntry::kSize, 31, 35);  // postedAt
  s["VXMSGHDR.DAT"] = Masked(fx.DataFile("VXMSGHDR.DAT"), MessageHeader::kSize, 72, 84);  // written
  s["VXMSGTXT.DAT"] = harness::ReadFileBytes(fx.DataFile("VXMSGTXT.DAT"));
  s["VLTRN.DAT"] = harness::ReadFileBytes(fx.DataFile("VLTRN.DAT"));
  s["user file"] = harness::ReadFileBytes(fx.BbsFile(harness::UserFileName(fx.family)));
  for (const char* left : {"VLTRN.JNL", "$$VXUSR$$.TMP", "$VXTMP$.$$$", "$$VXHDR$$.TMP", "$$VXTXT$$.TMP", "$$VXMSG$$.TMP"})
    if (harness::FileExists(fx.DataFile(left))) s[std::string("left over: ") + left] = Bytes{};
  return s;
}

// Which files differ, for the failure message.
std::string Differences(const Snapshot& want, const Snapshot& got) {
  std::string out;
  for (const auto& [name, bytes] : got)
    if (!want.contains(name) || want.at(name) != bytes) out += " " + name;
  for (const auto& [name, bytes] : want)
    if (!got.contains(name)) out += " " + name;
  return out;
}

harness::LaunchOptions Headless(harness::LaunchOptions o) {
  o.console = harness::Console::kHeadless;
  o.caller = harness::CallerLine::kNone;
  return o;
}

harness::ExitStatus RunToEnd(DoorFixture& fx) {
  harness::PtyProgram program(Headless(fx.DoorLaunch({"-MAINT"})));
  return program.WaitForExit(std::chrono::seconds(120));
}

class MaintenanceExactlyOnce : public ::testing::Test {
 protected:
  MaintenanceExactlyOnce() : fx(1) {
    fx.config.pauseSeconds = 0;
    harness::WriteConfig(fx.DoorDir(), fx.config);
    Install(fx);
    const auto start = std::chrono::steady_clock::now();
    const harness::ExitStatus status = RunToEnd(fx);
    runTime = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(status.code, 0) << status.Describe();
    reference = Take(fx);
  }

  DoorFixture fx;
  Snapshot reference;
  std::chrono::steady_clock::duration runTime{};
};

TEST_F(MaintenanceExactlyOnce, KilledAtRandomMomentsThenRunAgain) {
  ASSERT_TRUE(reference.at("PASSBOOK.DAT").has_value());
  Install(fx);
  const Snapshot untouched = Take(fx);
  std::mt19937 random(20261224);
  const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(runTime);
  int stoppedMidway = 0;
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Install(fx);
    // Every third round the run that finishes the night is killed as well.
    const int kills = round % 3 == 2 ? 2 : 1;
    bool done = false;
    for (int k = 0; k < kills && !done; ++k) {
      harness::PtyProgram program(Headless(fx.DoorLaunch({"-MAINT"})));
      // The moment of the kill is the point of the test, not a wait for a
      // state: any moment of the run must do, so none is waited for.  The
      // program's output is read meanwhile, as it would be, so that it never
      // waits for its reader.
      const auto killAt = std::chrono::steady_clock::now() +
                          std::chrono::microseconds(std::uniform_int_distribution<std::int64_t>(0, longest.count())(random));
      while (std::chrono::steady_clock::now() + std::chrono::milliseconds(1) < killAt)
        program.Pump(std::chrono::milliseconds(1));
      std::this_thread::sleep_until(killAt);
      program.Signal(SIGKILL);
      program.WaitForExit(std::chrono::seconds(120));
      // Without a journal the night has not begun or is over: nothing may
      // stand half done.
      const Snapshot now = Take(fx);
      if (now.contains("left over: VLTRN.JNL")) {
        ++stoppedMidway;
      } else if (now == reference) {
        done = true;  // killed on its way out: a further run would be a night of its own
      } else {
        EXPECT_TRUE(now == untouched) << "changed without a journal:" << Differences(untouched, now);
      }
    }
    if (!done) {
      const harness::ExitStatus status = RunToEnd(fx);
      ASSERT_EQ(status.code, 0) << status.Describe();
    }
    const Snapshot after = Take(fx);
    EXPECT_TRUE(after == reference) << "differs in" << Differences(reference, after);
  }
  EXPECT_GT(stoppedMidway, 3);  // most kills met a running night
}

// A file the night cannot write (here a directory where PASSBOOK.DAT should
// be, which even the superuser cannot write into) stops the run with a
// run-time error after the first users were charged; once it is mended the
// next run finishes the night.
TEST_F(MaintenanceExactlyOnce, UnwritableFileThenMended) {
  Install(fx);
  harness::MakeDirectory(fx.DataFile("PASSBOOK.DAT"));
  const harness::ExitStatus stopped = RunToEnd(fx);
  EXPECT_EQ(stopped.code, 2) << stopped.Describe();
  ASSERT_EQ(::rmdir(fx.DataFile("PASSBOOK.DAT").c_str()), 0);
  EXPECT_EQ(RunToEnd(fx).code, 0);
  const Snapshot after = Take(fx);
  EXPECT_TRUE(after == reference) << "differs in" << Differences(reference, after);
}

// A full disk part-way (the files may grow no larger than a limit that the
// bank file passes in the middle of the accounts): the same.
TEST_F(MaintenanceExactlyOnce, FullDiskThenMended) {
  Install(fx);
  harness::LaunchOptions o = Headless(fx.DoorLaunch({"-MAINT"}));
  std::vector<std::string> args = {"-c", "trap '' XFSZ; exec prlimit --fsize=2500000 \"$0\" \"$@\"", o.program};
  args.insert(args.end(), o.args.begin(), o.args.end());
  o.args = args;
  o.argv0 = "sh";
  o.program = "/bin/sh";
  {
    harness::PtyProgram limited(o);
    const harness::ExitStatus stopped = limited.WaitForExit(std::chrono::seconds(120));
    EXPECT_EQ(stopped.code, 2) << stopped.Describe() << limited.Stderr();
    EXPECT_NE(limited.Stderr().find("File too large"), std::string::npos) << limited.Stderr();
  }
  EXPECT_EQ(RunToEnd(fx).code, 0);
  const Snapshot after = Take(fx);
  EXPECT_TRUE(after == reference) << "differs in" << Differences(reference, after);
}

}  // namespace
