#pragma once
// The in-use flag file in the program's own directory keeps a second caller
// (or the nightly run) out of the bank while one is inside.  The session that
// writes it holds an advisory lock on it until it removes it at its end, so
// only a locked file counts: one that nobody holds was left by a program that
// died, and is taken over whatever its date.  The seven lines stay as they
// are, for the SysOp and for tools that read them.
#include <string>

// 0: nobody else is in and the file now exists (locked) for this session.
// 1..254: the node of a file that another program holds; 255: such a file whose
// node line is not a positive number.  When not 0, gSession.inUseHolderName
// holds its line 7.  Taking the file is one atomic step: of programs that
// check at the same moment exactly one gets 0.
int CheckInUseFile(const std::string& fileName);
// Deletes gSession.inUseFilePath (and lets its lock go); 0 or the system's error number.
int RemoveInUseFile();
