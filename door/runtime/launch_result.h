#pragma once
// The launcher's 16-bit result.  A child that ran: its exit code in the low
// byte and how it ended in the high byte (0 normally, 1 by SIGINT, 2 by
// another signal; after a signal the low byte is the signal's number).  What
// could not run has a code of its own (the table below).
#include <cstdint>
#include <string>

#include "platform/process_launcher.h"

namespace launch_code {
inline constexpr std::uint16_t kNotFound = 0x200;       // + the bad-name number
inline constexpr std::uint16_t kNoInterpreter = 0x207;
inline constexpr std::uint16_t kSystemError = 0x300;    // + the system's error number (at most 99h)
inline constexpr std::uint16_t kRedirection = 0x600;
}  // namespace launch_code

std::uint16_t EncodeChildOutcome(const platform::ChildOutcome& outcome);
// The SysOp shell's text for a result of a start that failed; "" when the
// code has none.
std::string LaunchFailureText(std::uint16_t result);
