// Criminal activity in a visit.  The outcome is a fresh random draw, so each
// test reads it from the screen ("Access Granted" or "Access Denied") and
// starts the visit again from the same files until the outcome it checks has
// come up (one in six for a win, bounded).  Then the accounts, the drop file,
// the passbook, the message base and the log are read at their byte offsets.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <chrono>
#include <thread>

#include "door_services_support.h"
#include "harness/door_fixture.h"

namespace {

using namespace door_e2e;

constexpr int kFamily = 3;  // minutes and KB left at 574 and 576 of EXITINFO.DAT
// Five in six attempts fail: 120 attempts all without a win happen once in 3e9.
constexpr int kMostAttempts = 120;

const harness::Bytes kThreeQuarters{0x80, 0, 0, 0, 0, 0x40};
const harness::Bytes kOne{0x81, 0, 0, 0, 0, 0};
const harness::Bytes kHalf{0x80, 0, 0, 0, 0, 0};

harness::Bytes Slice(const harness::Bytes& b, std::size_t at, std::size_t n) {
  return harness::Bytes(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
}

enum class Outcome { kWon, kCaught };

// A fixture whose bank files are written afresh before every attempt.
class Robbery {
 public:
  explicit Robbery(std::vector<AccountBytes> accounts) : accounts_(std::move(accounts)) {}

  harness::DoorFixture fx{kFamily};
  std::vector<harness::Bytes> records;  // when set, written instead of the accounts

  void Reset() {
    fx.WriteFiles();
    std::vector<harness::Bytes> all = records;
    if (all.empty())
      for (const auto& a : accounts_) all.push_back(a.Make());
    WriteBankFile(fx, Concat(all));
    for (const char* name : {"PASSBOOK.DAT", "VXMSGHDR.DAT", "VXMSGTXT.DAT", "VXINUSE.FLG"})
      std::filesystem::remove(fx.DataFile(name));
    std::filesystem::remove(fx.BbsFile("VLTRN.LOG"));
  }

  // Visits until `keys` typed at the main menu, then a vault or account
  // number, give `wanted`; the door is left on the first page of that outcome.
  std::unique_ptr<harness::PtyProgram> Until(Outcome wanted, const std::string& keys) {
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
      Reset();
      auto door = fx.StartDoor();
      if (!AtMenu(*door)) return nullptr;
      door->CallerType(keys);
      if (!door->WaitUntil([&] { return door->CallerScreen().Contains("Try Which"); }, "the board")) return nullptr;
      door->CallerType(std::string(1, static_cast<char>('1' + attempt % 6)));
      Outcome got = Outcome::kWon;
      const auto& screen = door->CallerScreen();
      if (!door->WaitUntil(
              [&] {
                if (WorkTitleIs(screen, "Access Granted") && screen.Contains("to your account.")) return true;
                got = Outcome::kCaught;
                if (WorkTitleIs(screen, "Access Denied") && screen.Contains("Press any key...")) return true;
                got = Outcome::kWon;
                return false;
              },
              "the outcome"))
        return nullptr;
      if (got == wanted) return door;
      // The other outcome: leave and try again.
      if (got == Outcome::kWon) {
        door->CallerType(" ");
        if (!AtMenu(*door)) return nullptr;
        door->CallerType("qy");
      } else {
        door->CallerType("   ");
      }
      if (door->WaitForExit().code != 0) return nullptr;
    }
    ADD_FAILURE() << "the outcome did not come up in " << kMostAttempts << " attempts";
    return nullptr;
  }

 private:
  std::vector<AccountBytes> accounts_;
};

AccountBytes Caller(std::int32_t timeBanked, std::int32_t kbBanked) {
  AccountBytes a;
  a.timeBanked = timeBanked;
  a.kbBanked = kbBanked;
  return a;
}

AccountBytes Other(const std::string& name, std::int32_t timeBanked, std::int32_t kbBanked,
                   std::uint8_t robbingEnabled = 1) {
  AccountBytes a;
  a.name = name;
  a.location = "Elsewhere";
  a.timeBanked = timeBanked;
  a.kbBanked = kbBanked;
  a.robbingEnabled = robbingEnabled;
  return a;
}

struct PassbookLine {
  std::string name;
  int type;
  std::int32_t kbWithdrawn, kbDeposited, timeWithdrawn, timeDeposited, kbBalance, timeBalance;
};
void ExpectPassbookEntry(const harness::Bytes& book, std::size_t index, const PassbookLine& e) {
  const std::size_t at = index * 60;
  ASSERT_GE(book.size(), at + 60) << "entry " << index;
  EXPECT_EQ(TextAt(book, at), e.name) << "entry " << index;
  EXPECT_EQ(book[at + 35], e.type) << "entry " << index;
  EXPECT_EQ(I32At(book, at + 36), e.kbWithdrawn) << "entry " << index;
  EXPECT_EQ(I32At(book, at + 40), e.kbDeposited) << "entry " << index;
  EXPECT_EQ(I32At(book, at + 44), e.timeWithdrawn) << "entry " << index;
  EXPECT_EQ(I32At(book, at + 48), e.timeDeposited) << "entry " << index;
  EXPECT_EQ(I32At(book, at + 52), e.kbBalance) << "entry " << index;
  EXPECT_EQ(I32At(book, at + 56), e.timeBalance) << "entry " << index;
}

// Message `index` of the message base: its header fields and its one text line.
struct Message {
  std::string to, from, subject, line;
};
Message MessageAt(const harness::DoorFixture& fx, std::size_t index) {
  const harness::Bytes headers = FileBytes(fx.DataFile("VXMSGHDR.DAT"));
  const harness::Bytes texts = FileBytes(fx.DataFile("VXMSGTXT.DAT"));
  const std::size_t at = index * 129;
  if (headers.size() < at + 129) return {};
  const auto offset = static_cast<std::size_t>(I32At(headers, at + 121));
  const auto length = static_cast<std::size_t>(I32At(headers, at + 125));
  EXPECT_EQ(headers[at + 120], 0);  // not delivered yet
  EXPECT_EQ(length, 1 + static_cast<std::size_t>(texts.at(offset)));  // one line
  return {TextAt(headers, at), TextAt(headers, at + 36), TextAt(headers, at + 84), TextAt(texts, offset)};
}

TEST(DoorRobbery, BankRobberyWonCreditsAShareOfTheWholeBank) {
  Robbery r({Caller(100, 1000), Other("Rich Person", 900, 9000)});
  FastConfig(r.fx);
  auto door = r.Until(Outcome::kWon, "A1y");
  ASSERT_TRUE(door);
  // The total includes the caller's own stored balance: 1,000 minutes and 10,000 KB.
  EXPECT_TRUE(WorkPage(*door, "Access Granted",
                       "Bank successfully accessed. Transferred [15%] of bank's net time and [15%] of bank's net KB "
                       "(150 Mins, 1,500 KB) to your account. Press any key..."));
  door->CallerType(" ");
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_TRUE(BalanceShows(*door, 6, "250"));
  EXPECT_TRUE(BalanceShows(*door, 7, "2,500"));
  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);

