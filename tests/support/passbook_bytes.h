#pragma once
// The six amounts of a 60-byte PASSBOOK.DAT entry, read at their literal
// offsets, so that one comparison shows a whole entry's figures.
#include <array>
#include <cstddef>
#include <cstdint>

#include "support/bytes.h"

namespace testsupport {

// KB withdrawn, KB deposited, minutes withdrawn, minutes deposited, KB
// balance, minutes balance (bytes 36, 40, 44, 48, 52 and 56 of the entry).
using PassbookAmounts = std::array<std::int32_t, 6>;

inline PassbookAmounts PassbookAmountsAt(const Bytes& b, std::size_t entryAt) {
  PassbookAmounts amounts{};
  for (std::size_t i = 0; i < amounts.size(); ++i) amounts[i] = I32At(b, entryAt + 36 + 4 * i);
  return amounts;
}

}  // namespace testsupport
