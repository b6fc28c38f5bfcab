// The values the door places in the configuration before reading VLTRN.CFG,
// and the record VXSETUP writes for a new bank.
#include <string_view>

#include "door/bank/config.h"

// Overwrites the whole of config, so whatever the caller set beforehand is lost; adjustments
// belong after this call.
void SetConfigDefaults(BankConfig& config) {
  config = BankConfig{};

  // The identification text, then Ctrl-Z so that TYPE stops there.
  constexpr std::string_view kHeader = "Vaulteron v2.00a Configuration File\x1A";
  // 35 characters of text plus the Ctrl-Z; the view leaves out the literal's closing NUL, so the
  // loop copies exactly 36 bytes.
  static_assert(kHeader.size() == 36);
  for (std::size_t i = 0; i < kHeader.size(); ++i) config.header[i] = static_cast<std::uint8_t>(kHeader[i]);

  config.bbsType = 1;
  // Style 2 makes WriteLog start a line like "> 05-", the month name, then " 14:03:09 VX01 " for
  // node 1; style 0 would keep no log.
  config.logStyle = 2;
  config.logPath = "D:\\RA\\RA.LOG";
  config.ansiCorrection = 1;
  // Used when the baud rate is 0; class 4 is also what SpeedClassFor gives 14400.
  config.localSpeedClass = 4;
  config.pauseSeconds = 1.5;
  // Nothing is clamped here, but LoadConfig clamps reals, so a default outside its field's bounds
  // would load as the nearest bound.
  config.investmentRate = 0.10;
  config.insurancePremiumTime = 0.005;
  config.insurancePremiumKb = 0.005;
  config.timeInterestRate = 0.02;
  config.kbInterestRate = 0.02;
  config.timeLoanRate = 0.02;
  config.kbLoanRate = 0.02;

  // Each fill gives all elements one value, so the speed class makes no difference until a
  // configuration sets them apart.
  config.insuranceCoverKb.fill(1000);
  config.insuranceCoverTime.fill(60);
  config.insuranceFeeTime.fill(15);
  config.insuranceFeeKb.fill(250);
  config.kbPurchaseCost.fill(10);
  config.timePurchaseCost.fill(100);
  config.dailyTimePurchaseLimit.fill(60);
  config.dailyKbPurchaseLimit.fill(1000);
  config.maxChequeTime.fill(60);
  config.maxChequeKb.fill(1000);
  config.maxKbInvestment.fill(2000);
  config.maxKbInvestmentDays.fill(14);
  config.maxKbInvestments.fill(10);
  config.maxTimeInvestment.fill(120);
  config.maxTimeInvestmentDays.fill(14);
  config.maxTimeInvestments.fill(10);
  config.timeLoanLimit.fill(60);
  config.kbLoanLimit.fill(1000);
  config.dailyKbWithdrawLimit.fill(2000);
  config.dailyKbDepositLimit.fill(2000);
  config.dailyTimeWithdrawLimit.fill(120);
  config.dailyTimeDepositLimit.fill(120);

  config.bankRobWinTime = 0.15;
  config.bankRobWinKb = 0.15;
  config.userRobWinTime = 0.25;
  config.userRobWinKb = 0.25;

  // Set 0 applies to every caller whose level no other set names; sets 1..10 stay empty.
  RobPenalty& standard = config.robPenalties[0];
  standard.lockoutDays = 3;
  standard.bankedTimeFineDays = 3;
  standard.bankedKbFineDays = 3;
  standard.bbsTimeFineDays = 3;
  standard.bbsKbFineDays = 3;
  standard.bankedTimeFineRate = 0.5;
  standard.bankedKbFineRate = 0.5;
  standard.bbsTimeFine = 30;
  standard.bbsKbFine = 500;
  standard.timeLeftFineRate = 0.75;
  standard.kbLeftFineRate = 1.0;

  config.bankRobPenaltyItems = 31;
  config.userRobPenaltyItems = 31;
  config.bbsLocation = "City, Province";
  config.bbsName = "Unnamed BBS";
  config.sysopName = "System Operator";
  // LoadConfig drops the trailing backslash and refuses to start if the directory cannot be
  // entered.
  config.modulesPath = "MODULES\\";
  config.nightlyKbLoanRate = 0.05;
  config.nightlyTimeLoanRate = 0.05;
  // Colours reach gSession only when LoadConfig copies them from gConfig; setting them here alone
  // does not change the session.
  config.bracketColour = 1;
  config.normalColour = 15;
  config.promptColour = 9;
  config.highlightColour = 11;
  config.statusForeground = 0;
  config.statusBackground = 0;
  config.collectLoansNightly = 1;
  config.entryTimeLoanRate = 0.15;
  config.entryKbLoanRate = 0.15;
}
