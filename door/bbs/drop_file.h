#pragma once
// The BBS's exit-information drop file: read at start, written back at exit.
// A drop file is accepted when it is long enough for every field the bank reads
// and writes; it is written back at its own length, every other byte unchanged.
#include <optional>

#include "door/bbs/way_back.h"

// Fills gCaller from the drop file of the selected family in the BBS path.
// Missing: error 102.  Too short: a clear error naming the file and both sizes.
void ReadDropFile();
// Re-reads the drop file and applies gCaller: the new bytes and the path
// they go to; nothing for no family.  Made again in the same call it gives
// the same bytes for the same gCaller: the counters the first family adds
// to are taken as they were at the start.
std::optional<WayBack> EncodeDropFile();
// The same, written over the drop file through a work file.
void WriteDropFile();
