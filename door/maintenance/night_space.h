#pragma once
// Room on the disk for the night, looked at before it begins: a night that
// ran out of space part-way would leave its journal and keep the bank closed
// until the SysOp freed some.
#include <cstdint>

struct NightSpace {
  std::uint64_t rewritten = 0;  // bytes of the files the night writes anew
  std::uint64_t added = 0;      // what its entries, messages and journal may add
  std::uint64_t free = 0;       // free on the bank's file system
  bool known = false;           // false when the system gave no figure
  std::uint64_t Needed() const { return rewritten + added; }
};

// The figures for the data directory of the call state.
NightSpace MeasureNightSpace();
// Ends the run with a fatal error naming the figures when the night does not
// fit; nothing has been written then, and the bank stays open.
void RefuseNightWithoutRoom();
