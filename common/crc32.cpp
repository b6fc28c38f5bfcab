#include "common/crc32.h"

#include "common/crc32_clmul.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Table = std::array<std::array<std::uint32_t, 256>, 16>;

// kTables[0] is the classic byte table; kTables[k][n] is the CRC of byte n
// followed by k zero bytes, so sixteen bytes are folded in at once (slicing
// by sixteen).  Every record seal of a night goes through here, so it matters.
constexpr Table MakeTables() {
  Table t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (std::size_t k = 1; k < 16; ++k)
    for (std::uint32_t n = 0; n < 256; ++n) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFFu];
  return t;
}

constexpr Table kTables = MakeTables();

// Four bytes as the register takes them, the first one lowest.
std::uint32_t LittleEndian(std::uint32_t loaded) {
  if constexpr (std::endian::native == std::endian::little) return loaded;
  return ((loaded & 0xFFu) << 24) | ((loaded & 0xFF00u) << 8) | ((loaded >> 8) & 0xFF00u) | (loaded >> 24);
}

std::uint32_t Update(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  const std::uint8_t* b = bytes.data();
  if (n >= 64 && Crc32ClmulAvailable()) {
    i = n & ~std::size_t{15};
    crc = Crc32ClmulUpdate(crc, b, i);
  }
  for (; i + 16 <= n; i += 16) {
    std::uint32_t w0 = 0;
    std::memcpy(&w0, b + i, 4);
    const std::uint32_t low = crc ^ LittleEndian(w0);
    crc = kTables[15][low & 0xFFu] ^ kTables[14][(low >> 8) & 0xFFu] ^ kTables[13][(low >> 16) & 0xFFu] ^
          kTables[12][low >> 24] ^ kTables[11][b[i + 4]] ^ kTables[10][b[i + 5]] ^ kTables[9][b[i + 6]] ^
          kTables[8][b[i + 7]] ^ kTables[7][b[i + 8]] ^ kTables[6][b[i + 9]] ^ kTables[5][b[i + 10]] ^
          kTables[4][b[i + 11]] ^ kTables[3][b[i + 12]] ^ kTables[2][b[i + 13]] ^ kTables[1][b[i + 14]] ^
          kTables[0][b[i + 15]];
  }
  for (; i + 8 <= n; i += 8) {
    const std::uint32_t low = crc ^ (static_cast<std::uint32_t>(bytes[i]) | (static_cast<std::uint32_t>(bytes[i + 1]) << 8) |
                                     (static_cast<std::uint32_t>(bytes[i + 2]) << 16) |
                                     (static_cast<std::uint32_t>(bytes[i + 3]) << 24));
    crc = kTables[7][low & 0xFFu] ^ kTables[6][(low >> 8) & 0xFFu] ^ kTables[5][(low >> 16) & 0xFFu] ^
          kTables[4][low >> 24] ^ kTables[3][bytes[i + 4]] ^ kTables[2][bytes[i + 5]] ^ kTables[1][bytes[i + 6]] ^
          kTables[0][bytes[i + 7]];
  }
  for (; i < n; ++i) crc = kTables[0][(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
  return crc;
}

// What running `zeros` zero bytes through the register does to it: a linear
// map, kept as four byte tables.
struct ZeroRun {
  std::size_t zeros = 0;
  std::array<std::array<std::uint32_t, 256>, 4> table{};
};

const ZeroRun& ZeroRunOf(std::size_t zeros) {
  // A record type changes in the same few places every time: few lengths.
  thread_local std::vector<std::unique_ptr<ZeroRun>> known;
  for (const auto& z : known)
    if (z->zeros == zeros) return *z;
  auto z = std::make_unique<ZeroRun>();
  z->zeros = zeros;
  std::array<std::uint32_t, 32> column{};
  for (std::size_t bit = 0; bit < 32; ++bit) {
    std::uint32_t c = std::uint32_t{1} << bit;
    for (std::size_t k = 0; k < zeros; ++k) c = kTables[0][c & 0xFFu] ^ (c >> 8);
    column[bit] = c;
  }
  for (std::size_t b = 0; b < 4; ++b)
    for (std::uint32_t v = 0; v < 256; ++v) {
      std::uint32_t out = 0;
      for (std::size_t j = 0; j < 8; ++j)
        if ((v >> j) & 1u) out ^= column[8 * b + j];
      z->table[b][v] = out;
    }
  known.push_back(std::move(z));
  return *known.back();
}

std::uint32_t RunZeros(std::uint32_t crc, std::size_t zeros) {
  if (zeros == 0) return crc;
  const ZeroRun& z = ZeroRunOf(zeros);
  return z.table[0][crc & 0xFFu] ^ z.table[1][(crc >> 8) & 0xFFu] ^ z.table[2][(crc >> 16) & 0xFFu] ^
         z.table[3][crc >> 24];
}

}  // namespace

std::uint32_t Crc32OfBuffer(std::span<const std::uint8_t> bytes) {
  return Update(0xFFFFFFFFu, bytes);  // no final inversion: the seals were made this way
}

std::uint32_t Crc32OfChanged(std::uint32_t crcOfBefore, std::span<const std::uint8_t> before,
                             std::span<const std::uint8_t> after) {
  if (before.size() != after.size()) return Crc32OfBuffer(after);
  const std::size_t n = after.size();
  // Eight bytes at a time: the scan must stay cheap next to the CRC it saves.
  const auto word = [](std::span<const std::uint8_t> b, std::size_t at) {
    std::uint64_t w = 0;
    std::memcpy(&w, b.data() + at, sizeof w);
    return w;
  };
  std::size_t first = 0;
  while (first + 8 <= n && word(before, first) == word(after, first)) first += 8;
  while (first < n && before[first] == after[first]) ++first;
  if (first == n) return crcOfBefore;
  std::size_t end = n;
  // The equal tail is usually long (a record's reserved area): 64 bytes a step.
  while (end >= first + 64 && std::memcmp(before.data() + end - 64, after.data() + end - 64, 64) == 0) end -= 64;
  while (end >= first + 8 && word(before, end - 8) == word(after, end - 8)) end -= 8;
  while (before[end - 1] == after[end - 1]) --end;
  // CRC(a) ^ CRC(b) is the register, started at zero, run over a ^ b.  The
  // equal bytes in front leave a zero register as it is; the equal tail is a
  // run of zeros, rounded to a multiple of 64 so that few runs are needed.
  const std::size_t tail = (n - end) & ~std::size_t{63};
  end = n - tail;
  std::uint32_t crc = 0;
  std::array<std::uint8_t, 256> diff;  // filled before it is read
  for (std::size_t at = first; at < end; at += diff.size()) {
    const std::size_t m = std::min(diff.size(), end - at);
    std::size_t i = 0;
    for (; i + 8 <= m; i += 8) {
      const std::uint64_t w = word(before, at + i) ^ word(after, at + i);
      std::memcpy(diff.data() + i, &w, sizeof w);
    }
    for (; i < m; ++i) diff[i] = static_cast<std::uint8_t>(before[at + i] ^ after[at + i]);
    crc = Update(crc, std::span<const std::uint8_t>(diff.data(), m));
  }
  return crcOfBefore ^ RunZeros(crc, tail);
}

std::uint32_t Crc32OfText(std::string_view text) {
  return Crc32OfBuffer(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}
