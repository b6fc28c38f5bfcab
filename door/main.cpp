// VLTRN: the bank door, and with -MAINT its nightly maintenance.
#include "common/command_line.h"
#include "door/bank/startup.h"
#include "platform/paths.h"

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  platform::SetProgramPath(argc > 0 ? argv[0] : "VLTRN");
  RunDoor();
}
