#pragma once
// The way back written at once, for the tests of the BBS files: the door
// itself never does this, since its save places the way back in one
// journalled step with the account (door/bank/save_on_exit).
#include "door/bbs/drop_file.h"
#include "platform/record_file.h"

inline void WriteDropFile() {
  if (const auto file = BbsWayBack()) platform::WriteFileAtomically(file->path, file->bytes);
}
