// The nightly run end to end: the real door with -MAINT in a temporary
// installation, no terminal (as from cron), standard output captured.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>


#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/le_bytes.h"
#include "common/records/bank_account.h"
#include "common/records/investment.h"
#include "common/records/message_header.h"
#include "common/records/passbook_entry.h"
#include "common/seal.h"
#include "door/maintenance/night_journal.h"
#include "harness/harness.h"
#include "support/bytes.h"
#include "support/message_text.h"
#include "support/user_tab.h"

namespace {

using harness::Bytes;
using harness::DoorFixture;

struct RunResult {
  harness::ExitStatus status;
  std::string out;
  std::string err;
};

RunResult RunMaint(DoorFixture& fx, const std::vector<std::string>& args = {"-MAINT"}) {
  harness::LaunchOptions o = fx.DoorLaunch(args);
  o.console = harness::Console::kHeadless;
  o.caller = harness::CallerLine::kNone;
  harness::PtyProgram program(o);
  RunResult r;
  r.status = program.WaitForExit();
  r.out = program.Stdout();
  r.err = program.Stderr();
  return r;
}

BankAccount Account(const std::string& name, std::int32_t timeBanked = 0) {
  BankAccount a;
  a.userName = name;
  a.userLocation = "Testville";
  a.timeBanked = timeBanked;
  return a;
}

void WriteAccounts(DoorFixture& fx, std::vector<BankAccount> accounts) {
  for (BankAccount& a : accounts) SealRecord(a);
  harness::WriteRecords(fx.DataFile("BANKINFO.DAT"), accounts);
}

std::vector<BankAccount> Accounts(const DoorFixture& fx) {
  return harness::ReadRecords<BankAccount>(fx.DataFile("BANKINFO.DAT"));
}

std::vector<PassbookEntry> Passbook(const DoorFixture& fx) {
  return harness::ReadRecords<PassbookEntry>(fx.DataFile("PASSBOOK.DAT"));
}

Investment NewInvestment(const std::string& owner, bool kb, std::int32_t amount, std::int32_t term,
                         std::int32_t daysLeft, double rate) {
  Investment inv;
  inv.ownerName = owner;
  (kb ? inv.kbAmount : inv.minutesAmount) = amount;
  (kb ? inv.kbTermDays : inv.minutesTermDays) = term;
  inv.daysLeft = daysLeft;
  inv.dailyRate = rate;
  SealRecord(inv);
  return inv;
}
Investment TimeInvestment(const std::string& owner, std::int32_t minutes, std::int32_t term, std::int32_t daysLeft,
                          double rate) {
  return NewInvestment(owner, false, minutes, term, daysLeft, rate);
}
Investment KbInvestment(const std::string& owner, std::int32_t kb, std::int32_t term, std::int32_t daysLeft, double rate) {
  return NewInvestment(owner, true, kb, term, daysLeft, rate);
}

bool AllSealed(const std::string& path, std::size_t size, std::size_t sealOffset) {
  const auto bytes = harness::ReadFileBytes(path);
  if (!bytes) return false;
  for (std::size_t at = 0; at + size <= bytes->size(); at += size) {
    const std::span<const std::uint8_t> rec(bytes->data() + at, size);
    const std::size_t length = rec[sealOffset];
    const std::string seal(reinterpret_cast<const char*>(rec.data()) + sealOffset + 1, length);
    if (!SealVerifies(rec.first(sealOffset), seal)) return false;
  }
  return true;
}

// The bytes of some data files and of the BBS user file, for a run that
// must change none of them.
class UnchangedFiles {
 public:
  UnchangedFiles(const DoorFixture& fx, const std::vector<std::string>& dataFiles) {
    for (const std::string& f : dataFiles) paths_.push_back(fx.DataFile(f));
    paths_.push_back(fx.BbsFile(harness::UserFileName(fx.family)));
    for (const std::string& p : paths_) bytes_.push_back(harness::ReadFileBytes(p));
  }
  void Expect() const {
    for (std::size_t i = 0; i < paths_.size(); ++i)
      EXPECT_EQ(harness::ReadFileBytes(paths_[i]), bytes_[i]) << paths_[i];
  }

 private:
  std::vector<std::string> paths_;
  std::vector<std::optional<Bytes>> bytes_;
};

// The message base holds exactly these one-line texts, in order, each right
// after the one before in the text file.
void ExpectPackedTexts(const DoorFixture& fx, const std::vector<std::string>& kept) {
  const auto after = harness::ReadRecords<MessageHeader>(fx.DataFile("VXMSGHDR.DAT"));
  const auto newText = harness::ReadFileBytes(fx.DataFile("VXMSGTXT.DAT"));
  ASSERT_TRUE(newText);
  ASSERT_EQ(after.size(), kept.size());
  std::int64_t at = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    ASSERT_EQ(after[i].textOffset, at) << i;
    ASSERT_EQ(after[i].textLength, static_cast<std::int32_t>(kept[i].size() + 1)) << i;
    const auto from = static_cast<std::ptrdiff_t>(at);
    ASSERT_EQ(std::string(newText->begin() + from + 1, newText->begin() + from + after[i].textLength), kept[i]) << i;
    at += after[i].textLength;
  }
  EXPECT_EQ(static_cast<std::size_t>(at), newText->size());
}

class MaintenanceRun : public ::testing::Test {
 protected:
  MaintenanceRun() : fx(1) {
    fx.config.pauseSeconds = 0;
    harness::WriteConfig(fx.DoorDir(), fx.config);
  }
  void WriteConfig() { harness::WriteConfig(fx.DoorDir(), fx.config); }
  DoorFixture fx;
};

TEST_F(MaintenanceRun, InsuredAccountAndDepartedUser) {
  harness::WriteUserFile(fx.BbsDir(), 1, {{"ALICE", 0, 0}, {"Carol", 0, 0}});
  BankAccount alice = Account("  Alice ", 1000);
  alice.insuranceDays = 3;
  BankAccount carol = Account("Carol", 10);  // 2 % of 10 rounds to nothing
  carol.userLocation = "";
  WriteAccounts(fx, {alice, Account("Bob", 500), carol});

  const RunResult r = RunMaint(fx);
  ASSERT_TRUE(r.status.exited) << r.status.Describe();
  EXPECT_EQ(r.status.code, 0) << r.err;

  const auto accounts = Accounts(fx);
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0].userName, "Alice");  // trimmed and kept so
  EXPECT_EQ(accounts[0].timeBanked, 1015);
  EXPECT_EQ(accounts[0].insuranceDays, 2);
  EXPECT_EQ(accounts[1].userName, "Carol");
  EXPECT_EQ(accounts[1].timeBanked, 10);
  EXPECT_TRUE(AllSealed(fx.DataFile("BANKINFO.DAT"), BankAccount::kSize, BankAccount::kSealOffset));

  const auto passbook = Passbook(fx);
  ASSERT_EQ(passbook.size(), 2u);  // nothing for Carol, nothing for Bob
  EXPECT_EQ(passbook[0].userName, "Alice");
  EXPECT_EQ(passbook[0].entryType, kItemINT);
  EXPECT_EQ(passbook[0].timeDeposited, 20);
  EXPECT_EQ(passbook[0].timeBalance, 1020);
  EXPECT_EQ(passbook[1].entryType, kItemINS);
  EXPECT_EQ(passbook[1].timeWithdrawn, 5);
  EXPECT_EQ(passbook[1].timeBalance, 1015);

  EXPECT_NE(r.out.find(" ■ Performing bank record maintenance"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n    ■ Updated [Alice] - Balance is [1,015] mins & [0] KB\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n    ■ User [Bob] does not exist in userbase, removing\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Updated [Bob]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("■ Maintenance complete"), std::string::npos) << r.out;
  EXPECT_FALSE(harness::FileExists(fx.DataFile("$$VXUSR$$.TMP")));
}

// An account that carries the removal marker already (as a night stopped
// between its two steps left it, sealed or not) leaves the file and is named,
// though its user is still in the BBS.
TEST_F(MaintenanceRun, AccountCarryingTheRemovalMarkerLeaves) {
  harness::WriteUserFile(fx.BbsDir(), 1, {{"Alice", 0, 0}, {"Bob", 0, 0}, {"Carol", 0, 0}});
  const std::string marker{0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 2};
  BankAccount bob = Account("Bob", 500);
  bob.userLocation = marker;
  BankAccount carol = Account("Carol", 500);
  carol.userLocation = marker;
  SealRecord(bob);
  SealRecord(carol);
  carol.kbBanked = 7;  // changed after its seal
  BankAccount alice = Account("Alice", 1000);
  SealRecord(alice);
  harness::WriteRecords(fx.DataFile("BANKINFO.DAT"), std::vector<BankAccount>{bob, alice, carol});

  const RunResult r = RunMaint(fx);
  EXPECT_EQ(r.status.code, 0) << r.err;
  const auto accounts = Accounts(fx);
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].userName, "Alice");
  EXPECT_NE(r.out.find("\n    ■ User [Bob] does not exist in userbase, removing\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n    ■ User [Carol] does not exist in userbase, removing\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("No deleted user entries found"), std::string::npos) << r.out;
}

TEST_F(MaintenanceRun, PlainTextWithoutTerminal) {
  harness::WriteUserFile(fx.BbsDir(), 1, {{"Alice", 0, 0}});
  BankAccount alice = Account("Alice", 2000);
  alice.timeLoan = 100;
  WriteAccounts(fx, {alice});
  const RunResult r = RunMaint(fx);
  EXPECT_EQ(r.status.code, 0) << r.err;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('`'), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("░"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("█"), std::string::npos) << r.out;
  const std::string expected =
      " ■ Performing bank record maintenance\n"
      "    ■ Updated [Alice] - Balance is [2,040] mins & [0] KB\n"
      "       ■ User has loan of [96] mins & [0] KB\n"
      "\n"
      " ■ Performing userfile maintenance\n"
      " ■ No deleted user entries found\n"
      "\n"
      " ■ Performing investment maintenance\n"
      " ■ No investments available\n"
      " ■ Performing VXMsg messagebase maintenance\n"
      " ■ No messages available\n"
      "\n"
      "\n"
      " ■ Maintenance complete\n";
  EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
}

TEST_F(MaintenanceRun, TwoRunsApplyTwoDays) {
  harness::WriteUserFile(fx.BbsDir(), 1, {{"Alice", 0, 0}});
  WriteAccounts(fx, {Account("Alice", 1000)});
  EXPECT_EQ(RunMaint(fx).status.code, 0);
  EXPECT_EQ(RunMaint(fx).status.code, 0);
  const auto accounts = Accounts(fx);
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].timeBanked, 1040);
  EXPECT_EQ(Passbook(fx).size(), 2u);
}

