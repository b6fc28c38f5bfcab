// The door's main line: the start-up steps in their order, then either the
// nightly maintenance or a caller's visit.
#include "door/bank/startup.h"

#include <cstdio>
#include <string>

#include "common/command_line.h"
#include "common/cp437.h"
#include "common/real_convert.h"
#include "common/text.h"
#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "door/bank/config.h"
#include "door/bank/local_progress.h"
#include "door/bbs/bbs_caller.h"
#include "door/bbs/bbs_errors.h"
#include "door/bbs/bbs_family.h"
#include "door/maintenance/maintenance.h"
#include "door/runtime/door_session.h"
#include "door/runtime/local_screen.h"
#include "platform/paths.h"
#include "platform/program_end.h"

namespace {

// The text after the two characters of the switch, with the directory end added.
std::string BbsPathFromSwitch(const std::string& parameter) {
  std::string path = platform::NormaliseSeparators(parameter.size() > 2 ? parameter.substr(2) : "");
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

}  // namespace

bool HelpRequested() {
  for (int i = 1; i <= ParamCount(); ++i) {
    const std::string p = ParamStr(i);
    if (p == "--help" || p == "-?" || p == "/?" || UpperCase(p) == "--HELP") return true;
  }
  return false;
}

void PrintUsage() {
  std::fputs(
      "Usage: VLTRN -P<BBS path> [-N<node>] [-1]\n"
      "       VLTRN -P<BBS path> -MAINT\n"
      "\n"
      "Vaulteron, the bank door for RemoteAccess, SuperBBS and Concord.\n"
      "\n"
      "  -P<path>   directory of the BBS's drop and user files (required)\n"
      "  -MAINT, -M run the nightly maintenance instead of a call\n"
      "  -N<digit>  node number\n"
      "  -1         always read DORINFO1.DEF\n"
      "  --help     show this text\n"
      "\n"
      "Switches may start with - or /, in any letter case.  The bank's files,\n"
      "VLTRN.CFG among them, live in the directory of the program.\n",
      stdout);
}

void RunStartupCommon() {
  LocalClearScreen();
  LocalTextColour(15);
  LocalWriteLn(" Vaulteron v2.00a");
  LocalRule();

  gCall.maintenanceMode = FindSwitch("M") > 0;
  LocalProgressLine(gCall.maintenanceMode ? "Initializing Config..." : "Initializing Config/DDI/Dropfile...");

  SetConfigDefaults(gConfig);
  const int pathSwitch = FindSwitch("P");
  if (pathSwitch == 0) ReportError(200);
  gCall.bbsPath = BbsPathFromSwitch(ParamStr(pathSwitch));
  gCall.dataDirectory = platform::ProgramDirectory();

  LoadConfig();
  SelectBbsFamily(gConfig.bbsType);
}

void CallSetUp() {
  gSession.timeLimit = static_cast<double>(gCaller.minutesLeft) * 60.0;

  const std::string& name = gCaller.name;
  const std::size_t blank = name.find(' ');
  gSession.userFirstName = blank == std::string::npos ? std::string() : name.substr(0, blank);
  gSession.userLastName = blank == std::string::npos ? name : name.substr(blank + 1);

  gCall.newUser = false;
  gCall.quit = false;
  const std::int32_t pause = RealToLong(gConfig.pauseSeconds * 1000.0);
  gCall.pauseMs = pause < 0 ? 0 : pause;
  gAccount = BankAccount{};

  SetSpeedClass(SpeedClassFor(gSession.baudRate, gConfig));
}

void RunMaintenanceMode() {
  LocalRule();
  CallSetUp();
  RunMaintenance();
  platform::EndProgram(0);
}

void RunCall() {
  // The caller's visit joins here with the drop file, the door library and the
  // bank's screens; until then a call ends at once.
  platform::EndProgram(0);
}

void RunDoor() {
  if (HelpRequested()) {
    PrintUsage();
    platform::EndProgram(0);
  }
  RunStartupCommon();
  if (gCall.maintenanceMode) RunMaintenanceMode();
  RunCall();
}
