#pragma once
// VXINFO.DAT: the 24-line text file through which a module gets the caller's
// and the account's figures and gives them back.  Written with CR LF line
// ends; read back with LF or CR LF.  Numbers are decimal; a number is taken
// from the start of its line (leading blanks skipped), the rest of the line
// is ignored, and a value is clamped to its field.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct VxInfo {
  std::string userFullName;      // 1, up to 255 characters
  std::int32_t recordIndex = 0;  // 2, 0-based record in BANKINFO.DAT
  std::int16_t comPort = 0;      // 3, 0 = local
  std::uint16_t baudRate = 0;    // 4
  std::int32_t minutesLeft = 0;  // 5
  std::int32_t kbLeft = 0;       // 6
  std::int16_t securityLevel = 0;  // 7
  std::string location;          // 8, up to 99 characters
  bool robbingEnabled = false;   // 9, TRUE or FALSE; read back: starts with "T"
  std::int32_t insuranceDays = 0;        // 10
  std::int32_t timeDepositedToday = 0;   // 11
  std::int32_t kbDepositedToday = 0;     // 12
  std::int32_t timeWithdrawnToday = 0;   // 13
  std::int32_t kbWithdrawnToday = 0;     // 14
  std::int32_t timeBanked = 0;           // 15
  std::int32_t kbBanked = 0;             // 16
  std::int32_t timeLoan = 0;             // 17
  std::int32_t kbLoan = 0;               // 18
  std::uint8_t colourN = 0, colourB = 0, colourP = 0, colourH = 0;  // 19..22, 0..15
  std::uint8_t statusForeground = 0, statusBackground = 0;          // 23, 24, 0..15
};

inline constexpr std::size_t kVxInfoLines = 24;

std::string FormatVxInfo(const VxInfo& info);

struct VxInfoReadBack {
  std::optional<VxInfo> info;
  int badLine = 0;  // 1-based line that is missing or holds no number
};
VxInfoReadBack ParseVxInfo(const std::vector<std::string>& lines);
