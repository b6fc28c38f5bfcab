#pragma once
// The in-use flag file in the program's own directory keeps a second caller
// out of the bank while one is inside.  A file not dated today is stale.
#include <string>

// 0: nobody else is in and the file now exists for this session.  1..254:
// the node of a file dated today; 255: such a file whose node line is not a
// positive number.  When not 0, gSession.inUseHolderName holds its line 7.
int CheckInUseFile(const std::string& fileName);
// Deletes gSession.inUseFilePath; 0 or the system's error number.
int RemoveInUseFile();
