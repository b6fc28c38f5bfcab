#pragma once
// MODULES.IDX: the SysOp's list of external modules, three lines each (the
// name shown, the program file, a mark), read to the end of the file.  A
// final entry with lines missing has them empty.
#include <cstddef>
#include <string>
#include <vector>

struct ModuleEntry {
  std::string moduleName;   // at most 30 characters
  std::string commandLine;  // the program file, at most 40 characters
  bool noReadBack = false;  // third line starts with Y or y (kept, not acted on)
};

// The menu offers letters A to Z: entries after the 26th are not read.
inline constexpr std::size_t kMaxModules = 26;

std::vector<ModuleEntry> ParseModuleIndex(const std::vector<std::string>& lines);