TEST_F(MaintenanceRun, DueInvestmentPaysTheLoanFirst) {
  fx.config.collectLoansNightly = 0;
  fx.config.timeLoanRate = 0;
  WriteConfig();
  harness::WriteUserFile(fx.BbsDir(), 1, {{"Alice", 0, 0}});
  BankAccount alice = Account("Alice");
  alice.timeLoan = 50;
  WriteAccounts(fx, {alice});

  Investment broken = TimeInvestment("Alice", 100, 14, 1, 0.01);
  broken.minutesAmount = 5000;  // changed after sealing
  harness::WriteRecords(fx.DataFile("INVEST.DAT"), std::vector<Investment>{TimeInvestment("Alice", 100, 14, 1, 0.01), broken,
                                                                           TimeInvestment("Alice", 100, 14, 5, 0.01)});
  const RunResult r = RunMaint(fx);
  EXPECT_EQ(r.status.code, 0) << r.err;

  const auto accounts = Accounts(fx);
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].timeLoan, 0);
  EXPECT_EQ(accounts[0].timeBanked, 64);

  const auto passbook = Passbook(fx);
  ASSERT_EQ(passbook.size(), 1u);
  EXPECT_EQ(passbook[0].entryType, kItemINV);
  EXPECT_EQ(passbook[0].timeDeposited, 114);
  EXPECT_EQ(passbook[0].timeBalance, 0);  // as before the return

  const auto invest = harness::ReadRecords<Investment>(fx.DataFile("INVEST.DAT"));
  ASSERT_EQ(invest.size(), 1u);  // the due one and the broken one are gone
  EXPECT_EQ(invest[0].daysLeft, 4);
  EXPECT_TRUE(AllSealed(fx.DataFile("INVEST.DAT"), Investment::kSize, Investment::kSealOffset));

  const auto headers = harness::ReadRecords<MessageHeader>(fx.DataFile("VXMSGHDR.DAT"));
  ASSERT_EQ(headers.size(), 1u);  // none for the broken record
  EXPECT_EQ(headers[0].toName, "Alice");
  EXPECT_EQ(headers[0].fromName, "Vaulteron Invest Manager");
  EXPECT_EQ(headers[0].subject, "Investment Return");
  const std::string line = "`NInvestment has returned `B[`P114`B]`N mins!";
  const auto text = harness::ReadFileBytes(fx.DataFile("VXMSGTXT.DAT"));
  ASSERT_TRUE(text);
  EXPECT_EQ(headers[0].textOffset, 0);
  EXPECT_EQ(headers[0].textLength, static_cast<std::int32_t>(line.size() + 1));
  EXPECT_EQ(std::string(text->begin() + 1, text->end()), line);

  EXPECT_NE(r.out.find("\n    ■ Investment of [Alice] returns today\n      ■ Depositing [114] mins into account\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\n    ■ Investment of [Alice] returns [114] mins in [4] days\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n    ■ Performing investment file cleanup\n"), std::string::npos) << r.out;
}

// Many returns into the same accounts, across several blocks of
// investments written one behind the other: every return is paid once, into
// the account as the returns before left it.  Carol's returns fall in the
// first and the third block only, so her account was written two blocks
// before it is paid again.
TEST_F(MaintenanceRun, ManyReturnsIntoOneAccountAcrossBlocks) {
  fx.config.collectLoansNightly = 0;
  fx.config.timeLoanRate = 0;
  fx.config.timeInterestRate = 0;
  WriteConfig();
  const std::vector<std::string> owners = {"Alice", "Bob", "Carol"};
  harness::WriteUserFile(fx.BbsDir(), 1, {{"Alice", 0, 0}, {"Bob", 0, 0}, {"Carol", 0, 0}});
  WriteAccounts(fx, {Account("Alice"), Account("Bob"), Account("Carol")});
  std::vector<Investment> invest;
  std::map<std::string, int> due;
  constexpr int kInvestments = 10000;  // three blocks' worth
  for (int i = 0; i < kInvestments; ++i) {
    const bool carol = (i >= 100 && i < 200) || (i >= 8300 && i < 8400);
    const std::string owner = carol ? "Carol" : i % 2 == 0 ? "Alice" : "Bob";
    const std::int32_t daysLeft = carol || i % 5 != 4 ? 1 : 3;
    invest.push_back(TimeInvestment(owner, 100, 14, daysLeft, 0.01));
    if (daysLeft == 1) ++due[owner];
  }
  harness::WriteRecords(fx.DataFile("INVEST.DAT"), invest);
  const RunResult r = RunMaint(fx);
  EXPECT_EQ(r.status.code, 0) << r.err;
  const auto accounts = Accounts(fx);
  ASSERT_EQ(accounts.size(), 3u);
  int paid = 0;
  for (std::size_t k = 0; k < owners.size(); ++k) {
    // 114 minutes a return.
    EXPECT_EQ(accounts[k].timeBanked, Account(owners[k]).timeBanked + due[owners[k]] * 114) << owners[k];
    paid += due[owners[k]];
  }
  const auto passbook = Passbook(fx);
  ASSERT_EQ(passbook.size(), static_cast<std::size_t>(paid));
  // Each entry shows the balance as the returns before it left it.
  for (const std::string& owner : owners) {
    std::int32_t balance = Account(owner).timeBanked;
    for (const PassbookEntry& e : passbook) {
      if (e.userName != owner) continue;
      ASSERT_EQ(e.timeBalance, balance) << owner;
      balance += e.timeDeposited;
    }
  }
  EXPECT_EQ(harness::ReadRecords<Investment>(fx.DataFile("INVEST.DAT")).size(), static_cast<std::size_t>(kInvestments - paid));
  EXPECT_EQ(harness::ReadRecords<MessageHeader>(fx.DataFile("VXMSGHDR.DAT")).size(), static_cast<std::size_t>(paid));
}

// A record changed outside the bank (its seal fails) is left exactly as it
// is, whatever the night would do to it, for the door to reset at its
// owner's next visit: no interest, no counters cleared, no fresh seal, and no
// removal either.
TEST_F(MaintenanceRun, RecordFailingItsSealIsLeftAlone) {
  harness::WriteUserFile(fx.BbsDir(), 1, {{"Alice", 0, 0}, {"Carol", 0, 0}, {"Dave", 0, 0}});
  BankAccount edited = Account("Alice", 1000);
  edited.timeDepositedToday = 30;
  SealRecord(edited);
  edited.timeBanked = 900000;  // after the seal
  BankAccount gone = Account("Bob", 1000);
  SealRecord(gone);
  gone.kbBanked = 5;  // a departed user's changed record
  std::vector<BankAccount> accounts = {edited, gone, Account("Carol", 1000), Account("Dave", 1000)};
  for (std::size_t i = 2; i < accounts.size(); ++i) SealRecord(accounts[i]);
  harness::WriteRecords(fx.DataFile("BANKINFO.DAT"), accounts);
  const auto before = harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  ASSERT_TRUE(before);

  const RunResult r = RunMaint(fx);
  EXPECT_EQ(r.status.code, 0) << r.err;
  const auto after = harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  ASSERT_TRUE(after);
  ASSERT_EQ(after->size(), 4 * BankAccount::kSize);
  EXPECT_TRUE(std::equal(before->begin(), before->begin() + 2 * BankAccount::kSize, after->begin()));
  const auto kept = Accounts(fx);
  EXPECT_EQ(kept[2].timeBanked, 1020);  // the sealed ones have their night
  EXPECT_EQ(kept[3].timeBanked, 1020);
  for (const PassbookEntry& e : Passbook(fx)) EXPECT_NE(e.userName, "Alice");
  EXPECT_EQ(r.out.find("[Alice]"), std::string::npos) << r.out;
}

// Two accounts carry the owner's name: the return goes to the one the door
// loads for that name, the last; when that one fails its seal the return
// waits, unannounced, until the account is sound again.
TEST_F(MaintenanceRun, ReturnPaysTheAccountTheDoorLoads) {
  fx.config.timeInterestRate = 0;
  WriteConfig();
  harness::WriteUserFile(fx.BbsDir(), 1, {{"Alice", 0, 0}, {"Bob", 0, 0}});
  WriteAccounts(fx, {Account("Alice", 10), Account("Bob", 10), Account("ALICE", 20)});
  harness::WriteRecords(fx.DataFile("INVEST.DAT"), std::vector<Investment>{TimeInvestment("alice", 100, 14, 1, 0.01)});
  EXPECT_EQ(RunMaint(fx).status.code, 0);
  auto accounts = Accounts(fx);
  ASSERT_EQ(accounts.size(), 3u);
  EXPECT_EQ(accounts[0].timeBanked, 10);
  EXPECT_EQ(accounts[2].timeBanked, 20 + 114);
  ASSERT_EQ(Passbook(fx).size(), 1u);
  EXPECT_EQ(Passbook(fx)[0].userName, "ALICE");

  // The last match changed outside the bank.
  BankAccount damaged = accounts[2];
  damaged.timeBanked = 777;  // the seal is the old one
  harness::WriteRecords(fx.DataFile("BANKINFO.DAT"), std::vector<BankAccount>{accounts[0], accounts[1], damaged});
  harness::WriteRecords(fx.DataFile("INVEST.DAT"), std::vector<Investment>{TimeInvestment("Alice", 100, 14, 1, 0.01)});
  const std::size_t messagesBefore = harness::ReadRecords<MessageHeader>(fx.DataFile("VXMSGHDR.DAT")).size();
  const RunResult waiting = RunMaint(fx);
  EXPECT_EQ(waiting.status.code, 0) << waiting.err;
  EXPECT_NE(waiting.out.find("Investment of [Alice] waits"), std::string::npos) << waiting.out;
  accounts = Accounts(fx);
  EXPECT_EQ(accounts[0].timeBanked, 10);
  EXPECT_EQ(accounts[2].timeBanked, 777);
  const auto invest = harness::ReadRecords<Investment>(fx.DataFile("INVEST.DAT"));
  ASSERT_EQ(invest.size(), 1u);
  EXPECT_EQ(invest[0].ownerName, "Alice");
  EXPECT_EQ(harness::ReadRecords<MessageHeader>(fx.DataFile("VXMSGHDR.DAT")).size(), messagesBefore);

  // The door reset it at Alice's visit (a fresh, sealed record): now it is paid.
  BankAccount reset = Account("ALICE");
  SealRecord(reset);
  harness::WriteRecords(fx.DataFile("BANKINFO.DAT"), std::vector<BankAccount>{accounts[0], accounts[1], reset});
  EXPECT_EQ(RunMaint(fx).status.code, 0);
  EXPECT_EQ(Accounts(fx)[2].timeBanked, 114);
  EXPECT_FALSE(harness::FileExists(fx.DataFile("INVEST.DAT")));
}

