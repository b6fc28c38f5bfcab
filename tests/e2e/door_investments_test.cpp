// Investments over the caller's line, for two BBS families: a time investment
// that draws on the call, a KB investment, the maximum count (a broken seal is
// not counted), an investment declined at the confirmation, the list of five
// over two pages; INVEST.DAT, the account, the drop file and the log read back
// at their offsets.  Then a visit's investment followed by nightly runs until
// it matures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/investment.h"
#include "common/seal.h"
#include "harness/door_fixture.h"
#include "harness/pty_program.h"
#include "caller_stream.h"
#include "door_services_support.h"

namespace {

using namespace door_e2e;

// A sealed 133-byte INVEST.DAT record built at its offsets.
harness::Bytes InvestmentRecord(const std::string& owner, bool kb, std::int32_t amount, std::int32_t term,
                                std::int32_t daysLeft) {
  harness::Bytes b(133, 0);
  PutText(b, 0, owner);
  Put32(b, kb ? 100 : 104, amount);
  Put32(b, kb ? 108 : 112, term);
  Put32(b, 116, daysLeft);
  // 0.10 as a 6-byte real: exponent 0x7D, mantissa 0x4CCCCCCCCD.
  const std::uint8_t rate[6] = {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C};
  for (std::size_t i = 0; i < 6; ++i) b[120 + i] = rate[i];
  PutText(b, 126, SealText(std::span<const std::uint8_t>(b).first(126)));
  return b;
}

bool InvestmentSealVerifies(const harness::Bytes& b, std::size_t at) {
  const std::span<const std::uint8_t> record(b.data() + at, 133);
  const std::string seal(reinterpret_cast<const char*>(record.data()) + 127, record[126]);
  return SealVerifies(record.first(126), seal);
}

class DoorInvestments : public ::testing::TestWithParam<int> {};

TEST_P(DoorInvestments, InvestTimeAndKbThenListFiveOverTwoPages) {
  const int family = GetParam();
  harness::DoorFixture fx(family);
  FastConfig(fx);
  fx.config.maxTimeInvestments.fill(3);
  fx.config.maxKbInvestments.fill(1);
  fx.drop.timeLimitMinutes = 40;
  fx.drop.minutesLeft = 40;
  fx.drop.downloadLimitKb = 1000;
  fx.drop.kbLeft = 1000;
  fx.WriteFiles();
  AccountBytes mine;
  mine.timeBanked = 100;
  mine.kbBanked = 300;
  WriteAccount(fx, mine);
  harness::Bytes broken = InvestmentRecord("JOHN CALLER", true, 200, 10, 10);
  broken[100] ^= 0x01;  // 201 KB now: the seal no longer verifies
  const harness::Bytes before = Concat({InvestmentRecord("John Caller", false, 50, 5, 3),
                                        InvestmentRecord("Someone Else", true, 100, 4, 4), broken,
                                        InvestmentRecord("john caller", false, 10, 2, 1)});
  harness::WriteFileBytes(fx.DataFile("INVEST.DAT"), before);

  auto door = fx.StartDoor();
  auto& screen = door->CallerScreen();
  ASSERT_TRUE(AtMenu(*door));

  // Declined at the confirmation: nothing happens.
  door->CallerType("8");
  ASSERT_TRUE(WorkTextHas(*door, "View Investments"));
  door->CallerType("x1");
  ASSERT_TRUE(WorkTextHas(*door, "cannot be withdrawn early."));
  door->CallerType(" ");
  // 100 banked + 39 whole minutes left - 5 = 134, capped at 120.
  ASSERT_TRUE(WorkTextHas(*door, "How many minutes would you like to invest? [Max=120]"));
  EXPECT_TRUE(WorkTextHas(*door, "The current interest rate is [10%] per day."));
  door->CallerType("30\r");
  ASSERT_TRUE(WorkTextHas(*door, "For how many days would you like to invest? [Max=14]"));
  door->CallerType("2\r");
  ASSERT_TRUE(WorkTextHas(*door, "Proceed with investment? (Y/n)"));
  door->CallerType("n");
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_TRUE(BalanceShows(*door, 6, "100"));

  // 120 minutes for 14 days: 100 from the balance, 20 from the call; Enter confirms.
  door->CallerType("81 ");
  ASSERT_TRUE(WorkTextHas(*door, "[Max=120]"));
  door->CallerType("120\r");
  ASSERT_TRUE(WorkTextHas(*door, "[Max=14]"));
  door->CallerType("14\r");
  ASSERT_TRUE(WorkTextHas(*door, "Proceed with investment?"));
  // 120 x 1.1^14, truncated
  EXPECT_TRUE(WorkTextHas(*door, "Investing [120] minutes for [14] days at an interest rate of [10%] would return "
                                 "[455] minutes."));
  door->CallerType("\r");
  ASSERT_TRUE(WorkTextHas(*door, "Investment made.  At the end of [14] days, [455] minutes"));
  door->CallerType(" ");
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_TRUE(BalanceShows(*door, 6, "0"));
  EXPECT_TRUE(BalanceShows(*door, 8, "19"));

  // Three sealed time investments now: the fourth is refused.
  std::size_t from = StreamMark(*door);
  door->CallerType("81 ");
  ASSERT_TRUE(SentSince(*door, from, "Too many investments"));
  EXPECT_TRUE(SentSince(*door, from, "Sorry, you have [3] time investments. The SysOp has set this number"));
  ASSERT_TRUE(AtMenu(*door));

  // KB: the broken record does not count against the maximum of one.
  door->CallerType("82");
  ASSERT_TRUE(WorkTitle(*door, "KB Investment"));
  ASSERT_TRUE(WorkTextHas(*door, "your KB  must  remain"));
  door->CallerType(" ");
  ASSERT_TRUE(WorkTextHas(*door, "How many KB would you like to invest? [Max=1,295]"));
  door->CallerType("500\r");
  ASSERT_TRUE(WorkTextHas(*door, "[Max=14]"));
  door->CallerType("7\r");
  ASSERT_TRUE(WorkTextHas(*door, "would return [974] KB.  Proceed with investment? (Y/n)"));
  door->CallerType("y");
  ASSERT_TRUE(WorkTextHas(*door, "[974] KB will be deposited"));
  door->CallerType(" ");
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_TRUE(BalanceShows(*door, 7, "0"));
  EXPECT_TRUE(BalanceShows(*door, 9, "800"));
  from = StreamMark(*door);
  door->CallerType("82 ");
  ASSERT_TRUE(SentSince(*door, from, "Sorry, you have [1] KB investments. The SysOp"));
  ASSERT_TRUE(AtMenu(*door));

  // The list: the caller's five records, the broken one too, four to a page.
  door->CallerType("83");
  ASSERT_TRUE(WorkTextHas(*door, "[Press any key...]"));
  EXPECT_EQ(screen.RowSpan(8, 40, 62), "[3] days: [80] minutes.");
  EXPECT_EQ(screen.RowSpan(9, 40, 59), "[10] days: [521] KB.");  // the broken record: 201 x 1.1^10
  EXPECT_EQ(screen.RowSpan(10, 40, 62), "[1] days: [12] minutes.");
  EXPECT_EQ(screen.RowSpan(11, 40, 64), "[14] days: [455] minutes.");
  EXPECT_FALSE(screen.Contains("[974]")) << screen.Dump();
  door->CallerType(" ");
  ASSERT_TRUE(WorkTextHas(*door, "[End of Investments. Press any key...]"));
  EXPECT_EQ(screen.RowSpan(8, 40, 58), "[7] days: [974] KB.");
  door->CallerType(" ");
  ASSERT_TRUE(AtMenu(*door));

  door->CallerType("8\r");  // Enter leaves the menu
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("qy");
  ASSERT_EQ(door->WaitForExit().code, 0);

  const harness::Bytes invest = *harness::ReadFileBytes(fx.DataFile("INVEST.DAT"));
  ASSERT_EQ(invest.size(), 6u * 133);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), invest.begin()));  // the old records untouched
  const harness::Bytes config = *harness::ReadFileBytes(fx.DataFile("VLTRN.CFG"));
  const std::size_t t = 4 * 133, k = 5 * 133;
  EXPECT_EQ(TextAt(invest, t), "John Caller");
  EXPECT_EQ(I32At(invest, t + 100), 0);
  EXPECT_EQ(I32At(invest, t + 104), 120);
  EXPECT_EQ(I32At(invest, t + 108), 0);
  EXPECT_EQ(I32At(invest, t + 112), 14);
  EXPECT_EQ(I32At(invest, t + 116), 14);
  EXPECT_TRUE(std::equal(config.begin() + 146, config.begin() + 152, invest.begin() + t + 120));  // investmentRate
  EXPECT_TRUE(InvestmentSealVerifies(invest, t));
  EXPECT_EQ(TextAt(invest, k), "John Caller");
  EXPECT_EQ(I32At(invest, k + 100), 500);
  EXPECT_EQ(I32At(invest, k + 104), 0);
  EXPECT_EQ(I32At(invest, k + 108), 7);
  EXPECT_EQ(I32At(invest, k + 112), 0);
  EXPECT_EQ(I32At(invest, k + 116), 7);
  EXPECT_TRUE(InvestmentSealVerifies(invest, k));

  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  EXPECT_EQ(I32At(bank, 266), 0);
  EXPECT_EQ(I32At(bank, 270), 0);
  EXPECT_TRUE(AccountSealVerifies(bank));
  EXPECT_FALSE(harness::FileExists(fx.DataFile("VXJOURNL.DAT")));

  // The drop file: 20 minutes and 200 KB fewer (and the seconds spent in the door).
  const harness::Bytes drop = *harness::ReadFileBytes(fx.BbsFile(harness::DropFileName(family)));
  if (family == 1) {
    EXPECT_EQ(I16At(drop, 721), 21);   // minutes used today: 40 - 19 left
    EXPECT_EQ(I32At(drop, 717), 200);  // KB downloaded today
  } else {
    EXPECT_EQ(U16At(drop, 574), 19);
    EXPECT_EQ(I32At(drop, 576), 800);
  }

  const auto log = LogTexts(fx.BbsFile("VLTRN.LOG"));
  EXPECT_TRUE(LogHas(fx.BbsFile("VLTRN.LOG"), "Investing 120 minutes for 14 days"));
  EXPECT_TRUE(LogHas(fx.BbsFile("VLTRN.LOG"), "Investing 500 KB for 7 days"));
  // No passbook entry for investing: only the entry's UPD.
  EXPECT_EQ(harness::ReadFileBytes(fx.DataFile("PASSBOOK.DAT"))->size(), 60u);
}

