#pragma once
// The guard against a night that would empty the bank: a user file of the
// wrong family, a zero-filled or truncated one, or the wrong -P path makes
// every name look gone.  Such a night removes nobody unless the SysOp says so.
#include <cstdint>
#include <string>

// The switch by which the SysOp confirms a large removal.
inline constexpr const char* kConfirmRemovalSwitch = "REMOVEMISSING";

// True when removing `missing` of `total` accounts needs the SysOp's word:
// more than half of them, and more than a few.
bool RemovalNeedsConfirmation(std::uint64_t missing, std::uint64_t total);

// The switch is on the command line.
bool RemovalConfirmed();

// Ends the run with exit code 1 before anything is written, saying which user
// file was read, how many names it lacks and how to confirm.
[[noreturn]] void RefuseLargeRemoval(std::uint64_t missing, std::uint64_t total, const std::string& userFilePath);
