/*
 * Sorts the command line's arguments into switches the door knows and the rest, and prints the
 * rest. Known judges one argument, UnknownSwitches gathers in order those it turns down, and
 * NameUnknownSwitches writes a line for each.
 */
#include "door/bank/unknown_switches.h"

#include <cstdio>

#include "common/command_line.h"
#include "common/text.h"
#include "door/bbs/host_switches.h"
#include "door/maintenance/removal_guard.h"

namespace {

bool Known(const std::string& argument) {
  if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '/')) return false;
  const std::string name = UpperCase(argument.substr(1));
  // Only the first dash or slash was cut off, so --help arrives here as -HELP.
  if (name == "-HELP" || name == "?") return true;
  if (name.rfind(kConfirmRemovalSwitch, 0) == 0) return true;
  for (const char* host : kHostSwitches)
    if (name.rfind(host, 0) == 0) return true;
  // One letter is enough, so -Mxyz passes as well as -MAINT.
  const char first = name[0];
  return first == 'P' || first == 'M' || first == 'N' || first == '1';
}

}  // namespace

std::vector<std::string> UnknownSwitches() {
  std::vector<std::string> unknown;
  for (int i = 1; i <= ParamCount(); ++i) {
    const std::string argument = ParamStr(i);
    if (!Known(argument)) unknown.push_back(argument);
  }
  return unknown;
}

void NameUnknownSwitches() {
  for (const std::string& argument : UnknownSwitches())
    std::fprintf(stderr, "VLTRN: unknown switch '%s' ignored (VLTRN --help lists the switches)\n", argument.c_str());
  std::fflush(stderr);
}