TEST_F(MaintenanceRun, EmptiedInvestmentFileIsDeleted) {
  harness::WriteUserFile(fx.BbsDir(), 1, {{"Alice", 0, 0}});
  WriteAccounts(fx, {Account("Alice")});
  harness::WriteRecords(fx.DataFile("INVEST.DAT"), std::vector<Investment>{KbInvestment("alice", 1000, 2, 1, 0.10)});
  const RunResult r = RunMaint(fx);
  EXPECT_EQ(r.status.code, 0) << r.err;
  EXPECT_FALSE(harness::FileExists(fx.DataFile("INVEST.DAT")));
  const auto accounts = Accounts(fx);
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].kbBanked, 1210);  // matched without regard to case
  EXPECT_NE(r.out.find("\n     ■ Depositing [1,210] KB in to account\n"), std::string::npos) << r.out;
}

// Headers with their texts; `deleted` marks the delivered ones.
struct Message {
  std::string text;
  bool deleted;
};

void WriteMessageBase(const DoorFixture& fx, const std::vector<Message>& messages, const std::string& gap) {
  Bytes text;
  std::vector<MessageHeader> headers;
  for (const Message& m : messages) {
    text.insert(text.end(), gap.begin(), gap.end());  // bytes no header points to
    MessageHeader h;
    h.toName = "Alice";
    h.fromName = "Bob";
    h.subject = "Hi";
    h.deleted = m.deleted ? 1 : 0;
    testsupport::AppendOneLineMessage(text, h, m.text);
    headers.push_back(h);
  }
  harness::WriteRecords(fx.DataFile("VXMSGHDR.DAT"), headers);
  harness::WriteFileBytes(fx.DataFile("VXMSGTXT.DAT"), text);
}

TEST_F(MaintenanceRun, CompactionPacksTheRemainingTexts) {
  harness::WriteUserFile(fx.BbsDir(), 1, {});
  WriteAccounts(fx, {});
  WriteMessageBase(fx, {{"first", true}, {"second", false}, {"third", true}, {"fourth", false}}, "xyz");
  const RunResult r = RunMaint(fx);
  EXPECT_EQ(r.status.code, 0) << r.err;

  const auto headers = harness::ReadRecords<MessageHeader>(fx.DataFile("VXMSGHDR.DAT"));
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[0].textOffset, 0);
  EXPECT_EQ(headers[0].textLength, 7);
  EXPECT_EQ(headers[1].textOffset, 7);
  EXPECT_EQ(headers[1].textLength, 7);
  const auto text = harness::ReadFileBytes(fx.DataFile("VXMSGTXT.DAT"));
  ASSERT_TRUE(text);
  EXPECT_EQ(std::string(text->begin(), text->end()), "\x06second\x06" "fourth");
  for (const char* work : {"$$VXHDR$$.TMP", "$$VXTXT$$.TMP", "$$VXMSG$$.TMP"})
    EXPECT_FALSE(harness::FileExists(fx.DataFile(work))) << work;
}

TEST_F(MaintenanceRun, DamagedHeaderKeepsOnlyTheTextThatExists) {
  harness::WriteUserFile(fx.BbsDir(), 1, {});
  WriteAccounts(fx, {});
  WriteMessageBase(fx, {{"one", false}, {"two", false}, {"three", false}}, "");
  auto headers = harness::ReadRecords<MessageHeader>(fx.DataFile("VXMSGHDR.DAT"));
  headers[0].textLength = 1000000;  // far past the end of the text file
  headers[1].textOffset = -5;
  headers[2].textLength = -3;
  headers.push_back(headers[2]);
  headers[3].textOffset = 1000000;  // starts past the end of the text file
  headers[3].textLength = 3;
  harness::WriteRecords(fx.DataFile("VXMSGHDR.DAT"), headers);
  const RunResult r = RunMaint(fx);
  EXPECT_EQ(r.status.code, 0) << r.err;
  headers = harness::ReadRecords<MessageHeader>(fx.DataFile("VXMSGHDR.DAT"));
  ASSERT_EQ(headers.size(), 4u);
  EXPECT_EQ(headers[0].textOffset, 0);
  EXPECT_EQ(headers[0].textLength, 14);  // up to the end of the file
  EXPECT_EQ(headers[1].textOffset, 14);
  EXPECT_EQ(headers[1].textLength, 0);
  EXPECT_EQ(headers[2].textOffset, 14);
  EXPECT_EQ(headers[2].textLength, 0);
  EXPECT_EQ(headers[3].textOffset, 14);
  EXPECT_EQ(headers[3].textLength, 0);
}

// A text file that is not there (deleted by hand, lost with a disk) holds no
// text: the night finishes, its headers stay with empty texts, and the text
// file is made anew.  With a due investment the return's message is the one
// text the new file holds.
TEST_F(MaintenanceRun, MissingTextFileReadsAsEmpty) {
  for (const bool due : {false, true}) {
    SCOPED_TRACE(due ? "with a return announced" : "headers only");
    harness::WriteUserFile(fx.BbsDir(), 1, {{"Alice", 0, 0}});
    WriteAccounts(fx, {Account("Alice", 1000)});
    if (due)
      harness::WriteRecords(fx.DataFile("INVEST.DAT"), std::vector<Investment>{TimeInvestment("Alice", 100, 14, 1, 0.01)});
    else
      ::unlink(fx.DataFile("INVEST.DAT").c_str());
    WriteMessageBase(fx, {{"first", true}, {"second", false}, {"third", false}}, "");
    ASSERT_EQ(::unlink(fx.DataFile("VXMSGTXT.DAT").c_str()), 0);

    const RunResult r = RunMaint(fx);
    EXPECT_EQ(r.status.code, 0) << r.err;
    EXPECT_NE(r.out.find("Maintenance complete"), std::string::npos) << r.out;
    EXPECT_FALSE(harness::FileExists(fx.DataFile("VLTRN.JNL")));
    EXPECT_EQ(Accounts(fx).at(0).timeBanked, due ? 1020 + 114 : 1020);  // the night was made, once

    const auto headers = harness::ReadRecords<MessageHeader>(fx.DataFile("VXMSGHDR.DAT"));
    ASSERT_EQ(headers.size(), due ? 3u : 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(headers[i].deleted, 0) << i;
      EXPECT_EQ(headers[i].textOffset, 0) << i;
      EXPECT_EQ(headers[i].textLength, 0) << i;
    }
    const auto text = harness::ReadFileBytes(fx.DataFile("VXMSGTXT.DAT"));
    ASSERT_TRUE(text);
    if (due) {
      EXPECT_EQ(headers[2].subject, "Investment Return");
      EXPECT_EQ(headers[2].textOffset, 0);
      EXPECT_EQ(static_cast<std::size_t>(headers[2].textLength), text->size());
      EXPECT_GT(text->size(), 0u);
    } else {
      EXPECT_TRUE(text->empty());
    }
    // The next night goes on from there as from any other.
    EXPECT_EQ(RunMaint(fx).status.code, 0);
  }
}

// A message base larger than the compaction's buffers: every kept text
// arrives whole and in order, the windows over the text file notwithstanding
// (texts that lie out of order, and one that straddles a window's end).
TEST_F(MaintenanceRun, CompactionOfALargeMessageBase) {
  harness::WriteUserFile(fx.BbsDir(), 1, {});
  WriteAccounts(fx, {});
  Bytes text;
  std::vector<MessageHeader> headers;
  std::vector<std::string> kept;
  constexpr int kMessages = 12000;
  for (int i = 0; i < kMessages; ++i) {
    // Texts of 1 to 3 lines of up to 200 characters: about 3 MB in all.
    std::string line(static_cast<std::size_t>(20 + (i * 37) % 180), static_cast<char>('a' + i % 26));
    line += std::to_string(i);
    MessageHeader h;
    h.toName = "Alice";
    h.deleted = i % 3 == 0 ? 1 : 0;
    testsupport::AppendOneLineMessage(text, h, line);
    headers.push_back(h);
  }
  // Every hundredth pair of headers swapped: their texts lie back to front.
  for (std::size_t i = 0; i + 1 < headers.size(); i += 100) std::swap(headers[i], headers[i + 1]);
  for (const MessageHeader& h : headers)
    if (h.deleted == 0)
      kept.emplace_back(text.begin() + h.textOffset + 1, text.begin() + h.textOffset + h.textLength);
  harness::WriteRecords(fx.DataFile("VXMSGHDR.DAT"), headers);
  harness::WriteFileBytes(fx.DataFile("VXMSGTXT.DAT"), text);

  const RunResult r = RunMaint(fx);
  EXPECT_EQ(r.status.code, 0) << r.err;
  ExpectPackedTexts(fx, kept);
}

