// The purchasing menu of a visit: time bought with KB up to the daily limit
// and past it, a time loan paid first, KB bought with minutes at a truncated
// price, a purchase closed by a price of 0, and theft insurance with the fee
// reaching into the call and the 31-day ceiling.  Afterwards the account, the
// drop file, the passbook and the log are read at their byte offsets.
#include <gtest/gtest.h>

#include <string>

#include "door_services_support.h"
#include "harness/door_fixture.h"

namespace {

using namespace door_e2e;

// Family 3 keeps minutes and KB left in the drop file as they are (574, 576).
constexpr int kFamily = 3;

TEST(DoorPurchasing, TimeBoughtWithKbUpToTheDailyLimitPaysTheLoanFirst) {
  harness::DoorFixture fx(kFamily);
  PausesLongEnoughToRead(fx);
  fx.WriteFiles();
  AccountBytes mine;
  mine.kbBanked = 1000;
  mine.timeLoan = 20;
  WriteAccount(fx, mine);

  auto door = fx.StartDoor();
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("7");
  ASSERT_TRUE(WorkPage(*door, "Purchasing Menu", "[1] Purchase Theft Insurance [2] Purchase Time [3] Purchase KB"));
  door->CallerType("x2");  // other keys are ignored
  ASSERT_TRUE(WorkPage(*door, "Time Purchasing",
                       "Time purchasing allows you to convert your kilobytes into minutes. Each 10 minutes cost "
                       "[100] KB. Press any key..."));
  door->CallerType(" ");
  // 1,000 KB buy 100 minutes; the daily limit is 60.
  ASSERT_TRUE(WorkPage(*door, "Time Purchasing", "How many minutes would you like to purchase? [Max=60]"));
  door->CallerType("7");
  door->CallerType("5");  // 75 is past the maximum: the field refuses the digit
  door->CallerType("\b30\r");
  ASSERT_TRUE(WorkPage(*door, "Time Purchasing", "Purchasing [30] minutes will cost [300] KB. Proceed (y/N)?"));
  door->CallerType("y");
  ASSERT_TRUE(WorkPage(*door, "Time Purchasing",
                       "Purchased [30] minutes. This amount has been added to your account. Press any key..."));
  door->CallerType(" ");
  ASSERT_TRUE(AtMenu(*door));
  // The entry took 3 minutes of the loan of 20 from the call; the purchase pays
  // the other 17 and banks 13.
  EXPECT_TRUE(BalanceShows(*door, 6, "13"));
  EXPECT_TRUE(BalanceShows(*door, 7, "700"));
  EXPECT_TRUE(BalanceShows(*door, 10, "0"));

  // 700 KB buy 70; 30 of the 60 are left today.  N declines.
  door->CallerType("72 ");
  ASSERT_TRUE(WorkPage(*door, "Time Purchasing", "[Max=30]"));
  door->CallerType(">\r");
  ASSERT_TRUE(WorkPage(*door, "Time Purchasing", "Purchasing [30] minutes will cost [300] KB."));
  door->CallerType("n");
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("72 ");
  ASSERT_TRUE(WorkPage(*door, "Time Purchasing", "[Max=30]"));
  door->CallerType("30\ry");
  ASSERT_TRUE(WorkPage(*door, "Time Purchasing", "Purchased [30] minutes."));
  door->CallerType(" ");
  ASSERT_TRUE(AtMenu(*door));

  // The day's limit is used up.
  door->CallerType("72 ");
  ASSERT_TRUE(WorkPage(*door, "Time Purchasing", "Sorry, you have purchased the maximum amount of time for today!"));
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("7\r");  // Enter leaves the menu
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);

