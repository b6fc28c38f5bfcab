#pragma once
// A robbery penalty: inside every account and, eleven times, in the configuration.
#include <array>
#include <cstdint>

#include "common/record_layout.h"

struct RobPenalty {
  static constexpr std::size_t kSize = 41;

  std::int32_t securityLevel = 0;
  std::uint8_t lockoutDays = 0;
  std::uint8_t bankedTimeFineDays = 0;
  std::uint8_t bankedKbFineDays = 0;
  std::uint8_t bbsTimeFineDays = 0;
  std::uint8_t bbsKbFineDays = 0;
  double bankedTimeFineRate = 0;
  double bankedKbFineRate = 0;
  std::int32_t bbsTimeFine = 0;
  std::int32_t bbsKbFine = 0;
  double timeLeftFineRate = 0;
  double kbLeftFineRate = 0;

  // In force while any day counter is above zero.
  bool InForce() const {
    // Only the day counters decide. With bbsKbFine at 500 and all five counters at 0 the result is
    // false, whatever the rates say.
    return lockoutDays > 0 || bankedTimeFineDays > 0 || bankedKbFineDays > 0 || bbsTimeFineDays > 0 ||
           bbsKbFineDays > 0;
  }

  template <class V>
  static void Describe(V& v) {
    using namespace layout;
    constexpr Meta share = RealRange(0, 1);  // of the amount the fine is taken from
    // A BBS's security levels and its fines are never negative.
    constexpr Meta count = Range(0, std::numeric_limits<std::int64_t>::max());
    v.template Scalar<I32>("securityLevel", 0, &RobPenalty::securityLevel, count);
    v.template Scalar<U8>("lockoutDays", 4, &RobPenalty::lockoutDays);
    v.template Scalar<U8>("bankedTimeFineDays", 5, &RobPenalty::bankedTimeFineDays);
    v.template Scalar<U8>("bankedKbFineDays", 6, &RobPenalty::bankedKbFineDays);
    v.template Scalar<U8>("bbsTimeFineDays", 7, &RobPenalty::bbsTimeFineDays);
    v.template Scalar<U8>("bbsKbFineDays", 8, &RobPenalty::bbsKbFineDays);
    v.template Scalar<Real>("bankedTimeFineRate", 9, &RobPenalty::bankedTimeFineRate, share);
    v.template Scalar<Real>("bankedKbFineRate", 15, &RobPenalty::bankedKbFineRate, share);
    v.template Scalar<I32>("bbsTimeFine", 21, &RobPenalty::bbsTimeFine, count);
    v.template Scalar<I32>("bbsKbFine", 25, &RobPenalty::bbsKbFine, count);
    v.template Scalar<Real>("timeLeftFineRate", 29, &RobPenalty::timeLeftFineRate, share);
    v.template Scalar<Real>("kbLeftFineRate", 35, &RobPenalty::kbLeftFineRate, share);
  }
};
