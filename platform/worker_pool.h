#pragma once
// A few threads that share out the parts of one piece of work: the night's
// work on each block of accounts, the check of every account before it.  The
// threads start at the first use and then wait for the next piece, so that a
// block of a mebibyte does not pay for starting threads of its own.
#include <functional>

namespace platform {

// How many parts a piece of work is worth cutting into: the threads there
// are, the caller's among them (1 when no thread could be started).
unsigned WorkerCount();

// Calls work(part) for every part in [0, parts), on the pool's threads and
// the caller's own, and returns when all have returned.  `work` must not
// throw or end the program; parts share nothing they change.  One piece of
// work at a time: a second thread waits until the first has handed its out.
void InParallel(unsigned parts, const std::function<void(unsigned)>& work);

}  // namespace platform