  const harness::Bytes bank = FileBytes(fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(bank.size(), 1313u);
  EXPECT_EQ(I32At(bank, 266), 43);   // time banked
  EXPECT_EQ(I32At(bank, 270), 400);  // KB banked
  EXPECT_EQ(I32At(bank, 274), 0);    // time loan
  EXPECT_EQ(I32At(bank, kTimePurchasedTodayAt), 60);
  EXPECT_EQ(I32At(bank, kKbPurchasedTodayAt), 0);
  EXPECT_TRUE(AccountSealVerifies(bank));
  EXPECT_EQ(FileBytes(fx.DataFile("PASSBOOK.DAT")).size(), 60u);  // the entry's UPD only
  const std::string log = fx.BbsFile("VLTRN.LOG");
  int purchases = 0;
  for (const auto& line : LogTexts(log)) purchases += line == "Purchasing 30 minutes";
  EXPECT_EQ(purchases, 2);
}

TEST(DoorPurchasing, KbBoughtWithMinutesAtATruncatedPriceAndAClosedPurchase) {
  harness::DoorFixture fx(kFamily);
  PausesLongEnoughToRead(fx);
  fx.config.timePurchaseCost.fill(0);  // no time for sale at any speed
  fx.WriteFiles();
  AccountBytes mine;
  mine.timeBanked = 100;
  mine.kbBanked = 50;
  WriteBankFile(fx, WithField(mine.Make(), kKbPurchasedTodayAt, 400));

  auto door = fx.StartDoor();
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("72");
  ASSERT_TRUE(WorkPage(*door, "Time Purchasing", "Sorry, time purchasing is not offered at your connection speed."));
  ASSERT_TRUE(AtMenu(*door));

  door->CallerType("73");
  ASSERT_TRUE(WorkPage(*door, "KB Purchasing",
                       "KB purchasing allows you to convert your time into kilobytes. Each 100 kilobytes cost [10] "
                       "minutes. Press any key..."));
  door->CallerType(" ");
  // 100 minutes buy 1,000 KB; 400 of the 1,000 a day were bought already.
  ASSERT_TRUE(WorkPage(*door, "KB Purchasing", "How many kilobytes would you like to purchase? [Max=600]"));
  door->CallerType("155\r");
  ASSERT_TRUE(WorkPage(*door, "KB Purchasing", "Purchasing [155] kilobytes will cost [15] minutes. Proceed (y/N)?"));
  door->CallerType("Y");
  ASSERT_TRUE(WorkPage(*door, "KB Purchasing",
                       "Purchased [155] KB. This amount has been added to your account. Press any key..."));
  door->CallerType(" ");
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_TRUE(BalanceShows(*door, 6, "85"));
  EXPECT_TRUE(BalanceShows(*door, 7, "205"));
  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);

  const harness::Bytes bank = FileBytes(fx.DataFile("BANKINFO.DAT"));
  EXPECT_EQ(I32At(bank, 266), 85);
  EXPECT_EQ(I32At(bank, 270), 205);
  EXPECT_EQ(I32At(bank, kTimePurchasedTodayAt), 0);  // the closed purchase changed nothing
  EXPECT_EQ(I32At(bank, kKbPurchasedTodayAt), 555);
  EXPECT_TRUE(LogHas(fx.BbsFile("VLTRN.LOG"), "Purchasing 155 KB"));
}

