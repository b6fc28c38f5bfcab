/*
 * Groups the index lines in threes, one entry each, until the lines or the menu letters run out.
 */
#include "door/correspondence/module_index.h"

#include "common/text.h"

std::vector<ModuleEntry> ParseModuleIndex(const std::vector<std::string>& lines) {
  std::vector<ModuleEntry> entries;
  // Past the end this gives an empty string: of four lines, the second entry has only a name.
  const auto line = [&](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); };
  for (std::size_t first = 0; first < lines.size() && entries.size() < kMaxModules; first += 3) {
    ModuleEntry entry;
    entry.moduleName = CutText(line(first), 30);
    entry.commandLine = CutText(line(first + 1), 40);
    const std::string mark = line(first + 2);
    entry.noReadBack = !mark.empty() && (mark[0] == 'Y' || mark[0] == 'y');
    entries.push_back(std::move(entry));
  }
  return entries;
}