// A message base large enough to be compacted while the first steps run,
// and tonight's return announced in it meanwhile: the old messages kept
// come first, packed, and the new one after them with its text.  A night
// that ends early (its bank file gone) leaves no compaction work file.
TEST_F(MaintenanceRun, MessagesAppendedTonightFollowTheCompactedBase) {
  harness::WriteUserFile(fx.BbsDir(), 1, {{"Alice", 0, 0}});
  WriteAccounts(fx, {Account("Alice")});
  harness::WriteRecords(fx.DataFile("INVEST.DAT"), std::vector<Investment>{TimeInvestment("Alice", 100, 14, 1, 0.01)});
  Bytes text;
  std::vector<MessageHeader> headers;
  std::vector<std::string> kept;
  constexpr int kMessages = 9000;
  for (int i = 0; i < kMessages; ++i) {
    const std::string line = "message " + std::to_string(i);
    MessageHeader h;
    h.toName = "Bob";
    h.deleted = i % 4 == 0 ? 1 : 0;
    testsupport::AppendOneLineMessage(text, h, line);
    headers.push_back(h);
    if (h.deleted == 0) kept.push_back(line);
  }
  harness::WriteRecords(fx.DataFile("VXMSGHDR.DAT"), headers);
  harness::WriteFileBytes(fx.DataFile("VXMSGTXT.DAT"), text);

  const RunResult r = RunMaint(fx);
  EXPECT_EQ(r.status.code, 0) << r.err;
  kept.push_back("`NInvestment has returned `B[`P114`B]`N mins!");
  ExpectPackedTexts(fx, kept);
  const auto after = harness::ReadRecords<MessageHeader>(fx.DataFile("VXMSGHDR.DAT"));
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back().toName, "Alice");
  EXPECT_EQ(after.back().fromName, "Vaulteron Invest Manager");
  for (const char* work : {"$$VXHDR$$.TMP", "$$VXTXT$$.TMP", "$$VXMSG$$.TMP"}) EXPECT_FALSE(harness::FileExists(fx.DataFile(work))) << work;

  // A night that finds its bank file gone changes nothing of the message
  // base and leaves no work file.
  ASSERT_EQ(::unlink(fx.DataFile("BANKINFO.DAT").c_str()), 0);
  harness::WriteRecords(fx.DataFile("VXMSGHDR.DAT"), headers);
  harness::WriteFileBytes(fx.DataFile("VXMSGTXT.DAT"), text);
  const RunResult ended = RunMaint(fx);
  EXPECT_EQ(ended.status.code, 0) << ended.err;
  EXPECT_NE(ended.out.find("BANKINFO.DAT not found!"), std::string::npos) << ended.out;
  for (const char* work : {"$$VXHDR$$.TMP", "$$VXTXT$$.TMP", "$$VXMSG$$.TMP"}) EXPECT_FALSE(harness::FileExists(fx.DataFile(work))) << work;
  EXPECT_EQ(harness::ReadRecords<MessageHeader>(fx.DataFile("VXMSGHDR.DAT")).size(), headers.size());
}

// An empty header file and no text file when the night begins: the text
// file that tonight's return makes is read by the compaction too.
TEST_F(MaintenanceRun, TextFileMadeTonightIsCompactedWithItsHeader) {
  harness::WriteUserFile(fx.BbsDir(), 1, {{"Alice", 0, 0}});
  WriteAccounts(fx, {Account("Alice")});
  harness::WriteRecords(fx.DataFile("INVEST.DAT"), std::vector<Investment>{TimeInvestment("Alice", 100, 14, 1, 0.01)});
  harness::WriteFileBytes(fx.DataFile("VXMSGHDR.DAT"), Bytes{});
  ASSERT_FALSE(harness::FileExists(fx.DataFile("VXMSGTXT.DAT")));
  const RunResult r = RunMaint(fx);
  EXPECT_EQ(r.status.code, 0) << r.err;
  const auto headers = harness::ReadRecords<MessageHeader>(fx.DataFile("VXMSGHDR.DAT"));
  ASSERT_EQ(headers.size(), 1u);
  const std::string line = "`NInvestment has returned `B[`P114`B]`N mins!";
  EXPECT_EQ(headers[0].textOffset, 0);
  EXPECT_EQ(headers[0].textLength, static_cast<std::int32_t>(line.size() + 1));
  const auto text = harness::ReadFileBytes(fx.DataFile("VXMSGTXT.DAT"));
  ASSERT_TRUE(text);
  EXPECT_EQ(std::string(text->begin() + 1, text->end()), line);
}

// A run stopped after both new message files and the journal were written:
// the next run finishes the renames before it does anything else.
TEST_F(MaintenanceRun, StoppedCompactionIsFinishedByTheNextRun) {
  struct Case {
    const char* what;
    bool textStillInWork;  // stopped before the first rename
  };
  for (const Case c : {Case{"stopped between the renames", false}, Case{"stopped before the renames", true}}) {
    harness::WriteUserFile(fx.BbsDir(), 1, {});
    WriteAccounts(fx, {});
    MessageHeader h;
    h.toName = "Alice";
    h.textOffset = 0;
    h.textLength = 4;
    harness::WriteRecords(fx.DataFile("$$VXHDR$$.TMP"), std::vector<MessageHeader>{h});
    harness::WriteFileBytes(fx.DataFile("$$VXMSG$$.TMP"), {});
    const Bytes newText{3, 'n', 'e', 'w'};
    const Bytes oldText(60, 'o');
    harness::WriteFileBytes(fx.DataFile(c.textStillInWork ? "$$VXTXT$$.TMP" : "VXMSGTXT.DAT"), newText);
    if (c.textStillInWork) harness::WriteFileBytes(fx.DataFile("VXMSGTXT.DAT"), oldText);
    MessageHeader old = h;
    old.textOffset = 50;
    harness::WriteRecords(fx.DataFile("VXMSGHDR.DAT"), std::vector<MessageHeader>{old, old});

    const RunResult r = RunMaint(fx);
    EXPECT_EQ(r.status.code, 0) << c.what << r.err;
    const auto headers = harness::ReadRecords<MessageHeader>(fx.DataFile("VXMSGHDR.DAT"));
    ASSERT_EQ(headers.size(), 1u) << c.what;
    EXPECT_EQ(headers[0].textOffset, 0) << c.what;
    EXPECT_EQ(headers[0].textLength, 4) << c.what;
    EXPECT_EQ(harness::ReadFileBytes(fx.DataFile("VXMSGTXT.DAT")), newText) << c.what;
    for (const char* work : {"$$VXHDR$$.TMP", "$$VXTXT$$.TMP", "$$VXMSG$$.TMP"})
      EXPECT_FALSE(harness::FileExists(fx.DataFile(work))) << c.what << ": " << work;
  }
}

// Work files of a run stopped in the middle of writing them (no journal):
// the data files are as they were, so the next run works from those and
// overwrites or removes the leftovers.
TEST_F(MaintenanceRun, LeftoversOfAStoppedRunAreIgnored) {
  harness::WriteUserFile(fx.BbsDir(), 1, {{"Alice", 0, 0}});
  WriteAccounts(fx, {Account("Alice", 1000), Account("Bob", 500)});
  harness::WriteRecords(fx.DataFile("INVEST.DAT"), std::vector<Investment>{TimeInvestment("Alice", 100, 14, 1, 0.01),
                                                                           TimeInvestment("Alice", 100, 14, 5, 0.01)});
  WriteMessageBase(fx, {{"first", true}, {"second", false}}, "");
  const Bytes junk(1313 + 133, 0xEE);
  for (const char* work : {"$$VXUSR$$.TMP", "$VXTMP$.$$$", "$$VXHDR$$.TMP", "$$VXTXT$$.TMP"})
    harness::WriteFileBytes(fx.DataFile(work), junk);

  const RunResult r = RunMaint(fx);
  EXPECT_EQ(r.status.code, 0) << r.err;

  const auto accounts = Accounts(fx);
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].userName, "Alice");
  EXPECT_EQ(accounts[0].timeBanked, 1020 + 114);
  EXPECT_TRUE(AllSealed(fx.DataFile("BANKINFO.DAT"), BankAccount::kSize, BankAccount::kSealOffset));
  const auto invest = harness::ReadRecords<Investment>(fx.DataFile("INVEST.DAT"));
  ASSERT_EQ(invest.size(), 1u);
  EXPECT_EQ(invest[0].daysLeft, 4);
  const auto headers = harness::ReadRecords<MessageHeader>(fx.DataFile("VXMSGHDR.DAT"));
  ASSERT_EQ(headers.size(), 2u);  // "second" and the investment's return
  EXPECT_EQ(headers[0].textOffset, 0);
  EXPECT_EQ(headers[0].textLength, 7);
  EXPECT_EQ(headers[1].subject, "Investment Return");
  EXPECT_EQ(headers[1].textOffset, 7);
  const auto text = harness::ReadFileBytes(fx.DataFile("VXMSGTXT.DAT"));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), static_cast<std::size_t>(7 + headers[1].textLength));
  EXPECT_EQ(std::string(text->begin(), text->begin() + 7), "\x06second");
  for (const char* work : {"$$VXUSR$$.TMP", "$VXTMP$.$$$", "$$VXHDR$$.TMP", "$$VXTXT$$.TMP", "$$VXMSG$$.TMP"})
    EXPECT_FALSE(harness::FileExists(fx.DataFile(work))) << work;
}

// A run stopped by an error in the middle of a rewrite (its work file cannot
// be made) leaves the data file as it was before that rewrite; the next run
// finishes that night, so together they make one night: interest once and the
// return paid once.
TEST_F(MaintenanceRun, RunStoppedInARewriteLeavesTheFileWhole) {
  struct Case {
    const char* blocked;  // a directory where the work file would go
    std::size_t accountsAfterStop, investmentsAfterStop;
  };
  const Case cases[] = {
      // Stopped in step 2: the investments have not been seen yet.
      {"$$VXUSR$$.TMP", 2, 2},
      // Stopped in the cleanup: the paid record is dead but still there.
      {"$VXTMP$.$$$", 1, 2},
      // Stopped before the compaction's journal: the message base as it was.
      {"$$VXMSG$$.TMP", 1, 1},
  };
  constexpr std::int32_t kOneNight = 1000 * 102 / 100 + 114;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocked);
    ::unlink(fx.DataFile("PASSBOOK.DAT").c_str());
    harness::WriteUserFile(fx.BbsDir(), 1, {{"Alice", 0, 0}});
    WriteAccounts(fx, {Account("Alice", 1000), Account("Bob", 500)});
    harness::WriteRecords(fx.DataFile("INVEST.DAT"), std::vector<Investment>{TimeInvestment("Alice", 100, 14, 1, 0.01),
                                                                             TimeInvestment("Alice", 100, 14, 5, 0.01)});
    WriteMessageBase(fx, {{"first", true}, {"second", false}}, "");
    const std::string blocked = fx.DataFile(c.blocked);
    harness::MakeDirectory(blocked);

    const RunResult stopped = RunMaint(fx);
    ASSERT_TRUE(stopped.status.exited) << stopped.status.Describe();
    EXPECT_NE(stopped.status.code, 0);
    EXPECT_EQ(stopped.out.find("Maintenance complete"), std::string::npos) << stopped.out;
    EXPECT_EQ(Accounts(fx).size(), c.accountsAfterStop);
    EXPECT_TRUE(AllSealed(fx.DataFile("BANKINFO.DAT"), BankAccount::kSize, BankAccount::kSealOffset));
    EXPECT_EQ(harness::ReadRecords<Investment>(fx.DataFile("INVEST.DAT")).size(), c.investmentsAfterStop);
    EXPECT_TRUE(AllSealed(fx.DataFile("INVEST.DAT"), Investment::kSize, Investment::kSealOffset));
    // Not compacted: the delivered message is still there.
    EXPECT_EQ(harness::ReadRecords<MessageHeader>(fx.DataFile("VXMSGHDR.DAT")).front().deleted, 1);

    ASSERT_EQ(::rmdir(blocked.c_str()), 0);
    const RunResult next = RunMaint(fx);
    EXPECT_EQ(next.status.code, 0) << next.err;
    const auto accounts = Accounts(fx);
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0].timeBanked, kOneNight);
    const auto invest = harness::ReadRecords<Investment>(fx.DataFile("INVEST.DAT"));
    ASSERT_EQ(invest.size(), 1u);
    EXPECT_EQ(invest[0].daysLeft, 4);
    EXPECT_EQ(Passbook(fx).size(), 2u);  // INT and INV, once each
    const auto headers = harness::ReadRecords<MessageHeader>(fx.DataFile("VXMSGHDR.DAT"));
    ASSERT_EQ(headers.size(), 2u);  // "second" and the one investment return
    EXPECT_EQ(headers[0].deleted, 0);
    EXPECT_EQ(headers[1].textOffset, 7);
    for (const char* work :
         {"$$VXUSR$$.TMP", "$VXTMP$.$$$", "$$VXHDR$$.TMP", "$$VXTXT$$.TMP", "$$VXMSG$$.TMP", "VLTRN.JNL"})
      EXPECT_FALSE(harness::FileExists(fx.DataFile(work))) << work;
    // Done: the next run is a night of its own.
    EXPECT_EQ(RunMaint(fx).status.code, 0);
    EXPECT_EQ(Accounts(fx)[0].timeBanked, kOneNight + kOneNight * 2 / 100);
  }
}

