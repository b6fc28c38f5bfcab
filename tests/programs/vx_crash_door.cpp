// vx_crash_door: the bank door that kills itself with SIGKILL right after one
// step of an operation that writes the caller's account together with a shared
// file, for the end-to-end tests of what the next start finds.
//
//   VX_CRASH_AT=<step> [VX_RANDOM=<n>,<n>...] vx_crash_door -P<BBS path> [-N<node>]
//   VX_CRASH_AFTER=<n> vx_crash_door ...
//   VX_FAIL_AFTER=<n> vx_crash_door ...
//   VX_FAIL_ONCE_AFTER=<n> vx_crash_door ...
//
// The step is one of journal, data, account, passbook, done, and of the
// save of the call also work and "way back"; VX_CRASH_AFTER kills after the
// n-th step of any name instead (counted over the whole run).  VX_FAIL_AFTER
// makes the write that follows the n-th step and every later one fail as on
// a full disk: the run-time error report, the exit save, exit code 2;
// VX_FAIL_ONCE_AFTER fails that one write only, as an input/output error
// does (the exit save then writes again).  VX_RANDOM puts
// in a fixed random source that hands out those numbers and then zeros (so
// every combination board is all zeros and account #1 opens).  Without either
// it is the plain door.
#include <signal.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "common/command_line.h"
#include "door/bank/account_journal.h"
#include "door/bank/startup.h"
#include "platform/fake_random.h"
#include "platform/paths.h"
#include "platform/program_end.h"

namespace {

std::string crashStep;
long crashAfter = 0;
long failAfter = 0;
long failOnceAfter = 0;
long stepsSeen = 0;
platform::FakeRandom fixedRandom;

void KillAfter(std::string_view step) {
  if (!crashStep.empty() && step == crashStep) ::raise(SIGKILL);
  ++stepsSeen;
  if (crashAfter > 0 && stepsSeen == crashAfter) ::raise(SIGKILL);
  if (failAfter > 0 && stepsSeen >= failAfter) platform::RunTimeError("after " + std::string(step), ENOSPC);
  if (failOnceAfter > 0 && stepsSeen == failOnceAfter) platform::RunTimeError("after " + std::string(step), EIO);
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* step = std::getenv("VX_CRASH_AT")) crashStep = step;
  if (const char* after = std::getenv("VX_CRASH_AFTER")) crashAfter = std::strtol(after, nullptr, 10);
  if (const char* after = std::getenv("VX_FAIL_AFTER")) failAfter = std::strtol(after, nullptr, 10);
  if (const char* after = std::getenv("VX_FAIL_ONCE_AFTER")) failOnceAfter = std::strtol(after, nullptr, 10);
  if (const char* numbers = std::getenv("VX_RANDOM")) {
    std::istringstream in(numbers);
    std::string number;
    while (std::getline(in, number, ','))
      if (!number.empty()) fixedRandom.Push(static_cast<std::uint32_t>(std::strtoul(number.c_str(), nullptr, 10)));
    platform::SetRandomSource(&fixedRandom);
  }
  SetJournalStepHook(KillAfter);
  SetCommandLine(argc, argv);
  platform::SetProgramPath(argc > 0 ? argv[0] : "VLTRN");
  RunDoor();
}
