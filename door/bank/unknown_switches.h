#pragma once
// The door's command line as the door reads it: which arguments it takes for
// none of its switches, so that a mistyped one is named rather than lost.
#include <string>
#include <vector>

// The arguments, in order, that are no switch of the door's (-P, -M/-MAINT,
// -N, -1, -REMOVEMISSING, the host switches of door/bbs/host_switches.h,
// --help, -?, /?); switches start with - or / in any
// letter case, and a switch is known by its start as the door looks for it
// (-MAINT by its M).
std::vector<std::string> UnknownSwitches();
// Each of them on standard error, once: the door starts all the same.
void NameUnknownSwitches();
