#pragma once
// One user's account: a 1313-byte record of BANKINFO.DAT.
#include <array>
#include <cstdint>
#include <string>

#include "common/record_layout.h"
#include "common/records/rob_penalty.h"

struct BankAccount {
  static constexpr std::size_t kSize = 1313;
  // Must stay equal to the offset that Describe gives for sealCode. The covered range takes in the
  // reserved area as well.
  static constexpr std::size_t kSealOffset = 1306;  // the seal covers bytes 0..1305

  std::string userName;
  std::string userLocation;
  std::uint8_t robbingEnabled = 0;
  RobPenalty robPenalty;
  DosDateTime passbookViewedAt;
  std::int32_t insuranceDays = 0;
  std::int32_t timeDepositedToday = 0;
  std::int32_t kbDepositedToday = 0;
  std::int32_t timeWithdrawnToday = 0;
  std::int32_t kbWithdrawnToday = 0;
  std::int32_t timeBanked = 0;
  std::int32_t kbBanked = 0;
  std::int32_t timeLoan = 0;
  std::int32_t kbLoan = 0;
  std::int32_t timePurchasedToday = 0;
  std::int32_t kbPurchasedToday = 0;
  // Carved from the reserved area, zero in every older account.  The host's
  // record number of the holder (DOOR32.SYS line 5): 0 = not bound to one.
  std::int32_t hostUserNumber = 0;
  // What the night charged to the holder's BBS allowance on a host that takes
  // changes only during a call: taken at the next visit.
  std::int32_t bbsTimeOwed = 0;
  std::int32_t bbsKbOwed = 0;
  std::array<std::uint8_t, 1004> reserved{};
  std::string sealCode;

  template <class V>
  static void Describe(V& v) {
    using namespace layout;
    v.template Scalar<LStr<99>>("userName", 0, &BankAccount::userName);
    v.template Scalar<LStr<99>>("userLocation", 100, &BankAccount::userLocation);
    v.template Scalar<U8>("robbingEnabled", 200, &BankAccount::robbingEnabled, Flag());
    v.Record("robPenalty", 201, &BankAccount::robPenalty);
    v.template Scalar<DateTime>("passbookViewedAt", 242, &BankAccount::passbookViewedAt);
    v.template Scalar<I32>("insuranceDays", 246, &BankAccount::insuranceDays);
    v.template Scalar<I32>("timeDepositedToday", 250, &BankAccount::timeDepositedToday);
    v.template Scalar<I32>("kbDepositedToday", 254, &BankAccount::kbDepositedToday);
    v.template Scalar<I32>("timeWithdrawnToday", 258, &BankAccount::timeWithdrawnToday);
    v.template Scalar<I32>("kbWithdrawnToday", 262, &BankAccount::kbWithdrawnToday);
    v.template Scalar<I32>("timeBanked", 266, &BankAccount::timeBanked);
    v.template Scalar<I32>("kbBanked", 270, &BankAccount::kbBanked);
    v.template Scalar<I32>("timeLoan", 274, &BankAccount::timeLoan);
    v.template Scalar<I32>("kbLoan", 278, &BankAccount::kbLoan);
    v.template Scalar<I32>("timePurchasedToday", 282, &BankAccount::timePurchasedToday);
    v.template Scalar<I32>("kbPurchasedToday", 286, &BankAccount::kbPurchasedToday);
    v.template Scalar<I32>("hostUserNumber", 290, &BankAccount::hostUserNumber);
    v.template Scalar<I32>("bbsTimeOwed", 294, &BankAccount::bbsTimeOwed);
    v.template Scalar<I32>("bbsKbOwed", 298, &BankAccount::bbsKbOwed);
    v.template Scalar<Raw<1004>>("reserved", 302, &BankAccount::reserved);
    v.template Scalar<LStr<6>>("sealCode", 1306, &BankAccount::sealCode);
  }
};
