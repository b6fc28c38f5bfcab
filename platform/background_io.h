#pragma once
// Work for the system that the program need not wait for, done in order on a
// thread of its own: handing written pages on to the disk, and the last close
// of a large file whose name has gone (which frees its blocks and pages).
// Either can wait for a busy disk; the program goes on meanwhile.
#include <cstdint>

namespace platform {

// Starts the writing of [offset, offset + length) of the open file `fd`
// (length 0: to its end) to the disk.  Only a hint: a later flush still
// waits for whatever has not been written; when much is queued already, the
// hint is dropped.  `fd` stays the caller's; the hint works on a duplicate,
// so `fd` must hold no POSIX record lock (closing the duplicate would let
// it go).
void StartWritebackInBackground(int fd, std::uint64_t offset, std::uint64_t length);
// Below this many bytes written since the last hint, a hint costs more than
// it saves: the flush that follows submits them as well, in one go.
inline constexpr std::uint64_t kWritebackWorthBytes = std::uint64_t{512} << 10;

// Closes `fd`, which nothing was written through.  The descriptor is this
// function's from now on.
void CloseInBackground(int fd);

}  // namespace platform
