#pragma once
// The program's command line, kept once at start for the switch lookups.
#include <string>
#include <vector>

void SetCommandLine(int argc, const char* const* argv);
void SetCommandLine(std::vector<std::string> parameters);  // parameters 1..n, without the program
int ParamCount();
std::string ParamStr(int index);  // 1..ParamCount(); "" outside
// The number of the last parameter that starts with "-" or "/" followed by
// `letters` (compared upper-cased, as a prefix); 0 when none.
int FindSwitch(const std::string& letters);
