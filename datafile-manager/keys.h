#pragma once
// A key of the local keyboard as the PC gives it: a character code, or code 0
// followed by the scan code of an extended key (arrows, Home, End, PgUp, PgDn,
// Ins, Del, the F-keys).
#include <cstdint>

namespace dfm {

struct Key {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;  // only for code 0

  bool IsExtended() const { return code == 0; }
  bool Is(std::uint8_t c) const { return code == c; }
  bool IsScan(std::uint8_t s) const { return code == 0 && scan == s; }
  bool operator==(const Key&) const = default;
};

inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kCtrlY = 25;

inline constexpr std::uint8_t kScanHome = 71;
inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanPgUp = 73;
inline constexpr std::uint8_t kScanLeft = 75;
inline constexpr std::uint8_t kScanRight = 77;
inline constexpr std::uint8_t kScanEnd = 79;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanPgDn = 81;
inline constexpr std::uint8_t kScanIns = 82;
inline constexpr std::uint8_t kScanDel = 83;

inline constexpr Key CharKey(std::uint8_t c) { return Key{c, 0}; }
inline constexpr Key ScanKey(std::uint8_t s) { return Key{0, s}; }

// A letter key in either case.
inline bool IsLetter(const Key& key, char upper) {
  return key.code == static_cast<std::uint8_t>(upper) ||
         key.code == static_cast<std::uint8_t>(upper - 'A' + 'a');
}

}  // namespace dfm