// A night stopped at `point`, made as the night makes it: the journal's
// last block changed nothing.  Dated after today, so that a run which
// finishes it starts no night of its own.
void WriteStoppedNight(const DoorFixture& fx, NightPoint point) {
  NightJournal journal(fx.DataFile("VLTRN.JNL"));
  journal.Begin(29991231);
  journal.Commit(NightBatch{}, point);
}

void AppendBytes(const std::string& path, const Bytes& more) {
  Bytes bytes = harness::ReadFileBytes(path).value_or(Bytes{});
  bytes.insert(bytes.end(), more.begin(), more.end());
  harness::WriteFileBytes(path, bytes);
}

// The whole records of a file of R records, and the bytes after the last one.
template <class R>
std::pair<std::vector<R>, Bytes> RecordsAndTail(const std::string& path) {
  const Bytes bytes = harness::ReadFileBytes(path).value_or(Bytes{});
  std::vector<R> records;
  std::size_t at = 0;
  for (; at + R::kSize <= bytes.size(); at += R::kSize)
    records.push_back(DecodeRecord<R>(std::span<const std::uint8_t>(bytes).subspan(at, R::kSize)));
  return {records, Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end())};
}

// A stopped night goes on from its work file: the records the journal counts
// as kept are taken from it as they stand (the rest of it, a block begun when
// the run stopped, is cut off), and only the accounts after the point have
// their night now.
TEST_F(MaintenanceRun, StoppedNightGoesOnFromItsWorkFile) {
  harness::WriteUserFile(fx.BbsDir(), 1, {{"Alice", 0, 0}, {"Carol", 0, 0}});
  WriteAccounts(fx, {Account("Alice", 1000), Account("Bob", 500), Account("Carol", 1000)});
  // Alice and Bob were passed, Alice kept as her night made her.
  BankAccount aliceAfter = Account("Alice", 4242);
  SealRecord(aliceAfter);
  const auto encoded = EncodeRecord(aliceAfter);
  Bytes work(encoded.begin(), encoded.end());
  const Bytes begun = testsupport::Patterned(700, 5);
  work.insert(work.end(), begun.begin(), begun.end());
  harness::WriteFileBytes(fx.DataFile("$$VXUSR$$.TMP"), work);
  WriteStoppedNight(fx, NightPoint{NightStep::kAccounts, 2, 1});

  const RunResult r = RunMaint(fx);
  ASSERT_TRUE(r.status.exited) << r.status.Describe();
  EXPECT_EQ(r.status.code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Finishing the maintenance run that was stopped"), std::string::npos) << r.out;
  const auto accounts = Accounts(fx);
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0].userName, "Alice");
  EXPECT_EQ(accounts[0].timeBanked, 4242);
  EXPECT_EQ(accounts[1].userName, "Carol");
  EXPECT_EQ(accounts[1].timeBanked, 1020);
  EXPECT_TRUE(AllSealed(fx.DataFile("BANKINFO.DAT"), BankAccount::kSize, BankAccount::kSealOffset));
  const auto passbook = Passbook(fx);
  ASSERT_EQ(passbook.size(), 1u);
  EXPECT_EQ(passbook[0].userName, "Carol");
  for (const char* left : {"VLTRN.JNL", "$$VXUSR$$.TMP"})
    EXPECT_FALSE(harness::FileExists(fx.DataFile(left))) << left;
}

// A stopped night whose work file has gone, or holds fewer records than the
// journal counts in it, cannot go on: the run ends before it changes any
// file, and the journal stays for the SysOp.
TEST_F(MaintenanceRun, StoppedNightWithoutItsWorkFileChangesNothing) {
  struct Case {
    const char* what;
    NightPoint point;
    const char* workFile;
    std::optional<Bytes> work;  // nullopt: missing
    std::uint64_t neededBytes;
  };
  const Case cases[] = {
      {"accounts, missing", {NightStep::kAccounts, 2, 1}, "$$VXUSR$$.TMP", std::nullopt, 1313},
      {"accounts, a record and a part short", {NightStep::kAccounts, 3, 2}, "$$VXUSR$$.TMP",
       testsupport::Patterned(1313 + 100), 2626},
      {"accounts, empty", {NightStep::kAccounts, 1, 1}, "$$VXUSR$$.TMP", Bytes{}, 1313},
      {"investments, missing", {NightStep::kInvestments, 1, 1}, "$VXTMP$.$$$", std::nullopt, 133},
      {"investments, a byte short", {NightStep::kInvestments, 2, 2}, "$VXTMP$.$$$",
       testsupport::Patterned(265), 266},
  };
  harness::WriteUserFile(fx.BbsDir(), 1, {{"Alice", 0, 0}, {"Carol", 0, 0}});
  const std::vector<std::string> files = {"BANKINFO.DAT", "INVEST.DAT", "VLTRN.JNL", "$$VXUSR$$.TMP", "$VXTMP$.$$$"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BankAccount alice = Account("Alice", 1000);
    alice.robPenalty.bbsTimeFineDays = 2;  // a night would charge the user file
    alice.robPenalty.bbsTimeFine = 30;
    WriteAccounts(fx, {alice, Account("Bob", 500), Account("Carol", 1000)});
    harness::WriteRecords(fx.DataFile("INVEST.DAT"), std::vector<Investment>{TimeInvestment("Alice", 100, 14, 1, 0.01),
                                                                             TimeInvestment("Carol", 100, 14, 5, 0.01),
                                                                             TimeInvestment("Carol", 100, 14, 1, 0.01)});
    ::unlink(fx.DataFile("$$VXUSR$$.TMP").c_str());
    ::unlink(fx.DataFile("$VXTMP$.$$$").c_str());
    if (c.work) harness::WriteFileBytes(fx.DataFile(c.workFile), *c.work);
    WriteStoppedNight(fx, c.point);
    const UnchangedFiles unchanged(fx, files);

    const RunResult r = RunMaint(fx);
    ASSERT_TRUE(r.status.exited) << r.status.Describe();
    EXPECT_EQ(r.status.code, 2);
    const std::string said = r.out + r.err;
    EXPECT_NE(said.find("Fatal error: the work file " + fx.DataFile(c.workFile) +
                        " of the stopped maintenance run is missing or shorter than " +
                        std::to_string(c.neededBytes) + " bytes"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("Maintenance complete"), std::string::npos) << said;
    unchanged.Expect();
    EXPECT_FALSE(harness::FileExists(fx.DataFile("PASSBOOK.DAT")));
    EXPECT_FALSE(harness::FileExists(fx.DataFile("VXMSGHDR.DAT")));
  }
}

// The files the night replaces keep the permissions the SysOp gave them,
// whatever the umask would give a new file.
TEST_F(MaintenanceRun, ReplacedFilesKeepTheirPermissions) {
  harness::WriteUserFile(fx.BbsDir(), 1, {{"Alice", 0, 0}});
  struct Case {
    mode_t mode;
    const char* what;
  };
  // At most one of them is what the umask leaves of a new file's 0666.
  for (const Case c : {Case{0640, "0640"}, Case{0600, "0600"}, Case{0660, "0660"}}) {
    SCOPED_TRACE(c.what);
    const mode_t mode = c.mode;
    WriteAccounts(fx, {Account("Alice", 1000), Account("Bob", 500)});
    harness::WriteRecords(fx.DataFile("INVEST.DAT"), std::vector<Investment>{TimeInvestment("Alice", 100, 14, 1, 0.01),
                                                                             TimeInvestment("Alice", 100, 14, 5, 0.01)});
    for (const char* f : {"BANKINFO.DAT", "INVEST.DAT"}) ASSERT_EQ(::chmod(fx.DataFile(f).c_str(), mode), 0) << f;

    const RunResult r = RunMaint(fx);
    EXPECT_EQ(r.status.code, 0) << r.out << r.err;
    ASSERT_EQ(Accounts(fx).size(), 1u);  // Bob's account removed
    ASSERT_EQ(harness::ReadRecords<Investment>(fx.DataFile("INVEST.DAT")).size(), 1u);  // the paid one removed
    for (const char* f : {"BANKINFO.DAT", "INVEST.DAT"}) {
      struct stat st {};
      ASSERT_EQ(::stat(fx.DataFile(f).c_str(), &st), 0) << f;
      EXPECT_EQ(st.st_mode & 07777, mode) << f;
    }
  }
}

// A night stopped in its first step leaves its work file and journal, which
// hold copies of accounts and entries, readable by the SysOp's account only.
TEST_F(MaintenanceRun, StoppedNightKeepsItsCopiesPrivate) {
  harness::WriteUserFile(fx.BbsDir(), 1, {{"Alice", 0, 0}});
  WriteAccounts(fx, {Account("Alice", 1000)});
  ASSERT_EQ(::chmod(fx.DataFile("BANKINFO.DAT").c_str(), 0644), 0);
  harness::MakeDirectory(fx.DataFile("PASSBOOK.DAT"));  // the interest's entry cannot be written
  const RunResult r = RunMaint(fx);
  EXPECT_EQ(r.status.code, 2) << r.out << r.err;
  for (const char* f : {"$$VXUSR$$.TMP", "VLTRN.JNL"}) {
    struct stat st {};
    ASSERT_EQ(::stat(fx.DataFile(f).c_str(), &st), 0) << f;
    EXPECT_EQ(st.st_mode & 07777, 0600u) << f;
  }
}

// What a crash left of a record after the last whole one stays after the
// records, byte for byte, while the whole records have their night.
TEST_F(MaintenanceRun, PartialRecordAtTheEndIsKept) {
  harness::WriteUserFile(fx.BbsDir(), 1, {{"Alice", 0, 0}, {"Carol", 0, 0}});
  std::vector<BankAccount> accounts = {Account("Alice", 1000), Account("Bob", 500), Account("Carol", 1000)};
  for (BankAccount& a : accounts) SealRecord(a);
  const Bytes bankTail = testsupport::Patterned(100, 3);
  harness::WriteRecords(fx.DataFile("BANKINFO.DAT"), accounts);
  AppendBytes(fx.DataFile("BANKINFO.DAT"), bankTail);
  const Bytes investTail = testsupport::Patterned(50, 9);
  harness::WriteRecords(fx.DataFile("INVEST.DAT"), std::vector<Investment>{TimeInvestment("Alice", 100, 14, 1, 0.01),
                                                                           TimeInvestment("Carol", 100, 14, 5, 0.01)});
  AppendBytes(fx.DataFile("INVEST.DAT"), investTail);

  const RunResult r = RunMaint(fx);
  EXPECT_EQ(r.status.code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("User [Bob] does not exist in userbase, removing"), std::string::npos) << r.out;

  const auto [kept, tail] = RecordsAndTail<BankAccount>(fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].userName, "Alice");
  EXPECT_EQ(kept[0].timeBanked, 1020 + 114);  // the interest, then the return
  EXPECT_EQ(kept[1].userName, "Carol");
  EXPECT_EQ(kept[1].timeBanked, 1020);
  EXPECT_EQ(tail, bankTail);
  EXPECT_TRUE(AllSealed(fx.DataFile("BANKINFO.DAT"), BankAccount::kSize, BankAccount::kSealOffset));

  const auto [live, investRest] = RecordsAndTail<Investment>(fx.DataFile("INVEST.DAT"));
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0].ownerName, "Carol");
  EXPECT_EQ(live[0].daysLeft, 4);
  EXPECT_EQ(investRest, investTail);
  ASSERT_EQ(Passbook(fx).size(), 3u);  // two INT, one INV
}

