// vx_line_probe: the smallest door on the runtime, for the end-to-end tests of
// the caller's line, its loss and the termination signals.
//
//   vx_line_probe -P<drop-file directory> [-N<node>] [-1]
//
// Greets the caller, echoes every key as "Key: <k>" until q, and appends a
// line to EXIT.TXT in its own directory from an exit procedure installed after
// the library's (so that it runs first, as the bank's own does) telling
// whether the in-use file was still there.
#include <fstream>
#include <string>

#include "common/command_line.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_session.h"
#include "door/runtime/in_use_file.h"
#include "door/runtime/key_input.h"
#include "door/runtime/session.h"
#include "platform/paths.h"
#include "platform/program_end.h"

namespace {

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

void RecordExit() {
  std::ofstream out(platform::ProgramDirectory() + "EXIT.TXT", std::ios::app);
  out << "exit procedure ran, in-use file " << (Exists(gSession.inUseFilePath) ? "present" : "absent") << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  platform::SetProgramPath(argv[0]);
  const int p = FindSwitch("P");
  const std::string dropDir = platform::WithTrailingSlash(p > 0 ? ParamStr(p).substr(2) : std::string());

  InitLinkhaven(dropDir);
  platform::InstallExitProcedure(RecordExit);
  gSession.statusText = "Line Probe";
  const int holder = CheckInUseFile("VXINUSE.FLG");
  if (holder != 0) {
    DoorWriteLn("In use on node " + std::to_string(holder) + " by " + gSession.inUseHolderName);
    platform::EndProgram(0);
  }

  DoorWriteLn("Line probe ready for " + gSession.userFullName);
  DoorWriteLn(std::string(3, static_cast<char>(196)) + " press keys, q ends");
  for (;;) {
    const char c = DoorReadKey();
    if (c == 'q' || c == 'Q') {
      DoorWriteLn("Goodbye");
      platform::EndProgram(0);
    }
    DoorWriteLn(std::string("Key: ") + c);
  }
}