TEST(DoorPurchasing, InsuranceFeeReachesIntoTheCallAndDaysStopAtThirtyOne) {
  harness::DoorFixture fx(kFamily);
  FastConfig(fx);
  fx.drop.minutesLeft = 60;
  fx.drop.kbLeft = 1000;
  fx.WriteFiles();
  AccountBytes mine;
  mine.timeBanked = 10;
  mine.kbBanked = 100;
  WriteBankFile(fx, WithField(mine.Make(), kInsuranceDaysAt, 25));

  auto door = fx.StartDoor();
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("71");
  ASSERT_TRUE(WorkPage(*door, "Theft Insurance",
                       "Theft insurance protects you from theft by other users of Vaulteron. If you get robbed, "
                       "insurance will cover up to [60] minutes and [1,000] KB. Press any key..."));
  door->CallerType(" ");
  ASSERT_TRUE(WorkPage(*door, "Theft Insurance",
                       "Insurance costs a base fee of [15] mins & [250] KB, plus a daily premium of [0.5%] of the "
                       "time & [0.5%] of the KB in your account per day. Press any key..."));
  door->CallerType(" ");
  ASSERT_TRUE(WorkPage(*door, "Theft Insurance", "How many days of insurance would you like to purchase? [Max=6]"));
  door->CallerType("9");  // past the maximum
  door->CallerType("6\r");
  ASSERT_TRUE(WorkPage(*door, "Theft Insurance",
                       "You now have [31] days of insurance left. The daily premium will be deducted each night while "
                       "insurance is active. Press any key..."));
  door->CallerType(" ");
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_TRUE(BalanceShows(*door, 12, "31"));
  EXPECT_TRUE(BalanceShows(*door, 9, "850"));  // 150 KB of the fee came from the call

  // With 31 days in hand the maximum is 0: nothing is bought and no fee taken.
  door->CallerType("71  ");
  ASSERT_TRUE(WorkPage(*door, "Theft Insurance", "[Max=0]"));
  door->CallerType("\r");
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_TRUE(BalanceShows(*door, 9, "850"));
  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);

  const harness::Bytes bank = FileBytes(fx.DataFile("BANKINFO.DAT"));
  EXPECT_EQ(I32At(bank, 266), 0);
  EXPECT_EQ(I32At(bank, 270), 0);
  EXPECT_EQ(I32At(bank, kInsuranceDaysAt), 31);
  const harness::Bytes drop = FileBytes(fx.BbsFile("EXITINFO.DAT"));
  EXPECT_EQ(I32At(drop, 576), 850);
  EXPECT_LE(U16At(drop, 574), 55);  // 5 minutes of the fee
  EXPECT_GE(U16At(drop, 574), 50);
  const std::string log = fx.BbsFile("VLTRN.LOG");
  EXPECT_TRUE(LogHas(log, "Purchasing 6 days of theft insurance"));
  EXPECT_EQ(FileBytes(fx.DataFile("PASSBOOK.DAT")).size(), 60u);  // no entry for the fee
}

TEST(DoorPurchasing, InsuranceRefusals) {
  harness::DoorFixture fx(kFamily);
  FastConfig(fx);
  fx.drop.minutesLeft = 19;  // with 0 banked: 14 of the 15 minutes of the fee
  fx.WriteFiles();
  AccountBytes mine;
  mine.kbBanked = 5000;
  WriteAccount(fx, mine);
  auto door = fx.StartDoor();
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("71  ");
  ASSERT_TRUE(WorkPage(*door, "Theft Insurance",
                       "Sorry, you do not have enough net time or KB to purchase insurance. Press any key..."));
  door->CallerType(" ");
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);
  EXPECT_EQ(I32At(FileBytes(fx.DataFile("BANKINFO.DAT")), 270), 5000);

  // A caller who opted out of user robbing cannot be robbed and needs no insurance.
  mine.robbingEnabled = 0;
  WriteAccount(fx, mine);
  fx.WriteFiles();
  auto second = fx.StartDoor();
  ASSERT_TRUE(AtMenu(*second));
  second->CallerType("71");
  ASSERT_TRUE(WorkPage(*second, "Theft Insurance",
                       "Since you disabled user robbing the first time you entered Vaulteron, insurance is not "
                       "neccessary as you cannot be robbed. Press any key..."));
  second->CallerType(" ");
  ASSERT_TRUE(AtMenu(*second));
  second->CallerType("qy");
  EXPECT_EQ(second->WaitForExit().code, 0);
  EXPECT_EQ(I32At(FileBytes(fx.DataFile("BANKINFO.DAT")), kInsuranceDaysAt), 0);
}

}  // namespace