// The whole report of a night with something in every step, as the SysOp's
// cron mail shows it.
TEST_F(MaintenanceRun, ReportOfAFullNight) {
  fx.config.collectLoansNightly = 0;
  WriteConfig();
  harness::WriteUserFile(fx.BbsDir(), 1, {{"Alice", 0, 0}, {"Carol", 0, 0}});
  BankAccount alice = Account("Alice", 1000);
  alice.kbLoan = 1000;
  WriteAccounts(fx, {alice, Account("Bob", 5), Account("Carol", 12345)});
  harness::WriteRecords(fx.DataFile("INVEST.DAT"), std::vector<Investment>{TimeInvestment("Alice", 100, 14, 1, 0.01),
                                                                           KbInvestment("Carol", 2000, 3, 3, 0.10)});
  WriteMessageBase(fx, {{"old", true}}, "");

  const RunResult r = RunMaint(fx);
  EXPECT_EQ(r.status.code, 0) << r.err;
  const std::string expected =
      "Vaulteron v2.00a Maintenance\n"
      " ■ Performing bank record maintenance\n"
      "    ■ Updated [Alice] - Balance is [1,020] mins & [0] KB\n"
      "       ■ User has loan of [0] mins & [1,020] KB\n"
      "    ■ Updated [Carol] - Balance is [12,591] mins & [0] KB\n"
      "\n"
      " ■ Performing userfile maintenance\n"
      "    ■ User [Bob] does not exist in userbase, removing\n"
      "\n"
      " ■ Performing investment maintenance\n"
      "    ■ Investment of [Alice] returns today\n"
      "      ■ Depositing [114] mins into account\n"
      "\n"
      "    ■ Investment of [Carol] returns [2,662] KB in [2] days\n"
      "    ■ Performing investment file cleanup\n"
      " ■ Performing VXMsg messagebase maintenance\n"
      "\n"
      " ■ Maintenance complete\n";
  EXPECT_EQ(r.out, expected);
}

TEST_F(MaintenanceRun, MissingBankFileEndsTheRun) {
  harness::WriteUserFile(fx.BbsDir(), 1, {});
  const RunResult r = RunMaint(fx);
  EXPECT_EQ(r.status.code, 0) << r.err;
  EXPECT_NE(r.out.find("\n    ■ " + fx.DoorDir() + "BANKINFO.DAT not found!\n    ■ Aborting maintenance\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Maintenance complete"), std::string::npos) << r.out;
  EXPECT_FALSE(harness::FileExists(fx.DataFile("BANKINFO.DAT")));
}

TEST_F(MaintenanceRun, MissingUserFileIsFatal) {
  WriteAccounts(fx, {Account("Alice", 1000)});
  const auto before = harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  const RunResult r = RunMaint(fx);
  ASSERT_TRUE(r.status.exited) << r.status.Describe();
  EXPECT_EQ(r.status.code, 1);
  EXPECT_NE((r.out + r.err).find("Fatal error: Cannot access " + fx.BbsDir() + "USERS.BBS"), std::string::npos)
      << r.out << r.err;
  EXPECT_EQ(harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT")), before);
}

TEST_F(MaintenanceRun, EmptyUserFileIsFatalAndRemovesNobody) {
  WriteAccounts(fx, {Account("Alice", 1000), Account("Bob", 10)});
  harness::WriteUserFile(fx.BbsDir(), 1, {});
  const auto before = harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  const RunResult r = RunMaint(fx);
  ASSERT_TRUE(r.status.exited) << r.status.Describe();
  EXPECT_EQ(r.status.code, 1);
  EXPECT_NE((r.out + r.err).find("Fatal error: Cannot access " + fx.BbsDir() + "USERS.BBS: it holds no users"),
            std::string::npos)
      << r.out << r.err;
  EXPECT_EQ(harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT")), before);
}

// A user file of another family (or a damaged one) seems to have lost most
// users: the night stops before it changes anything, says why, and goes
// ahead only with the SysOp's switch.
TEST_F(MaintenanceRun, NightThatWouldEmptyTheBankIsRefused) {
  std::vector<BankAccount> accounts;
  std::vector<harness::BbsUser> users;
  for (int i = 0; i < 8; ++i) {
    accounts.push_back(Account("User " + std::to_string(i), 1000));
    users.push_back({"User " + std::to_string(i), 0, 0});
  }
  WriteAccounts(fx, accounts);
  harness::WriteRecords(fx.DataFile("INVEST.DAT"), std::vector<Investment>{TimeInvestment("User 1", 100, 14, 1, 0.01)});
  WriteMessageBase(fx, {{"old", true}}, "");
  // SuperBBS records where RemoteAccess is configured: only the first name
  // stands where a RemoteAccess record has its name.
  harness::WriteUserFile(fx.BbsDir(), 2, users);
  const std::vector<std::string> files = {"BANKINFO.DAT", "INVEST.DAT", "VXMSGHDR.DAT", "VXMSGTXT.DAT"};
  const UnchangedFiles unchanged(fx, files);

  const RunResult refused = RunMaint(fx);
  ASSERT_TRUE(refused.status.exited) << refused.status.Describe();
  EXPECT_EQ(refused.status.code, 1);
  const std::string said = refused.out + refused.err;
  EXPECT_NE(said.find("Fatal error: 7 of the 8 bank users are not in " + fx.BbsDir() + "USERS.BBS"), std::string::npos)
      << said;
  EXPECT_NE(said.find("-REMOVEMISSING"), std::string::npos) << said;
  unchanged.Expect();
  EXPECT_FALSE(harness::FileExists(fx.DataFile("PASSBOOK.DAT")));
  EXPECT_FALSE(harness::FileExists(fx.DataFile("$$VXUSR$$.TMP")));

  // Six of eight gone is still too many; the SysOp's switch lets it through.
  users.resize(2);
  harness::WriteUserFile(fx.BbsDir(), 1, users);
  EXPECT_EQ(RunMaint(fx).status.code, 1);
  EXPECT_EQ(Accounts(fx).size(), 8u);
  const RunResult confirmed = RunMaint(fx, {"-MAINT", "-RemoveMissing"});
  EXPECT_EQ(confirmed.status.code, 0) << confirmed.out << confirmed.err;
  EXPECT_EQ(Accounts(fx).size(), 2u);
}

TEST_F(MaintenanceRun, HelpAndMissingPath) {
  harness::LaunchOptions o = fx.DoorLaunch({"--help"});
  o.console = harness::Console::kHeadless;
  o.caller = harness::CallerLine::kNone;
  {
    harness::PtyProgram help(o);
    EXPECT_EQ(help.WaitForExit().code, 0);
    EXPECT_NE(help.Stdout().find("Usage: VLTRN -P<BBS path>"), std::string::npos) << help.Stdout();
    EXPECT_NE(help.Stdout().find("-REMOVEMISSING"), std::string::npos) << help.Stdout();
  }
  o.args = {"-MAINT"};
  harness::PtyProgram noPath(o);
  EXPECT_EQ(noPath.WaitForExit().code, 0);
  EXPECT_NE((noPath.Stdout() + noPath.Stderr()).find("Path to BBS must be specified on command line with -P parameter"),
            std::string::npos)
      << noPath.Stdout() << noPath.Stderr();
}

// ---- the BBS user file of each family ----

struct FamilyLayout {
  int family;
  std::size_t header, recordSize, kbAt, minutesAt;
  bool wideKb;
};

void PrintTo(const FamilyLayout& layout, std::ostream* os) { *os << "family " << layout.family; }

class MaintenanceFamily : public ::testing::TestWithParam<FamilyLayout> {};

TEST_P(MaintenanceFamily, FinesAndLoanCollectionReachTheUserFile) {
  const FamilyLayout L = GetParam();
  DoorFixture fx(L.family);
  fx.config.pauseSeconds = 0;
  harness::WriteConfig(fx.DoorDir(), fx.config);
  harness::WriteUserFile(fx.BbsDir(), L.family, {{"Someone Else", 7, 8}, {"CAROL", 100, 20}});
  const std::string userFile = fx.BbsFile(harness::UserFileName(L.family));
  const auto before = harness::ReadFileBytes(userFile);
  ASSERT_TRUE(before);

  BankAccount carol = Account("Carol");
  carol.robPenalty.bbsTimeFineDays = 2;
  carol.robPenalty.bbsKbFineDays = 1;
  carol.robPenalty.bbsTimeFine = 30;
  carol.robPenalty.bbsKbFine = 500;
  carol.timeLoan = 100;  // 5 collected
  carol.kbLoan = 1000;   // 50 collected
  WriteAccounts(fx, {carol});

  const RunResult r = RunMaint(fx);
  EXPECT_EQ(r.status.code, 0) << r.out << r.err;
  const auto after = harness::ReadFileBytes(userFile);
  ASSERT_TRUE(after);
  ASSERT_EQ(after->size(), before->size());

  const std::size_t at = L.header + L.recordSize;  // the second record
  const std::span<const std::uint8_t> b(*after);
  EXPECT_EQ(L.wideKb ? GetI32(b, at + L.kbAt) : GetI16(b, at + L.kbAt), 650);
  EXPECT_EQ(L.family == 3 ? GetU16(b, at + L.minutesAt) : GetI16(b, at + L.minutesAt), 55);
  // Every other byte as it was.
  Bytes expected = *before;
  for (std::size_t i = 0; i < (L.wideKb ? 4u : 2u); ++i) expected[at + L.kbAt + i] = (*after)[at + L.kbAt + i];
  for (std::size_t i = 0; i < 2; ++i) expected[at + L.minutesAt + i] = (*after)[at + L.minutesAt + i];
  EXPECT_EQ(*after, expected);

  const auto accounts = Accounts(fx);
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].robPenalty.bbsTimeFineDays, 1);
  EXPECT_EQ(accounts[0].robPenalty.bbsKbFineDays, 0);
  EXPECT_EQ(accounts[0].timeLoan, 96);
  EXPECT_EQ(accounts[0].kbLoan, 969);
}

