#pragma once
// One header of the message base, VXMSGHDR.DAT (129 bytes).
#include <array>
#include <cstdint>
#include <string>

#include "common/record_layout.h"

struct MessageHeader {
  static constexpr std::size_t kSize = 129;
  static constexpr std::size_t kDeletedOffset = 120;  // delivery rewrites this byte alone
  static constexpr std::size_t kTextOffsetOffset = 121;
  static constexpr std::size_t kTextLengthOffset = 125;

  std::string toName;
  std::string fromName;
  std::array<std::uint16_t, 6> written{};  // year, month, day, hour, minute, second
  std::string subject;
  std::uint8_t deleted = 0;
  std::int32_t textOffset = 0;
  std::int32_t textLength = 0;

  template <class V>
  static void Describe(V& v) {
    using namespace layout;
    v.template Scalar<LStr<35>>("toName", 0, &MessageHeader::toName);
    v.template Scalar<LStr<35>>("fromName", 36, &MessageHeader::fromName);
    v.template Array<U16>("written", 72, &MessageHeader::written);
    v.template Scalar<LStr<35>>("subject", 84, &MessageHeader::subject);
    v.template Scalar<U8>("deleted", kDeletedOffset, &MessageHeader::deleted, Flag());
    v.template Scalar<I32>("textOffset", kTextOffsetOffset, &MessageHeader::textOffset);
    v.template Scalar<I32>("textLength", kTextLengthOffset, &MessageHeader::textLength);
  }
};
