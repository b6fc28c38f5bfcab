// VXSETUP: writes and changes VLTRN.CFG.
#include <iostream>
#include <string>
#include <vector>

#include "setup/setup_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunSetup(args, std::cout, std::cerr);
}
