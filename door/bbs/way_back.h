#pragma once
// What the door hands back to the BBS when the call is saved: the whole new
// bytes of one file and the path they replace, or nothing for a host that
// takes nothing back.  The bank's save writes them through a work file
// beside the path, renamed over it in one step with the account.
#include <optional>

#include "door/bbs/bbs_host.h"

using WayBack = WayBackFile;

// The file of the host in use, made from gCaller as it stands now.  Ends the
// program (error 102) when the drop file it rewrites cannot be read.
std::optional<WayBack> WayBackToBbs();
