#pragma once
// The caller read from the host's drop file at start, and the way back.
#include <optional>

#include "door/bbs/bbs_host.h"

// Fills gCaller through the selected host (its refusals end the program).
// Where the command line names the caller (-ALIAS=), a drop file of another
// caller is refused, naming both.
void ReadDropFile();
// The way back for gCaller as it stands: the target path and its new bytes;
// nullopt when the host takes nothing back.
std::optional<WayBackFile> BbsWayBack();
