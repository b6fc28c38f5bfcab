#pragma once
// VLTRN.DAT: one 272-byte record, rewritten at every normal start of the door.
#include <array>
#include <cstdint>

#include "common/record_layout.h"

struct BankState {
  static constexpr std::size_t kSize = 272;

  std::array<std::uint8_t, 256> header{};
  std::array<std::uint8_t, 8> reserved{};  // carried over from the previous file
  DosDateTime lastStartedAt;
  std::int32_t lastUserRecord = 0;

  template <class V>
  static void Describe(V& v) {
    using namespace layout;
    v.template Scalar<Raw<256>>("header", 0, &BankState::header);
    v.template Scalar<Raw<8>>("reserved", 256, &BankState::reserved);
    v.template Scalar<DateTime>("lastStartedAt", 264, &BankState::lastStartedAt);
    v.template Scalar<I32>("lastUserRecord", 268, &BankState::lastUserRecord);
  }
};
