#include "common/crc32.h"

#include <array>

namespace {

using Table = std::array<std::array<std::uint32_t, 256>, 8>;

// kTables[0] is the classic byte table; kTables[k][n] is the CRC of byte n
// followed by k zero bytes, so eight bytes are folded in at once (slicing by
// eight).  Every record seal of a night goes through here, so it matters.
constexpr Table MakeTables() {
  Table t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (std::size_t k = 1; k < 8; ++k)
    for (std::uint32_t n = 0; n < 256; ++n) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFFu];
  return t;
}

constexpr Table kTables = MakeTables();

}  // namespace

std::uint32_t Crc32OfBuffer(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  for (; i + 8 <= n; i += 8) {
    const std::uint32_t low = crc ^ (static_cast<std::uint32_t>(bytes[i]) | (static_cast<std::uint32_t>(bytes[i + 1]) << 8) |
                                     (static_cast<std::uint32_t>(bytes[i + 2]) << 16) |
                                     (static_cast<std::uint32_t>(bytes[i + 3]) << 24));
    crc = kTables[7][low & 0xFFu] ^ kTables[6][(low >> 8) & 0xFFu] ^ kTables[5][(low >> 16) & 0xFFu] ^
          kTables[4][low >> 24] ^ kTables[3][bytes[i + 4]] ^ kTables[2][bytes[i + 5]] ^ kTables[1][bytes[i + 6]] ^
          kTables[0][bytes[i + 7]];
  }
  for (; i < n; ++i) crc = kTables[0][(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
  return crc;  // no final inversion: the seals were made this way
}

std::uint32_t Crc32OfText(std::string_view text) {
  return Crc32OfBuffer(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}
