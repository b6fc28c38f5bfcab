#pragma once
// The bank's files, and the BBS's files it reads and writes, are plain files
// at their own names.  A symbolic link or a special file (a FIFO, a device, a
// socket) in such a file's place is refused, never followed: a link planted in
// a directory that others may write would have the door write wherever it
// points, and a FIFO or a device would hang the door or feed it without end.
// Work files are created afresh under their names, never through what an
// earlier run or somebody else left there.
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace platform {

// What `mode` (of lstat or fstat) names when it is neither a plain file nor a
// directory, such as "a symbolic link"; empty for those two.
std::string OddFileKind(mode_t mode);
// Ends the program with the run-time error report, naming `path` and what it is.
[[noreturn]] void RefuseOddFile(const std::string& path, const std::string& kind);
// OddFileKind of what is at `path` itself (a link is not followed); empty
// when nothing, a plain file or a directory is there.
std::string OddFileKindAt(const std::string& path);
// Ends the program the same way when `path` exists as a link or a special
// file; true when it is a plain file, false when nothing (or a directory) is
// there.
bool ExistingPlainFile(const std::string& path, struct stat* out = nullptr);

// open(2) of a plain file with `flags` (the access mode, O_CREAT, O_TRUNC...):
// never through a symbolic link and without waiting on a FIFO or a device,
// both of which end the program through RefuseOddFile.  -1 with errno set
// when it cannot be opened (EISDIR for a directory).
int OpenPlainFile(const std::string& path, int flags, mode_t mode = 0);
// Creates the work file `path` for reading and writing, with `mode` (narrowed
// by the umask).  What is left at that name (a work file of a stopped run, a
// link, a FIFO) is removed first, never followed or opened.  Ends the program
// when it cannot.
int CreateWorkFile(const std::string& path, mode_t mode);

}  // namespace platform
