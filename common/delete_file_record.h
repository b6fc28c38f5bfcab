#pragma once
#include <cstdint>
#include <string>
// Removes record `recordNumber` (from 1) of `recordSize` bytes from the file,
// through a work file that then takes the file's place.  A file that cannot be
// opened is left alone; a number beyond the end leaves the contents unchanged.
// The work file is named by its program: the door and the manager each have their own.
void DeleteFileRecord(const std::string& fileName, std::int32_t recordNumber, std::int32_t recordSize,
                      const std::string& workFileName = "$VXTMP$.$$$");