INSTANTIATE_TEST_SUITE_P(TwoFamilies, DoorInvestments, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return "Family" + std::to_string(p.param);
                         });

// Too little to invest: banked and left together under ten.
TEST(DoorInvestmentsRefusals, InsufficientTime) {
  harness::DoorFixture fx(3);
  FastConfig(fx);
  fx.drop.minutesLeft = 6;
  fx.WriteFiles();
  AccountBytes mine;
  mine.timeBanked = 3;
  WriteAccount(fx, mine);
  auto door = fx.StartDoor();
  ASSERT_TRUE(AtMenu(*door));
  const std::size_t from = StreamMark(*door);
  door->CallerType("81 ");
  ASSERT_TRUE(SentSince(*door, from, "Insufficient Time"));
  EXPECT_TRUE(SentSince(*door, from, "You do not have enough time to invest!"));
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("qy");
  ASSERT_EQ(door->WaitForExit().code, 0);
  EXPECT_EQ(harness::ReadFileBytes(fx.DataFile("INVEST.DAT"))->size(), 0u);  // created empty
}

// An investment made in a visit, then one nightly run a day until it matures:
// the compounded return is paid once, with its passbook entry and message.
TEST(DoorInvestmentMaturity, NightlyRunsPayTheReturnOnce) {
  harness::DoorFixture fx(2);
  FastConfig(fx);
  fx.config.timeInterestRate = 0;
  fx.config.kbInterestRate = 0;
  fx.WriteFiles();
  harness::WriteUserFile(fx.BbsDir(), 2, {{"John Caller", 0, 0}});
  AccountBytes mine;
  mine.timeBanked = 150;
  WriteAccount(fx, mine);

  {
    auto door = fx.StartDoor();
    ASSERT_TRUE(AtMenu(*door));
    door->CallerType("81 ");
    ASSERT_TRUE(WorkTextHas(*door, "[Max=120]"));
    door->CallerType("100\r");
    ASSERT_TRUE(WorkTextHas(*door, "[Max=14]"));
    door->CallerType("3\r");
    ASSERT_TRUE(WorkTextHas(*door, "[133] minutes.  Proceed"));
    door->CallerType("\r");
    ASSERT_TRUE(WorkTextHas(*door, "Investment made."));
    door->CallerType(" ");
    ASSERT_TRUE(AtMenu(*door));
    door->CallerType("qy");
    ASSERT_EQ(door->WaitForExit().code, 0);
  }
  auto banked = [&] { return I32At(*harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT")), 266); };
  ASSERT_EQ(banked(), 50);

  auto night = [&] {
    harness::LaunchOptions o = fx.DoorLaunch({"-MAINT"});
    o.console = harness::Console::kHeadless;
    o.caller = harness::CallerLine::kNone;
    harness::PtyProgram run(o);
    const harness::ExitStatus status = run.WaitForExit(harness::Millis{30000});
    EXPECT_EQ(status.code, 0) << run.Stdout() << run.Stderr();
  };
  for (int daysLeft = 2; daysLeft >= 1; --daysLeft) {
    night();
    const harness::Bytes invest = *harness::ReadFileBytes(fx.DataFile("INVEST.DAT"));
    ASSERT_EQ(invest.size(), 133u);
    EXPECT_EQ(I32At(invest, 116), daysLeft);
    EXPECT_EQ(banked(), 50);
  }
  night();
  EXPECT_EQ(banked(), 50 + 133);
  EXPECT_FALSE(harness::FileExists(fx.DataFile("INVEST.DAT")));  // the emptied file is deleted
  night();
  EXPECT_EQ(banked(), 50 + 133);

  const harness::Bytes book = *harness::ReadFileBytes(fx.DataFile("PASSBOOK.DAT"));
  int returns = 0;
  for (std::size_t at = 0; at + 60 <= book.size(); at += 60) {
    if (book[at + 35] != 7) continue;  // INV
    ++returns;
    EXPECT_EQ(I32At(book, at + 48), 133);
  }
  EXPECT_EQ(returns, 1);
  const harness::Bytes headers = *harness::ReadFileBytes(fx.DataFile("VXMSGHDR.DAT"));
  EXPECT_EQ(headers.size(), 129u);  // one "Investment Return" message
}

}  // namespace