INSTANTIATE_TEST_SUITE_P(Families, MaintenanceFamily,
                         ::testing::Values(FamilyLayout{1, 0, 1016, 476, 480, true},
                                           FamilyLayout{2, 0, 158, 144, 146, false},
                                           FamilyLayout{3, 10, 500, 361, 359, true}),
                         [](const ::testing::TestParamInfo<FamilyLayout>& p) { return "Family" + std::to_string(p.param.family); });

}  // namespace

namespace {

// A 16-bit counter of the user file holds its largest value rather than wrapping.
// The user file's changes of one block are written while the next is
// worked out: a user charged by accounts in several blocks (the same name
// three times) and by neighbours in between gets every charge, once.
TEST_P(MaintenanceFamily, ChargesOfManyBlocksAllReachTheUserFile) {
  const FamilyLayout L = GetParam();
  DoorFixture fx(L.family);
  fx.config.pauseSeconds = 0;
  fx.config.collectLoansNightly = 0;
  harness::WriteConfig(fx.DoorDir(), fx.config);
  constexpr int kAccounts = 2500;  // about three blocks
  std::vector<harness::BbsUser> users = {{"Carol", 0, 10}};
  std::vector<BankAccount> accounts;
  for (int i = 0; i < kAccounts; ++i) {
    const bool carol = i == 0 || i == 1200 || i == 2400;
    const std::string name = carol ? "Carol" : "Caller " + std::to_string(i);
    if (!carol) users.push_back({name, 0, 10});
    BankAccount a = Account(name);
    a.robPenalty.bbsTimeFineDays = 1;
    a.robPenalty.bbsTimeFine = carol ? 5 : 1;
    accounts.push_back(a);
  }
  harness::WriteUserFile(fx.BbsDir(), L.family, users);
  WriteAccounts(fx, accounts);
  const RunResult r = RunMaint(fx);
  EXPECT_EQ(r.status.code, 0) << r.err;
  const auto after = harness::ReadFileBytes(fx.BbsFile(harness::UserFileName(L.family)));
  ASSERT_TRUE(after);
  const std::span<const std::uint8_t> b(*after);
  const auto minutesOf = [&](std::size_t record) {
    const std::size_t at = L.header + record * L.recordSize + L.minutesAt;
    return L.family == 3 ? GetU16(b, at) : GetI16(b, at);
  };
  EXPECT_EQ(minutesOf(0), 10 + 3 * 5);  // Carol, charged in three blocks
  for (std::size_t k = 1; k < users.size(); ++k) ASSERT_EQ(minutesOf(k), 11) << users[k].name;
}

TEST(MaintenanceUserFile, SixteenBitCounterIsClamped) {
  DoorFixture fx(2);
  fx.config.pauseSeconds = 0;
  harness::WriteConfig(fx.DoorDir(), fx.config);
  harness::WriteUserFile(fx.BbsDir(), 2, {{"Carol", 32700, 0}});
  BankAccount carol = Account("Carol");
  carol.robPenalty.bbsKbFineDays = 1;
  carol.robPenalty.bbsKbFine = 500;
  WriteAccounts(fx, {carol});
  EXPECT_EQ(RunMaint(fx).status.code, 0);
  const auto bytes = harness::ReadFileBytes(fx.BbsFile("USERS.BBS"));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(GetI16(*bytes, 144), 32767);
}

}  // namespace

namespace {

// On a terminal the SysOp sees the maintenance screen: title, rules, the
// log rows and the progress bar on the last row.
TEST(MaintenanceScreen, DrawnOnTheLocalTerminal) {
  DoorFixture fx(1);
  fx.config.pauseSeconds = 0.2;  // the finished screen stays for three pauses
  harness::WriteConfig(fx.DoorDir(), fx.config);
  // More lines than the log rows hold: the log scrolls inside rows 3..23.
  std::vector<harness::BbsUser> users;
  std::vector<BankAccount> accounts;
  for (int i = 0; i < 30; ++i) {
    users.push_back({"User " + std::to_string(i), 0, 0});
    accounts.push_back(Account("User " + std::to_string(i), 1000));
  }
  harness::WriteUserFile(fx.BbsDir(), 1, users);
  WriteAccounts(fx, accounts);
  harness::LaunchOptions o = fx.DoorLaunch({"-MAINT"});
  o.caller = harness::CallerLine::kNone;
  harness::PtyProgram program(o);
  ASSERT_TRUE(program.WaitForLocalText("Maintenance complete"));
  // The bar's last step may reach the terminal in the drawing after that line.
  ASSERT_TRUE(program.WaitForLocalText(" 100%"));
  const harness::TermScreen& screen = program.LocalScreen();
  EXPECT_EQ(screen.Row(1), " Vaulteron v2.00a Maintenance");
  std::string rule;
  for (int i = 0; i < 79; ++i) rule += "─";
  EXPECT_EQ(screen.Row(2), rule);
  EXPECT_EQ(screen.Row(24), rule);
  // The last line is at the bottom of the log rows (its line end may still be on its way).
  int last = 0;
  for (int row = 3; row <= 23; ++row)
    if (screen.Row(row).find("■ Maintenance complete") != std::string::npos) last = row;
  EXPECT_GE(last, 22) << screen.Dump();
  EXPECT_NE(screen.Row(last - 3).find("■ No messages available"), std::string::npos) << screen.Dump();
  EXPECT_EQ(screen.CellAt(2, last).foreground, 9);   // the bullet in the prompt colour
  EXPECT_EQ(screen.CellAt(4, last).foreground, 15);  // the text in the normal colour
  // The bar: a blank, 72 cells (full blocks in yellow, shades in light blue), the percentage in white.
  std::string full;
  for (int i = 0; i < 72; ++i) full += "█";
  EXPECT_EQ(screen.Row(25), " " + full + " 100%") << screen.Row(25);
  EXPECT_EQ(screen.CellAt(2, 25).foreground, 14);
  EXPECT_EQ(screen.CellAt(73, 25).foreground, 14);
  EXPECT_EQ(screen.CellAt(75, 25).foreground, 15);
  EXPECT_EQ(program.WaitForExit().code, 0);
  EXPECT_EQ(program.Stdout(), "");
}

}  // namespace

namespace {

// Lines that wrap onto a second row scroll the log rows as often as they
// take rows: the last lines stand where they would, the wrapped ones whole.
TEST(MaintenanceScreen, WrappedLinesOnTheLocalTerminal) {
  DoorFixture fx(1);
  fx.config.pauseSeconds = 0.2;
  harness::WriteConfig(fx.DoorDir(), fx.config);
  std::vector<harness::BbsUser> users;
  std::vector<BankAccount> accounts;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "A Rather Long Caller Name Number " + std::to_string(10 + i);  // 35 characters
    users.push_back({name, 0, 0});
    BankAccount a = Account(name, 1000000000);
    a.kbBanked = 1000000000;
    a.timeLoan = i == 39 ? 0 : 5;
    SealRecord(a);
    accounts.push_back(a);
  }
  harness::WriteUserFile(fx.BbsDir(), 1, users);
  harness::WriteRecords(fx.DataFile("BANKINFO.DAT"), accounts);
  harness::LaunchOptions o = fx.DoorLaunch({"-MAINT"});
  o.caller = harness::CallerLine::kNone;
  harness::PtyProgram program(o);
  ASSERT_TRUE(program.WaitForLocalText("Maintenance complete"));
  const harness::TermScreen& screen = program.LocalScreen();
  int last = 0;
  for (int row = 3; row <= 23; ++row)
    if (screen.Row(row).find("■ Maintenance complete") != std::string::npos) last = row;
  ASSERT_GE(last, 22) << screen.Dump();
  // Counted back from the end: the steps' lines, then the last account's two rows.
  EXPECT_NE(screen.Row(last - 12).find("Updated [A Rather Long Caller Name Number 49] - Balance is [1,020,000,000]"),
            std::string::npos)
      << screen.Dump();
  EXPECT_NE(screen.Row(last - 11).find("mins & [1,020,000,000] KB"), std::string::npos) << screen.Dump();
  EXPECT_NE(screen.Row(last - 13).find("User has loan of"), std::string::npos) << screen.Dump();
  EXPECT_EQ(program.WaitForExit().code, 0);
}