  const harness::Bytes bank = FileBytes(r.fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(bank.size(), 2u * 1313);
  EXPECT_EQ(I32At(bank, 266), 250);
  EXPECT_EQ(I32At(bank, 270), 2500);
  EXPECT_EQ(I32At(bank, 1313 + 266), 900);  // nobody is debited
  EXPECT_EQ(I32At(bank, 1313 + 270), 9000);
  EXPECT_TRUE(AccountSealVerifies(bank));
  const harness::Bytes book = FileBytes(r.fx.DataFile("PASSBOOK.DAT"));
  ASSERT_EQ(book.size(), 120u);
  ExpectPassbookEntry(book, 1, {"John Caller", 1, 0, 1500, 0, 150, 2500, 250});
  EXPECT_TRUE(LogHas(r.fx.BbsFile("VLTRN.LOG"), "Robbed bank: Received 150 minutes & 1,500 KB"));
  EXPECT_FALSE(harness::FileExists(r.fx.DataFile("VXMSGHDR.DAT")));
}

// A kill -9 while the caller reads of the win, with no exit save: the gain
// and its passbook entry are on file together.
TEST(DoorRobbery, BankRobberyWonIsStoredWithItsPassbookEntryBeforeItsPage) {
  Robbery r({Caller(100, 1000), Other("Rich Person", 900, 9000)});
  FastConfig(r.fx);
  auto door = r.Until(Outcome::kWon, "A1y");
  ASSERT_TRUE(door);
  door->Signal(SIGKILL);
  EXPECT_EQ(door->WaitForExit().signal, SIGKILL);

  const harness::Bytes bank = FileBytes(r.fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(bank.size(), 2u * 1313);
  EXPECT_EQ(I32At(bank, 266), 250);
  EXPECT_EQ(I32At(bank, 270), 2500);
  EXPECT_TRUE(AccountSealVerifies(bank));
  const harness::Bytes book = FileBytes(r.fx.DataFile("PASSBOOK.DAT"));
  ASSERT_EQ(book.size(), 120u);
  ExpectPassbookEntry(book, 1, {"John Caller", 1, 0, 1500, 0, 150, 2500, 250});
}

struct CaughtCase {
  const char* name;
  std::int32_t minutesLeft, kbLeft;
  double timeLeftFineRate;
  std::uint16_t mask;
  std::int32_t minutesLost, kbLost;
  const char* deducted;  // the failure text's shares
  std::array<int, 5> counters;
};
void PrintTo(const CaughtCase& c, std::ostream* os) { *os << c.name; }

class DoorCaughtRobbingTheBank : public ::testing::TestWithParam<CaughtCase> {};

TEST_P(DoorCaughtRobbingTheBank, PenaltiesFinesAndLossesThenBackToTheBbs) {
  const CaughtCase& c = GetParam();
  Robbery r({Caller(100, 1000), Other("Rich Person", 900, 9000)});
  FastConfig(r.fx);
  r.fx.drop.minutesLeft = c.minutesLeft;
  r.fx.drop.kbLeft = c.kbLeft;
  r.fx.config.robPenalties[0].timeLeftFineRate = c.timeLeftFineRate;
  r.fx.config.bankRobPenaltyItems = c.mask;
  auto door = r.Until(Outcome::kCaught, "A1Y");
  ASSERT_TRUE(door);
  EXPECT_TRUE(WorkPage(*door, "Access Denied", std::string("Bank breach failed. Deducted ") + c.deducted));
  door->CallerType(" ");
  const std::string list = c.mask == 31 ? "■ Access to Vaulteron for 3 days ■ 50% of your banked time for 3 days ■ 50% "
                                          "of your banked KB for 3 days ■ 30 mins of your BBS time for 3 days ■ 500 "
                                          "KB of your BBS KB for 3 days"
                                        : "";
  EXPECT_TRUE(WorkPage(*door, "You also lost...", list));
  door->CallerType(" ");
  EXPECT_TRUE(WorkPage(*door, "Return to BBS",
                       "For security reasons, you will now be returned to the BBS. Press any key..."));
  door->CallerType(" ");
  EXPECT_TRUE(door->WaitForCallerText("Saving bank information..."));
  EXPECT_EQ(door->WaitForExit().code, 0);

  const harness::Bytes bank = FileBytes(r.fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(bank.size(), 2u * 1313);
  const std::array<int, 5> counters{bank[205], bank[206], bank[207], bank[208], bank[209]};
  EXPECT_EQ(counters, c.counters);
  EXPECT_EQ(Slice(bank, 210, 6), kHalf);  // banked-time fine rate
  EXPECT_EQ(I32At(bank, 222), 30);        // BBS time fine
  EXPECT_EQ(I32At(bank, 226), 500);       // BBS KB fine
  EXPECT_EQ(Slice(bank, 236, 6), kOne);   // KB-left fine rate
  EXPECT_EQ(I32At(bank, 266), 100);       // the balances stay
  EXPECT_EQ(I32At(bank, 270), 1000);
  EXPECT_TRUE(AccountSealVerifies(bank));
  const harness::Bytes drop = FileBytes(r.fx.BbsFile("EXITINFO.DAT"));
  EXPECT_EQ(I32At(drop, 576), c.kbLeft - c.kbLost);
  EXPECT_LE(U16At(drop, 574), c.minutesLeft - c.minutesLost);  // never more than the caller had
  EXPECT_GE(U16At(drop, 574), c.minutesLeft - c.minutesLost - 2);
  const harness::Bytes book = FileBytes(r.fx.DataFile("PASSBOOK.DAT"));
  ASSERT_EQ(book.size(), 120u);
  ExpectPassbookEntry(book, 1, {"John Caller", 1, c.kbLost, 0, c.minutesLost, 0, 1000, 100});
  const std::string log = r.fx.BbsFile("VLTRN.LOG");
  EXPECT_TRUE(LogHas(log, "Caught robbing bank: Lost " + std::to_string(c.minutesLost) + " minutes & " +
                              (c.kbLost == 1000 ? std::string("1,000") : std::to_string(c.kbLost)) + " KB"));
  EXPECT_FALSE(LogHas(log, "Returning user to BBS"));  // the forced return leaves it out
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DoorCaughtRobbingTheBank,
    ::testing::Values(
        // 75 % of the whole 60-minute allowance and all the KB left.
        CaughtCase{"Standard", 60, 1000, 0.75, 31, 45, 1000, "[75%] of time and [100%] of KB (45 Mins, 1,000 KB)",
                   {3, 3, 3, 3, 3}},
        // Half of a 3-minute allowance truncates to 1.  (A share above 1, which
        // would reach the 3 - 5 case, is taken as 1 when the configuration is
        // read; the clamp itself is in the arithmetic tables.)
        // The empty mask clears all five counters; the fines still add up.
        CaughtCase{"FewMinutesLeftAndNoItems", 3, 100, 0.5, 0, 1, 100,
                   "[50%] of time and [100%] of KB (1 Mins, 100 KB)", {0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<CaughtCase>& p) { return std::string(p.param.name); });

TEST(DoorRobbery, UserRobberyWonSurvivesAKill9RightAfterIt) {
  Robbery r({Caller(10, 0), Other("Jane Victim", 200, 4000)});
  FastConfig(r.fx);
  r.fx.config.insuranceCoverTime.fill(30);
  r.fx.config.insuranceCoverKb.fill(400);
  AccountBytes victim = Other("Jane Victim", 200, 4000);
  r.records = {Caller(10, 0).Make(), WithField(victim.Make(), kInsuranceDaysAt, 5)};
  auto door = r.Until(Outcome::kWon, "A2  jane VICTIM \ry");
  ASSERT_TRUE(door);
  EXPECT_TRUE(WorkPage(*door, "Access Granted",
                       "User's account successfully accessed. Transferred [25%] of user's time and [25%] of user's "
                       "KB (50 Mins, 1,000 KB) to your account. Press any key..."));
  // The power goes: no exit handler runs.
  door->Signal(SIGKILL);
  const harness::ExitStatus status = door->WaitForExit();
  EXPECT_EQ(status.signal, SIGKILL);

  // Both sides are on file: 50 minutes and 1,000 KB stolen, insurance paid
  // 30 and 400 back, the caller has the whole theft.
  const harness::Bytes bank = FileBytes(r.fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(bank.size(), 2u * 1313);
  EXPECT_EQ(I32At(bank, 266), 60);
  EXPECT_EQ(I32At(bank, 270), 1000);
  EXPECT_EQ(I32At(bank, 1313 + 266), 180);
  EXPECT_EQ(I32At(bank, 1313 + 270), 3400);
  EXPECT_EQ(I32At(bank, 1313 + kInsuranceDaysAt), 5);  // unchanged by the payback
  EXPECT_EQ(TextAt(bank, 1313), "Jane Victim");
  EXPECT_TRUE(AccountSealVerifies(bank));
  EXPECT_TRUE(AccountSealVerifies(bank, 1313));

  const Message theft = MessageAt(r.fx, 0);
  EXPECT_EQ(theft.to, "Jane Victim");
  EXPECT_EQ(theft.from, "Vaulteron Criminology");
  EXPECT_EQ(theft.subject, "Robbery");
  EXPECT_EQ(theft.line, "`NSomeone has broken into your account and stolen `B[`P50`B]`N mins & `B[`P1,000`B]`N KB!");
  const Message cover = MessageAt(r.fx, 1);
  EXPECT_EQ(cover.to, "Jane Victim");
  EXPECT_EQ(cover.from, "Vaulteron Insurance");
  EXPECT_EQ(cover.subject, "Insurance Coverage");
  EXPECT_EQ(cover.line, "`NYou have been reimbursed `B[`P30`B]`N mins & `B[`P400`B]`N KB for the preceeding theft.");
  EXPECT_EQ(FileBytes(r.fx.DataFile("VXMSGHDR.DAT")).size(), 2u * 129);

  const harness::Bytes book = FileBytes(r.fx.DataFile("PASSBOOK.DAT"));
  ASSERT_EQ(book.size(), 4u * 60);
  ExpectPassbookEntry(book, 1, {"Jane Victim", 1, 1000, 0, 50, 0, 3000, 150});
  ExpectPassbookEntry(book, 2, {"Jane Victim", 6, 0, 400, 0, 30, 3400, 180});
  ExpectPassbookEntry(book, 3, {"John Caller", 1, 0, 1000, 0, 50, 1000, 60});
  EXPECT_TRUE(LogHas(r.fx.BbsFile("VLTRN.LOG"), "Stole 50 minutes & 1,000 KB from Jane Victim!"));
}

TEST(DoorRobbery, UserRobberyCaughtTellsTheVictim) {
  Robbery r({Caller(10, 0), Other("Jane Victim", 200, 4000)});
  FastConfig(r.fx);
  r.fx.drop.minutesLeft = 40;
  r.fx.drop.kbLeft = 500;
  auto door = r.Until(Outcome::kCaught, "A2jane victim\rY");
  ASSERT_TRUE(door);
  // 75 % of the 40-minute allowance, truncated.
  EXPECT_TRUE(WorkPage(*door, "Access Denied",
                       "User rob failed. Deducted [75%] of time and [100%] of KB (30 Mins, 500 KB). Press any key..."));
  door->CallerType("   ");
  EXPECT_EQ(door->WaitForExit().code, 0);

  const harness::Bytes bank = FileBytes(r.fx.DataFile("BANKINFO.DAT"));
  EXPECT_EQ(bank[205], 3);
  EXPECT_EQ(I32At(bank, 1313 + 266), 200);  // the victim keeps everything
  EXPECT_EQ(I32At(bank, 1313 + 270), 4000);
  const Message m = MessageAt(r.fx, 0);
  EXPECT_EQ(m.to, "Jane Victim");
  EXPECT_EQ(m.from, "Vaulteron Criminology");
  EXPECT_EQ(m.subject, "Robbery");
  EXPECT_EQ(m.line,
            "`B[`PJohn Caller`B]`N attempted to break into your account but was caught in the act, and was charged "
            "`B[`P30`B]`N mins & `B[`P500`B]`N KB.");
  const harness::Bytes book = FileBytes(r.fx.DataFile("PASSBOOK.DAT"));
  ASSERT_EQ(book.size(), 120u);
  ExpectPassbookEntry(book, 1, {"John Caller", 1, 500, 0, 30, 0, 0, 10});
  EXPECT_TRUE(LogHas(r.fx.BbsFile("VLTRN.LOG"), "Was caught breaking into Jane Victim's account -- Lost 30 minutes & 500 KB"));
  const harness::Bytes drop = FileBytes(r.fx.BbsFile("EXITINFO.DAT"));
  EXPECT_EQ(I32At(drop, 576), 0);
  EXPECT_LE(U16At(drop, 574), 10);
}

// The penalty is on file before the victim is told: a kill at the failure
// text, with no exit save, leaves both the caller's penalty and the message.
TEST(DoorRobbery, UserRobberyCaughtSurvivesAKill9AtTheFailureText) {
  Robbery r({Caller(10, 0), Other("Jane Victim", 200, 4000)});
  FastConfig(r.fx);
  auto door = r.Until(Outcome::kCaught, "A2jane victim\rY");
  ASSERT_TRUE(door);
  ASSERT_TRUE(WorkPage(*door, "Access Denied", "User rob failed. Deducted"));
  door->Signal(SIGKILL);
  EXPECT_EQ(door->WaitForExit().signal, SIGKILL);

  const harness::Bytes bank = FileBytes(r.fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(bank.size(), 2u * 1313);
  const std::array<int, 5> counters{bank[205], bank[206], bank[207], bank[208], bank[209]};
  EXPECT_EQ(counters, (std::array<int, 5>{3, 3, 3, 3, 3}));
  EXPECT_EQ(I32At(bank, 222), 30);  // BBS time fine
  EXPECT_EQ(I32At(bank, 266), 10);  // the balances stay
  EXPECT_EQ(I32At(bank, 270), 0);
  EXPECT_EQ(I32At(bank, 1313 + 266), 200);
  EXPECT_EQ(I32At(bank, 1313 + 270), 4000);
  EXPECT_TRUE(AccountSealVerifies(bank));
  EXPECT_TRUE(AccountSealVerifies(bank, 1313));
  const Message m = MessageAt(r.fx, 0);
  EXPECT_EQ(m.to, "Jane Victim");
  EXPECT_EQ(m.subject, "Robbery");
}

// Looking at the penalties and losing the nerve cost nothing; the refusals of
// a user robbery change nothing either.
TEST(DoorRobbery, PenaltiesViewedNerveLostAndRefusalsChangeNothing) {
  harness::DoorFixture fx(kFamily);
  FastConfig(fx);
  fx.WriteFiles();
  const harness::Bytes before =
      Concat({Caller(100, 1000).Make(), Other("Jane Victim", 200, 4000).Make(), Other("Shy Person", 300, 0, 0).Make()});
  WriteBankFile(fx, before);
  auto door = fx.StartDoor();
  auto& screen = door->CallerScreen();
  ASSERT_TRUE(AtMenu(*door));

  door->CallerType("A");
  ASSERT_TRUE(WorkPage(*door, "Criminal Activity", "[1] Rob Bank [2] Rob User [Q] Quit Select:"));
  door->CallerType("1");
  ASSERT_TRUE(SelectLineShows(*door, "Chances of success are [1 in 6].  Proceed (y/n/View Penalties)?"));
  door->CallerType("v");
  ASSERT_TRUE(WorkPage(*door, "If caught robbing you will lose...",
                       "■ Access to Vaulteron for 3 days ■ 50% of your banked time for 3 days"));
  // The question stays on the select line under both pages, and goes with them.
  EXPECT_NE(screen.Row(21).find("Chances of success"), std::string::npos) << screen.Dump();
  door->CallerType(" ");
  ASSERT_TRUE(WorkPage(*door, "If caught robbing you will also...",
                       "■ Lose 75% of your time left today ■ Lose 100% of your KB left today"));
  EXPECT_NE(screen.Row(21).find("Chances of success"), std::string::npos) << screen.Dump();
  door->CallerType(" ");
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_EQ(screen.Row(21).find("Chances"), std::string::npos);

  door->CallerType("A1y");
  ASSERT_TRUE(WorkPage(*door, "Bank Robbery", "#0) Lose Your Nerve Try Which Vault Combination:"));
  EXPECT_TRUE(screen.Contains("#1) ")) << screen.Dump();
  door->CallerType("9x0");  // only 0..6 count
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("A1n");
  ASSERT_TRUE(AtMenu(*door));

  // Robbing oneself, in any case and with blanks around.
  door->CallerType("A2");
  ASSERT_TRUE(SelectLineShows(*door, "Enter name of user to rob:"));
  door->CallerType("  john CALLER  \r");
  ASSERT_TRUE(WorkPage(*door, "Split Personality",
                       "You reach into your pocket and take out $5... Muahahaha... he'll never know..."));
  door->CallerType(" ");
  ASSERT_TRUE(AtMenu(*door));
  // A name the bank does not know.
  door->CallerType("A2nobody here\r");
  ASSERT_TRUE(SelectLineShows(*door, "User not found in bank files.  Please check the userlist.  Press any key..."));
  door->CallerType(" ");
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_EQ(screen.Row(21).find("not found"), std::string::npos);
  // A victim who opted out.
  door->CallerType("A2shy person\r");
  ASSERT_TRUE(WorkPage(*door, "Access Denied",
                       "Sorry, the user who you are trying to rob has disabled user robbing.Due to this, he cannot be "
                       "robbed or rob anyone else. Press any key..."));
  door->CallerType(" ");
  ASSERT_TRUE(AtMenu(*door));
  // An empty name, then a victim spared at the question and at the board.
  door->CallerType("A2\r");
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("A2jane victim\r");
  ASSERT_TRUE(SelectLineShows(*door, "Chances of success are [1 in 6].  Proceed (y/N)?"));
  door->CallerType("n");
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("A2jane victim\ry");
  ASSERT_TRUE(WorkPage(*door, "User Robbery", "Try Which Account Number:"));
  door->CallerType("0");
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("Aq");
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);

  const harness::Bytes bank = FileBytes(fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(bank.size(), before.size());
  EXPECT_EQ(Slice(bank, 1313, 2 * 1313), Slice(before, 1313, 2 * 1313));  // the others untouched
  EXPECT_EQ(Slice(bank, 200, 90), Slice(before, 200, 90));  // the caller's penalties and balances as they were
  EXPECT_EQ(FileBytes(fx.DataFile("PASSBOOK.DAT")).size(), 60u);
  EXPECT_FALSE(harness::FileExists(fx.DataFile("VXMSGHDR.DAT")));
  const std::string log = fx.BbsFile("VLTRN.LOG");
  EXPECT_TRUE(LogHas(log, "Stupid user -- Tried to rob his/her self"));
  EXPECT_TRUE(LogHas(log, "Attempted to rob NOBODY HERE: User not found"));
  const harness::Bytes drop = FileBytes(fx.BbsFile("EXITINFO.DAT"));
  EXPECT_EQ(I32At(drop, 576), 1000);

  // A caller who opted out cannot rob anyone.
  harness::Bytes optedOut = before;
  optedOut[200] = 0;
  WriteBankFile(fx, WithField(optedOut, 266, 100));
  fx.WriteFiles();
  auto second = fx.StartDoor();
  ASSERT_TRUE(AtMenu(*second));
  second->CallerType("A2");
  ASSERT_TRUE(WorkPage(*second, "Access Denied",
                       "Sorry, you disabled user robbing the first time you entered Vaulteron. Due to this, you cannot "
                       "rob other users or be robbed by them. Press any key..."));
  second->CallerType(" ");
  ASSERT_TRUE(AtMenu(*second));
  second->CallerType("qy");
  EXPECT_EQ(second->WaitForExit().code, 0);
}

// What a visit leaves, the nightly run takes up: the penalty counters count
// down and fine the account and the BBS allowance, the insurance bought
// charges its premium, and the lockout keeps the caller out the next day.
TEST(DoorRobbery, AVisitThenTheNightlyRunWorksOffPenaltiesAndChargesInsurance) {
  Robbery r({Caller(2000, 20000)});
  FastConfig(r.fx);
  // Five days of insurance (fee 15 minutes and 250 KB), then the bank robbery.
  auto door = r.Until(Outcome::kCaught, "71  5\r A1y");
  ASSERT_TRUE(door);
  door->CallerType("   ");
  EXPECT_EQ(door->WaitForExit().code, 0);
  harness::Bytes bank = FileBytes(r.fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(bank.size(), 1313u);
  EXPECT_EQ(I32At(bank, kInsuranceDaysAt), 5);
  EXPECT_EQ(I32At(bank, 266), 1985);
  EXPECT_EQ(I32At(bank, 270), 19750);
  EXPECT_EQ(bank[205], 3);

  harness::WriteUserFile(r.fx.BbsDir(), kFamily, {{"John Caller", 0, 0}});
  harness::LaunchOptions night = r.fx.DoorLaunch({"-MAINT"});
  night.console = harness::Console::kHeadless;
  night.caller = harness::CallerLine::kNone;
  {
    harness::PtyProgram maintenance(night);
    const harness::ExitStatus status = maintenance.WaitForExit();
    ASSERT_TRUE(status.exited) << status.Describe();
    ASSERT_EQ(status.code, 0) << maintenance.Stdout() << maintenance.Stderr();
  }

  bank = FileBytes(r.fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(bank.size(), 1313u);
  const std::array<int, 5> counters{bank[205], bank[206], bank[207], bank[208], bank[209]};
  EXPECT_EQ(counters, (std::array<int, 5>{2, 2, 2, 2, 2}));
  EXPECT_EQ(I32At(bank, kInsuranceDaysAt), 4);
  // Half of each balance fined, 2 % interest, then the 0.5 % premium.
  EXPECT_EQ(I32At(bank, 266), 1007);   // 1,985 - 992 = 993; + 19 = 1,012; - 5
  EXPECT_EQ(I32At(bank, 270), 10022);  // 19,750 - 9,875 = 9,875; + 197 = 10,072; - 50
  EXPECT_TRUE(AccountSealVerifies(bank));
  const harness::Bytes book = FileBytes(r.fx.DataFile("PASSBOOK.DAT"));
  ASSERT_EQ(book.size(), 4u * 60);  // UPD and ROB of the visit, INT and INS of the night
  ExpectPassbookEntry(book, 3, {"John Caller", 6, 50, 0, 5, 0, 10022, 1007});
  const std::vector<harness::BbsUser> users = harness::ReadUserFile(r.fx.BbsDir(), kFamily);
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0].minutesUsedToday, 30);
  EXPECT_EQ(users[0].kbDownloadedToday, 500);

  r.fx.WriteFiles();
  auto next = r.fx.StartDoor();
  EXPECT_TRUE(next->WaitForCallerText("out of Vaulteron.  You have 2 days left before you can re-enter the bank."));
  EXPECT_EQ(next->WaitForExit().code, 0);
}

// The vault that opens is #1 (the random source is fixed at 0), so #2 is
// caught.  The call's clock jumps ahead when the outcome is drawn, as if the
// caller had sat at the board: 25 of the 40 minutes are gone, and 75 % of the
// whole allowance (30 minutes) takes the call far below zero.
class CaughtLate : public ::testing::Test {
 protected:
  CaughtLate() {
    FastConfig(fx);
    fx.drop.minutesLeft = 40;
    fx.drop.kbLeft = 800;
    fx.config.robPenalties[0].kbLeftFineRate = 0.5;
    fx.WriteFiles();
    WriteBankFile(fx, Concat({Caller(100, 1000).Make(), Other("Jane Victim", 200, 4000).Make()}));
  }
  std::unique_ptr<harness::PtyProgram> CaughtRobbingTheBank() {
    harness::LaunchOptions o = fx.DoorLaunch();
    o.env["VX_RANDOM"] = "0";
    o.env["VX_LATE_AT_ROBBERY"] = "1500";
    auto door = fx.Start(o);
    if (!AtMenu(*door)) return nullptr;
    door->CallerType("A1y");
    if (!door->WaitForCallerText("Try Which Vault Combination:")) return nullptr;
    door->CallerType("2");
    return door;
  }
  harness::DoorFixture fx{kFamily, "vx_crash_door"};
};

TEST_F(CaughtLate, EveryPenaltyPageShowsThenTheCallEnds) {
  auto door = CaughtRobbingTheBank();
  ASSERT_TRUE(door);
  EXPECT_TRUE(WorkPage(*door, "Access Denied",
                       "Bank breach failed. Deducted [75%] of time and [50%] of KB (30 Mins, 400 KB). Press any key..."));
  // The caller reads it: the once-a-second checks of the call come round.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  door->CallerType(" ");
  EXPECT_TRUE(WorkPage(*door, "You also lost...", "■ Access to Vaulteron for 3 days"));
  door->CallerType(" ");
  EXPECT_TRUE(WorkPage(*door, "Return to BBS",
                       "For security reasons, you will now be returned to the BBS. Press any key..."));
  door->CallerType(" ");
  EXPECT_TRUE(door->WaitForCallerText("Saving bank information..."));
  const harness::ExitStatus status = door->WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  EXPECT_EQ(door->CallerScreen().Received().find("Time limit exceeded"), std::string::npos)
      << door->CallerScreen().Dump();

  const harness::Bytes bank = FileBytes(fx.DataFile("BANKINFO.DAT"));
  EXPECT_EQ(bank[205], 3);  // the lockout
  EXPECT_TRUE(AccountSealVerifies(bank));
  const harness::Bytes drop = FileBytes(fx.BbsFile("EXITINFO.DAT"));
  EXPECT_EQ(U16At(drop, 574), 0);  // below zero, handed over as none
  EXPECT_EQ(I32At(drop, 576), 400);
  EXPECT_TRUE(LogHas(fx.BbsFile("VLTRN.LOG"), "Caught robbing bank: Lost 30 minutes & 400 KB"));
}

// The fines of the call are stored with the penalty before the first page:
// a kill -9 at any page, with no exit save, leaves the drop file with the
// reduced allowance and the account with the penalty.
TEST_F(CaughtLate, AKill9AtAnyPageLeavesTheFinesPaid) {
  for (int pagesRead = 0; pagesRead < 3; ++pagesRead) {
    SCOPED_TRACE(pagesRead);
    fx.WriteFiles();
    WriteBankFile(fx, Concat({Caller(100, 1000).Make(), Other("Jane Victim", 200, 4000).Make()}));
    std::filesystem::remove(fx.DataFile("VXINUSE.FLG"));
    std::filesystem::remove(fx.DataFile("PASSBOOK.DAT"));
    auto door = CaughtRobbingTheBank();
    ASSERT_TRUE(door);
    ASSERT_TRUE(WorkPage(*door, "Access Denied", "Bank breach failed."));
    for (int page = 0; page < pagesRead; ++page) {
      const std::size_t from = door->CallerScreen().Received().size();
      door->CallerType(" ");
      ASSERT_TRUE(door->WaitUntil([&] { return door->CallerScreen().Received().size() > from; }, "the next page"));
      ASSERT_TRUE(WorkPage(*door, page == 0 ? "You also lost..." : "Return to BBS", ""));
    }
    door->Signal(SIGKILL);
    EXPECT_EQ(door->WaitForExit().signal, SIGKILL);

    const harness::Bytes bank = FileBytes(fx.DataFile("BANKINFO.DAT"));
    ASSERT_EQ(bank.size(), 2u * 1313);
    const std::array<int, 5> counters{bank[205], bank[206], bank[207], bank[208], bank[209]};
    EXPECT_EQ(counters, (std::array<int, 5>{3, 3, 3, 3, 3}));
    EXPECT_EQ(I32At(bank, 222), 30);  // BBS time fine
    EXPECT_EQ(I32At(bank, 266), 100);
    EXPECT_TRUE(AccountSealVerifies(bank));
    const harness::Bytes drop = FileBytes(fx.BbsFile("EXITINFO.DAT"));
    EXPECT_EQ(U16At(drop, 574), 0);
    EXPECT_EQ(I32At(drop, 576), 400);
    // The fines' passbook entry is stored with them, after the visit's mark.
    const harness::Bytes book = FileBytes(fx.DataFile("PASSBOOK.DAT"));
    ASSERT_EQ(book.size(), 120u);
    ExpectPassbookEntry(book, 1, {"John Caller", 1, 400, 0, 30, 0, 1000, 100});
  }
}

}  // namespace
