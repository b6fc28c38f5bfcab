#pragma once
// VLTRN.CFG: the one 5691-byte configuration record.  Per-speed-class settings
// hold six values; the value of class k is element k - 1.
#include <array>
#include <cstdint>
#include <string>

#include "common/record_layout.h"
#include "common/records/rob_penalty.h"

using PerClass = std::array<std::int32_t, 6>;

struct BankConfig {
  static constexpr std::size_t kSize = 5691;

  // Kept as raw bytes, so what was read is written back unchanged; a default-constructed record
  // has 36 zero bytes here.
  std::array<std::uint8_t, 36> header{};
  // Starts at 0, below the 1..3 that Describe permits, as localSpeedClass starts below its 1..6. A
  // default-constructed record needs both set before it is within its own ranges.
  std::uint8_t bbsType = 0;
  std::uint8_t logStyle = 0;
  std::string logPath;
  std::uint8_t ansiCorrection = 0;
  std::uint8_t localSpeedClass = 0;
  // The reals are doubles in memory but 6-byte reals in the record, so a value may come back
  // slightly rounded after encoding and decoding.
  double pauseSeconds = 0;
  double investmentRate = 0;
  double insurancePremiumTime = 0;
  double insurancePremiumKb = 0;
  double timeInterestRate = 0;
  double kbInterestRate = 0;
  double timeLoanRate = 0;
  double kbLoanRate = 0;
  // Code indexes these arrays from 0, so speed class k must be reduced by one first; class 0 or 7
  // would fall outside the array.
  PerClass insuranceCoverKb{};
  PerClass insuranceCoverTime{};
  PerClass insuranceFeeTime{};
  PerClass insuranceFeeKb{};
  PerClass kbPurchaseCost{};
  PerClass timePurchaseCost{};
  PerClass dailyTimePurchaseLimit{};
  PerClass dailyKbPurchaseLimit{};
  PerClass maxChequeTime{};
  PerClass maxChequeKb{};
  PerClass maxKbInvestment{};
  PerClass maxKbInvestmentDays{};
  PerClass maxKbInvestments{};
  PerClass maxTimeInvestment{};
  PerClass maxTimeInvestmentDays{};
  PerClass maxTimeInvestments{};
  PerClass timeLoanLimit{};
  PerClass kbLoanLimit{};
  PerClass dailyKbWithdrawLimit{};
  PerClass dailyKbDepositLimit{};
  PerClass dailyTimeWithdrawLimit{};
  PerClass dailyTimeDepositLimit{};
  double bankRobWinTime = 0;
  double bankRobWinKb = 0;
  double userRobWinTime = 0;
  double userRobWinKb = 0;
  // Unlike the per-class arrays, these sets are numbered from 0 both in code and in field names,
  // giving 0..10.
  std::array<RobPenalty, 11> robPenalties{};
  std::uint16_t bankRobPenaltyItems = 0;
  std::uint16_t userRobPenaltyItems = 0;
  std::string bbsLocation;
  std::string bbsName;
  std::string sysopName;
  std::string modulesPath;
  double nightlyKbLoanRate = 0;
  double nightlyTimeLoanRate = 0;
  std::uint8_t bracketColour = 0;
  std::uint8_t normalColour = 0;
  std::uint8_t promptColour = 0;
  std::uint8_t highlightColour = 0;
  std::uint8_t statusForeground = 0;
  std::uint8_t statusBackground = 0;
  std::uint8_t collectLoansNightly = 0;
  double entryTimeLoanRate = 0;
  double entryKbLoanRate = 0;
  std::array<std::uint8_t, 4065> reserved{};

