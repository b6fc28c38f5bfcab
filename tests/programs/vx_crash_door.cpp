// vx_crash_door: the bank door that kills itself with SIGKILL right after one
// step of an operation that writes the caller's account together with a shared
// file, for the end-to-end tests of what the next start finds.
//
//   VX_CRASH_AT=<step> vx_crash_door -P<BBS path> [-N<node>]
//
// The step is one of journal, data, account, passbook, done.  Without
// VX_CRASH_AT it is the plain door.
#include <signal.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "common/command_line.h"
#include "door/bank/account_journal.h"
#include "door/bank/startup.h"
#include "platform/paths.h"

namespace {

std::string crashStep;

void KillAfter(std::string_view step) {
  if (!crashStep.empty() && step == crashStep) ::raise(SIGKILL);
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* step = std::getenv("VX_CRASH_AT")) crashStep = step;
  SetJournalStepHook(KillAfter);
  SetCommandLine(argc, argv);
  platform::SetProgramPath(argc > 0 ? argv[0] : "VLTRN");
  RunDoor();
}
