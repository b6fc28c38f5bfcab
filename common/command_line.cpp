/*
 * Keeps the program's parameters in one list that the lookups share. Until SetCommandLine has run,
 * the count is 0 and lookups find nothing.
 */
#include "common/command_line.h"

#include "common/text.h"

namespace {
std::vector<std::string> gParameters;
}

void SetCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> parameters;
  // A null entry becomes an empty text, so the parameters after it keep their numbers.
  for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i] != nullptr ? argv[i] : "");
  SetCommandLine(std::move(parameters));
}

void SetCommandLine(std::vector<std::string> parameters) { gParameters = std::move(parameters); }

int ParamCount() { return static_cast<int>(gParameters.size()); }

std::string ParamStr(int index) {
  if (index < 1 || index > ParamCount()) return "";
  return gParameters[static_cast<std::size_t>(index - 1)];
}

// The loop runs to the end, so a later match replaces an earlier one: with "-m x /MAINT", "M"
// gives 3.
int FindSwitch(const std::string& letters) {
  const std::string wanted = UpperCase(letters);
  int found = 0;
  for (int i = 1; i <= ParamCount(); ++i) {
    const std::string& p = gParameters[static_cast<std::size_t>(i - 1)];
    if (p.empty() || (p[0] != '-' && p[0] != '/')) continue;
    // A prefix match: "M" also finds -MAINT.
    if (UpperCase(std::string_view(p).substr(1, wanted.size())) == wanted) found = i;
  }
  return found;
}
