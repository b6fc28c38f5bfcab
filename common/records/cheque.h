/*
 * Ties the members of a cheque to fixed byte places: Describe hands a visitor the name, offset and
 * member of each field in turn. The fields lie without gaps, so widening one moves those behind
 * it, and kSealOffset and kSize with them.
 */
#pragma once
// One undelivered cheque of CHEQUES.DAT (167 bytes).
#include <cstdint>
#include <string>

#include "common/record_layout.h"

struct Cheque {
  static constexpr std::size_t kSize = 167;
  static constexpr std::size_t kSealOffset = 160;  // the seal covers bytes 0..159

  std::string sender;
  std::string recipient;
  std::string senderLocation;
  std::int32_t amount = 0;
  std::uint8_t currency = 0;  // 0 = KB, 1 = minutes
  std::string memo;
  std::string date;
  std::string sealCode;

  template <class V>
  static void Describe(V& v) {
    using namespace layout;
    v.template Scalar<LStr<30>>("sender", 0, &Cheque::sender);
    v.template Scalar<LStr<30>>("recipient", 31, &Cheque::recipient);
    v.template Scalar<LStr<30>>("senderLocation", 62, &Cheque::senderLocation);
    v.template Scalar<I32>("amount", 93, &Cheque::amount);
    v.template Scalar<U8>("currency", 97, &Cheque::currency, Range(0, 1));
    v.template Scalar<LStr<40>>("memo", 98, &Cheque::memo);
    v.template Scalar<LStr<20>>("date", 139, &Cheque::date);
    // The field takes seven bytes for up to six characters, 160 + 7 = 167; a seal fills five of
    // the six.
    v.template Scalar<LStr<6>>("sealCode", 160, &Cheque::sealCode);
  }
};
