#pragma once
// Makes one operation's effect on the caller's account durable at once.
//
// The account in memory also carries the call's other movements (deposits,
// withdrawals, purchases), whose other half is the BBS allowance written to
// the drop file only at exit.  Writing that account early would let a crash
// count them twice, so an operation that writes another user's record (or
// tells another user of it) applies only its own change to the caller's
// record as stored, writes it and syncs it.  The exit handler still writes
// the whole account.
#include <functional>

#include "common/records/bank_account.h"

// Call it once gAccount holds the change as well.
void CommitToStoredAccount(const std::function<void(BankAccount&)>& change);
