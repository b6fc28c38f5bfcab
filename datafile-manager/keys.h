#pragma once
// A key of the local keyboard as the PC gives it: a character code, or code 0
// followed by the scan code of an extended key (arrows, Home, End, PgUp, PgDn,
// Ins, Del, the F-keys).
#include <cstdint>

#include "platform/local_console.h"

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

// The scan codes of the local console (platform/local_console.h).
inline constexpr std::uint8_t kScanHome = platform::scan::kHome;
inline constexpr std::uint8_t kScanUp = platform::scan::kUp;
inline constexpr std::uint8_t kScanPgUp = platform::scan::kPgUp;
inline constexpr std::uint8_t kScanLeft = platform::scan::kLeft;
inline constexpr std::uint8_t kScanRight = platform::scan::kRight;
inline constexpr std::uint8_t kScanEnd = platform::scan::kEnd;
inline constexpr std::uint8_t kScanDown = platform::scan::kDown;
inline constexpr std::uint8_t kScanPgDn = platform::scan::kPgDn;
inline constexpr std::uint8_t kScanIns = platform::scan::kIns;
inline constexpr std::uint8_t kScanDel = platform::scan::kDel;
inline constexpr std::uint8_t kScanF2 = platform::scan::kF2;

inline constexpr Key CharKey(std::uint8_t c) { return Key{c, 0}; }
inline constexpr Key ScanKey(std::uint8_t s) { return Key{0, s}; }

// The keys that leave a form and save it: Esc, and F2, which arrives at once
// (a terminal's Esc is told from the start of a longer key sequence only by
// a short wait for more).
inline bool IsLeaveKey(const Key& key) { return key.Is(kEsc) || key.IsScan(kScanF2); }

// A letter key in either case.
inline bool IsLetter(const Key& key, char upper) {
  return key.code == static_cast<std::uint8_t>(upper) ||
         key.code == static_cast<std::uint8_t>(upper - 'A' + 'a');
}

}  // namespace dfm
