#pragma once
// A run that works in blocks of a mebibyte or so frees and takes the same
// large buffers again and again.  The C library hands such buffers back to
// the system at once and takes fresh pages for the next, which the system
// must then clear page by page; kept, they are simply used again.  The
// memory kept is the run's peak, which it had anyway.
namespace platform {

void KeepFreedMemoryForReuse();

}  // namespace platform
