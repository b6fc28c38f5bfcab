#pragma once
// The manager's hold on the bank.  While an editor is open the manager holds
// the in-use flag VXINUSE.FLG, as a caller's door and the nightly run do: a
// caller who arrives meanwhile is turned away with the flag's holder named,
// and the nightly run waits as it waits for a caller.  When another program
// (a caller's door, the nightly run, another manager) holds the flag, the
// editor is read-only: it shows the records and changes none of them.  So
// it is while a visit or a night that a kill cut short waits to be finished
// (VXJOURNL.DAT, VLTRN.JNL).
#include <string>

namespace dfm {

// Names the manager in the flag it writes: the door's in-use screen shows it.
inline constexpr const char* kManagerHolderName = "the datafile manager";

class BankHold {
 public:
  // Takes the flag when nobody holds it; otherwise the manager is read-only
  // until this object goes.
  BankHold();
  // Removes the flag this object took.
  ~BankHold();
  BankHold(const BankHold&) = delete;
  BankHold& operator=(const BankHold&) = delete;
};

// Empty while the manager may write; otherwise why it may not, for the SysOp
// ("Vaulteron is in use by John Caller on node 1").
const std::string& ReadOnlyReason();
inline bool ReadOnly() { return !ReadOnlyReason().empty(); }

}  // namespace dfm
