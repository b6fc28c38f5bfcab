#pragma once
#include <cstdint>
#include <string>
// Removes record `recordNumber` (from 1) of `recordSize` bytes from the file,
// through a work file that then takes the file's place.  A file that cannot be
// opened is left alone; a number beyond the end leaves the contents unchanged.
void DeleteFileRecord(const std::string& fileName, std::int32_t recordNumber, std::int32_t recordSize);
