/*
 * Describes an investment as a packed record with the seal as its last field, so that the bytes it
 * covers form one unbroken run from the start.
 */
#pragma once
// One investment of INVEST.DAT (133 bytes).
#include <cstdint>
#include <string>

#include "common/record_layout.h"

struct Investment {
  static constexpr std::size_t kSize = 133;
  static constexpr std::size_t kSealOffset = 126;  // the seal covers bytes 0..125

  std::string ownerName;
  std::int32_t kbAmount = 0;
  std::int32_t minutesAmount = 0;
  std::int32_t kbTermDays = 0;
  std::int32_t minutesTermDays = 0;
  std::int32_t daysLeft = 0;
  double dailyRate = 0;
  std::string sealCode;

  template <class V>
  static void Describe(V& v) {
    using namespace layout;
    // LStr<99> takes 100 bytes, which puts the first number at 100.
    v.template Scalar<LStr<99>>("ownerName", 0, &Investment::ownerName);
    v.template Scalar<I32>("kbAmount", 100, &Investment::kbAmount);
    v.template Scalar<I32>("minutesAmount", 104, &Investment::minutesAmount);
    v.template Scalar<I32>("kbTermDays", 108, &Investment::kbTermDays);
    v.template Scalar<I32>("minutesTermDays", 112, &Investment::minutesTermDays);
    v.template Scalar<I32>("daysLeft", 116, &Investment::daysLeft);
    // A Real fills six bytes of the record, 120 to 125, although the member is a double; the seal
    // follows directly at 126.
    v.template Scalar<Real>("dailyRate", 120, &Investment::dailyRate);
    v.template Scalar<LStr<6>>("sealCode", 126, &Investment::sealCode);
  }
};
