/*
 * Packs the way a child program ended into the launcher's 16-bit result, and finds the SysOp's
 * text for the codes of a failed start.
 */
#include "door/runtime/launch_result.h"

#include <algorithm>
#include <csignal>

std::uint16_t EncodeChildOutcome(const platform::ChildOutcome& outcome) {
  using Kind = platform::ChildOutcome::Kind;
  switch (outcome.kind) {
    case Kind::kExited:
      return static_cast<std::uint16_t>(outcome.exitCode & 0xFF);
    case Kind::kSignalled:
      // SIGINT, signal 2, gives 102h; SIGKILL, signal 9, gives 209h.
      return static_cast<std::uint16_t>((outcome.signal == SIGINT ? 0x100 : 0x200) | (outcome.signal & 0xFF));
    case Kind::kNotStarted:
      break;
  }
  // The clamp keeps the sum within 300h..399h, the range LaunchFailureText recognises: error 2
  // gives 302h, and a negative error gives plain 300h.
  return static_cast<std::uint16_t>(launch_code::kSystemError + std::clamp(outcome.error, 0, 0x99));
}

// Ask only when the child did not run: one ended by signal 6 also has the code 206h, which reads
// here as a drive error.
std::string LaunchFailureText(std::uint16_t result) {
  switch (result) {
    case 0x101: return "Error: Insufficient disk space to swap";
    case 0x102: return "Error: Insufficient memory to swap";
    case 0x206: return "Drive not ready";
    case 0x207: return "Cannot find COMMAND.COM";
    case 0x208: return "Error allocating temporary buffer";
    case 0x400: return "Error allocating environment buffer";
    case 0x500:
    case 0x502: return "Internal swap error";
    case 0x501: return "MCBs don't match expected setup";
    case 0x600: return "Redirection syntax error";
    default: break;
  }
  if (result >= 0x300 && result <= 0x399) return "DOS-error-code xx during shell";
  if (result >= 0x601 && result <= 0x699) return "Internal DOS error while swapping";
  return {};
}