  template <class V>
  static void Describe(V& v) {
    using namespace layout;
    using C = BankConfig;
    constexpr Meta colour = Range(0, 15);
    // Limits, prices, fees, covers and days: nothing below zero means anything.
    constexpr Meta count = Range(0, std::numeric_limits<std::int64_t>::max());
    // Rates and shares are never negative; a share won by a robbery is at most
    // the whole amount; the standard pause is at most a minute.
    constexpr Meta rate = RealRange(0);
    constexpr Meta share = RealRange(0, 1);
    v.template Scalar<Raw<36>>("header", 0, &C::header);
    v.template Scalar<U8>("bbsType", 36, &C::bbsType, Range(1, 5));
    v.template Scalar<U8>("logStyle", 37, &C::logStyle, Range(0, 4));
    v.template Scalar<LStr<99>>("logPath", 38, &C::logPath);
    v.template Scalar<U8>("ansiCorrection", 138, &C::ansiCorrection, Flag());
    v.template Scalar<U8>("localSpeedClass", 139, &C::localSpeedClass, Range(1, 6));
    v.template Scalar<Real>("pauseSeconds", 140, &C::pauseSeconds, RealRange(0, 60));
    v.template Scalar<Real>("investmentRate", 146, &C::investmentRate, rate);
    v.template Scalar<Real>("insurancePremiumTime", 152, &C::insurancePremiumTime, rate);
    v.template Scalar<Real>("insurancePremiumKb", 158, &C::insurancePremiumKb, rate);
    v.template Scalar<Real>("timeInterestRate", 164, &C::timeInterestRate, rate);
    v.template Scalar<Real>("kbInterestRate", 170, &C::kbInterestRate, rate);
    v.template Scalar<Real>("timeLoanRate", 176, &C::timeLoanRate, rate);
    v.template Scalar<Real>("kbLoanRate", 182, &C::kbLoanRate, rate);
    v.template Array<I32>("insuranceCoverKb", 188, &C::insuranceCoverKb, count);
    v.template Array<I32>("insuranceCoverTime", 212, &C::insuranceCoverTime, count);
    v.template Array<I32>("insuranceFeeTime", 236, &C::insuranceFeeTime, count);
    v.template Array<I32>("insuranceFeeKb", 260, &C::insuranceFeeKb, count);
    v.template Array<I32>("kbPurchaseCost", 284, &C::kbPurchaseCost, count);
    v.template Array<I32>("timePurchaseCost", 308, &C::timePurchaseCost, count);
    v.template Array<I32>("dailyTimePurchaseLimit", 332, &C::dailyTimePurchaseLimit, count);
    v.template Array<I32>("dailyKbPurchaseLimit", 356, &C::dailyKbPurchaseLimit, count);
    v.template Array<I32>("maxChequeTime", 380, &C::maxChequeTime, count);
    v.template Array<I32>("maxChequeKb", 404, &C::maxChequeKb, count);
    v.template Array<I32>("maxKbInvestment", 428, &C::maxKbInvestment, count);
    v.template Array<I32>("maxKbInvestmentDays", 452, &C::maxKbInvestmentDays, count);
    v.template Array<I32>("maxKbInvestments", 476, &C::maxKbInvestments, count);
    v.template Array<I32>("maxTimeInvestment", 500, &C::maxTimeInvestment, count);
    v.template Array<I32>("maxTimeInvestmentDays", 524, &C::maxTimeInvestmentDays, count);
    v.template Array<I32>("maxTimeInvestments", 548, &C::maxTimeInvestments, count);
    v.template Array<I32>("timeLoanLimit", 572, &C::timeLoanLimit, count);
    v.template Array<I32>("kbLoanLimit", 596, &C::kbLoanLimit, count);
    v.template Array<I32>("dailyKbWithdrawLimit", 620, &C::dailyKbWithdrawLimit, count);
    v.template Array<I32>("dailyKbDepositLimit", 644, &C::dailyKbDepositLimit, count);
    v.template Array<I32>("dailyTimeWithdrawLimit", 668, &C::dailyTimeWithdrawLimit, count);
    v.template Array<I32>("dailyTimeDepositLimit", 692, &C::dailyTimeDepositLimit, count);
    v.template Scalar<Real>("bankRobWinTime", 716, &C::bankRobWinTime, share);
    v.template Scalar<Real>("bankRobWinKb", 722, &C::bankRobWinKb, share);
    v.template Scalar<Real>("userRobWinTime", 728, &C::userRobWinTime, share);
    v.template Scalar<Real>("userRobWinKb", 734, &C::userRobWinKb, share);
    v.RecordArray("robPenalties", 740, &C::robPenalties);
    v.template Scalar<U16>("bankRobPenaltyItems", 1191, &C::bankRobPenaltyItems, BitMask(31));
    v.template Scalar<U16>("userRobPenaltyItems", 1193, &C::userRobPenaltyItems, BitMask(31));
    v.template Scalar<LStr<99>>("bbsLocation", 1195, &C::bbsLocation);
    v.template Scalar<LStr<99>>("bbsName", 1295, &C::bbsName);
    v.template Scalar<LStr<99>>("sysopName", 1395, &C::sysopName);
    v.template Scalar<LStr<99>>("modulesPath", 1495, &C::modulesPath);
    v.template Scalar<Real>("nightlyKbLoanRate", 1595, &C::nightlyKbLoanRate, rate);
    v.template Scalar<Real>("nightlyTimeLoanRate", 1601, &C::nightlyTimeLoanRate, rate);
    v.template Scalar<U8>("bracketColour", 1607, &C::bracketColour, colour);
    v.template Scalar<U8>("normalColour", 1608, &C::normalColour, colour);
    v.template Scalar<U8>("promptColour", 1609, &C::promptColour, colour);
    v.template Scalar<U8>("highlightColour", 1610, &C::highlightColour, colour);
    v.template Scalar<U8>("statusForeground", 1611, &C::statusForeground, colour);
    v.template Scalar<U8>("statusBackground", 1612, &C::statusBackground, colour);
    v.template Scalar<U8>("collectLoansNightly", 1613, &C::collectLoansNightly, Flag());
    v.template Scalar<Real>("entryTimeLoanRate", 1614, &C::entryTimeLoanRate, rate);
    v.template Scalar<Real>("entryKbLoanRate", 1620, &C::entryKbLoanRate, rate);
    v.template Scalar<Raw<4065>>("reserved", 1626, &C::reserved);
  }
};