// A BBS user file that cannot be opened, seen on the terminal: the report
// stays below the step's line, the bar has not moved, and the exit code is 1.
// At the end the terminal gets the last screen again as plain lines, which
// may scroll it, so rows are found from the title.
TEST(MaintenanceScreen, FatalErrorOnTheLocalTerminal) {
  DoorFixture fx(3);
  fx.config.pauseSeconds = 0;
  harness::WriteConfig(fx.DoorDir(), fx.config);
  BankAccount alice;
  alice.userName = "Alice";
  alice.timeBanked = 1000;
  SealRecord(alice);
  harness::WriteRecords(fx.DataFile("BANKINFO.DAT"), std::vector<BankAccount>{alice});
  const auto before = harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  harness::LaunchOptions o = fx.DoorLaunch({"-M"});
  o.caller = harness::CallerLine::kNone;
  harness::PtyProgram program(o);
  const harness::ExitStatus status = program.WaitForExit();
  EXPECT_EQ(status.code, 1) << status.Describe();
  const harness::TermScreen& screen = program.LocalScreen();
  int step = 0;
  for (int row = 1; row <= 25; ++row)
    if (screen.Row(row) == " ■ Performing bank record maintenance") step = row;
  ASSERT_GT(step, 0) << screen.Dump();
  EXPECT_EQ(screen.Row(step + 1), "Fatal error: Cannot access " + fx.BbsDir() + "USERINFO.DAT") << screen.Dump();
  std::string shades;
  for (int i = 0; i < 72; ++i) shades += "░";
  EXPECT_EQ(screen.Row(step + 22), " " + shades + "   0%") << screen.Dump();
  EXPECT_EQ(harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT")), before);
}

}  // namespace

namespace {

Bytes UserTabRecord(const std::string& alias, const std::string& misc) {
  return testsupport::UserTabRecordOf(alias, misc);
}

Bytes Joined(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The night's charges on the BBS allowance as plain figures: a fine of 30
// minutes and one of 500 KB, and 10 % of the loans collected, no loan interest.
BankAccount FinedCarol() {
  BankAccount carol = Account("Carol", 1000);
  carol.robPenalty.bbsTimeFineDays = 2;
  carol.robPenalty.bbsKbFineDays = 1;
  carol.robPenalty.bbsTimeFine = 30;
  carol.robPenalty.bbsKbFine = 500;
  carol.timeLoan = 100;
  carol.kbLoan = 1000;
  return carol;
}

void PlainLoanRates(DoorFixture& fx) {
  fx.config.pauseSeconds = 0;
  fx.config.collectLoansNightly = 1;
  fx.config.nightlyTimeLoanRate = 0.1;
  fx.config.nightlyKbLoanRate = 0.1;
  fx.config.timeLoanRate = 0;
  fx.config.kbLoanRate = 0;
  harness::WriteConfig(fx.DoorDir(), fx.config);
}

std::vector<std::string> Names(const std::vector<BankAccount>& accounts) {
  std::vector<std::string> names;
  for (const BankAccount& a : accounts) names.push_back(a.userName);
  return names;
}

bool HasModUser(const DoorFixture& fx) {
  for (const auto& entry : std::filesystem::directory_iterator(fx.BbsDir()))
    if (entry.path().filename() == "MODUSER.DAT") return true;
  return false;
}

// Synchronet (bbsType 4): the departed users come from its user.tab, where
// it keeps it beside the node directory (never written); an account bound
// to a deleted user goes although a newcomer holds the name now; the BBS
// side of the night waits in the account for the owner's next visit.
TEST(MaintenanceHosts, SynchronetUserTabDecidesWhoLeftAndTheBbsChargesWaitInTheAccount) {
  DoorFixture fx(4);
  PlainLoanRates(fx);
  const std::string userTab = fx.BbsDir() + "../data/user/user.tab";
  std::filesystem::create_directories(fx.BbsDir() + "../data/user");
  const Bytes users = Joined({UserTabRecord("Sysop", "0"), UserTabRecord("Old Timer", "1"),
                              UserTabRecord("Sleepy Sam", "40"), UserTabRecord("old timer", "0"),
                              UserTabRecord("Carol", "0"), UserTabRecord("Bob", "1")});
  harness::WriteFileBytes(userTab, users);
  BankAccount sysop = Account("Sysop"), oldTimer = Account("Old Timer", 300), sleepy = Account("Sleepy Sam");
  sysop.hostUserNumber = 1;
  oldTimer.hostUserNumber = 2;  // its user is deleted; user 4 registered the name again
  WriteAccounts(fx, {sysop, FinedCarol(), oldTimer, sleepy, Account("Bob"), Account("Dave")});

  const RunResult r = RunMaint(fx);
  ASSERT_TRUE(r.status.exited) << r.status.Describe();
  EXPECT_EQ(r.status.code, 0) << r.out << r.err;
  const auto accounts = Accounts(fx);
  EXPECT_EQ(Names(accounts), (std::vector<std::string>{"Sysop", "Carol", "Sleepy Sam"})) << r.out;
  EXPECT_EQ(accounts[0].hostUserNumber, 1);  // kept through the night
  const BankAccount& carol = accounts[1];
  EXPECT_EQ(carol.robPenalty.bbsTimeFineDays, 1);
  EXPECT_EQ(carol.robPenalty.bbsKbFineDays, 0);
  EXPECT_EQ(carol.timeLoan, 90);
  EXPECT_EQ(carol.kbLoan, 900);
  EXPECT_EQ(carol.bbsTimeOwed, 40);  // the fine and the collected loan
  EXPECT_EQ(carol.bbsKbOwed, 600);
  for (const BankAccount& a : accounts) EXPECT_TRUE(RecordSealVerifies<BankAccount>(EncodeRecord(a))) << a.userName;
  EXPECT_EQ(harness::ReadFileBytes(userTab), users);
  EXPECT_FALSE(HasModUser(fx));
  for (const char* gone : {"Old Timer", "Bob", "Dave"})
    EXPECT_NE(r.out.find("User [" + std::string(gone) + "] does not exist in userbase, removing"), std::string::npos)
        << gone << r.out;

  // A second night adds to what waits.
  ASSERT_EQ(RunMaint(fx).status.code, 0);
  EXPECT_EQ(Accounts(fx)[1].bbsTimeOwed, 40 + 30 + 9);
}

// The large-removal guard counts the user base's departed users as it counts
// a user file's; -REMOVEMISSING confirms.  A missing user.tab is the user
// file's fatal error.
TEST(MaintenanceHosts, SynchronetGuardAndAMissingUserTab) {
  DoorFixture fx(4);
  PlainLoanRates(fx);
  const std::string userTab = fx.BbsDir() + "users.tab";
  std::vector<BankAccount> bank = {Account("Sysop")};
  std::vector<Bytes> records = {UserTabRecord("Sysop", "0")};
  for (int i = 0; i < 7; ++i) {
    bank.push_back(Account("Gone " + std::to_string(i)));
    records.push_back(UserTabRecord("Gone " + std::to_string(i), "1"));
  }
  WriteAccounts(fx, bank);
  harness::WriteFileBytes(userTab, Joined(records));
  const std::vector<std::string> args = {"-MAINT", "-USERS=" + userTab};

  RunResult r = RunMaint(fx, args);
  EXPECT_EQ(r.status.code, 1) << r.out << r.err;
  EXPECT_NE((r.out + r.err).find(userTab), std::string::npos) << r.out << r.err;
  EXPECT_EQ(Accounts(fx).size(), 8u);

  std::vector<std::string> confirmed = args;
  confirmed.push_back("-REMOVEMISSING");
  r = RunMaint(fx, confirmed);
  EXPECT_EQ(r.status.code, 0) << r.out << r.err;
  EXPECT_EQ(Names(Accounts(fx)), (std::vector<std::string>{"Sysop"}));

  r = RunMaint(fx, {"-MAINT", "-USERS=" + fx.BbsDir() + "nowhere.tab"});
  EXPECT_EQ(r.status.code, 1) << r.out << r.err;
  EXPECT_NE((r.out + r.err).find("Fatal error: Cannot access " + fx.BbsDir() + "NOWHERE.TAB: No such file or directory"), std::string::npos)
      << r.out << r.err;
  EXPECT_EQ(Names(Accounts(fx)), (std::vector<std::string>{"Sysop"}));
}

// Any other DOOR32.SYS host (bbsType 5) takes nothing back: the fines on the
// BBS allowance run their days uncharged (said for the account), no loan is
// collected from it; departed users come from the -USERS= list of names, and
// without one every account is kept (said once).
TEST(MaintenanceHosts, AHostWithoutWayBackChargesNothingAndRemovesByItsListOfNames) {
  DoorFixture fx(5);
  PlainLoanRates(fx);
  WriteAccounts(fx, {FinedCarol(), Account("Bob", 500)});

  RunResult r = RunMaint(fx);
  ASSERT_EQ(r.status.code, 0) << r.out << r.err;
  const std::string note = "gives the bank no list of its users (-USERS=FILE names one): every account is kept";
  const std::size_t first = r.out.find(note);
  EXPECT_NE(first, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(note, first + 1), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("BBS fines of [30] mins & [500] KB not charged: the BBS takes nothing back"),
            std::string::npos)
      << r.out;
  auto accounts = Accounts(fx);
  ASSERT_EQ(Names(accounts), (std::vector<std::string>{"Carol", "Bob"}));
  EXPECT_EQ(accounts[0].robPenalty.bbsTimeFineDays, 1);
  EXPECT_EQ(accounts[0].robPenalty.bbsKbFineDays, 0);
  EXPECT_EQ(accounts[0].timeLoan, 100);
  EXPECT_EQ(accounts[0].kbLoan, 1000);
  EXPECT_EQ(accounts[0].bbsTimeOwed, 0);
  EXPECT_EQ(accounts[0].bbsKbOwed, 0);
  EXPECT_EQ(accounts[0].timeBanked, 1020);  // the bank's own side as ever

  harness::WriteFileBytes(fx.BbsFile("users.txt"), Bytes{'c', 'a', 'r', 'o', 'l', '\r', '\n', 'S', 'y', 's', 'o', 'p', '\n'});
  r = RunMaint(fx, {"-MAINT", "-USERS=" + fx.BbsFile("users.txt")});
  ASSERT_EQ(r.status.code, 0) << r.out << r.err;
  EXPECT_EQ(Names(Accounts(fx)), (std::vector<std::string>{"Carol"})) << r.out;
  EXPECT_EQ(r.out.find(note), std::string::npos) << r.out;
  EXPECT_FALSE(HasModUser(fx));
}

}  // namespace
