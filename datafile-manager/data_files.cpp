/*
 * Turns a bare data file name into the path to open.
 */
#include "datafile-manager/data_files.h"

#include "platform/paths.h"

namespace dfm {

std::string DataFilePath(const std::string& name) { return platform::ResolveFile("", name); }

}  // namespace dfm
