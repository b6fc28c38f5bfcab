#pragma once
// The VXSETUP command line: init, show and set of VLTRN.CFG.
#include <ostream>
#include <string>
#include <vector>

inline constexpr int kSetupDone = 0;
inline constexpr int kSetupFileProblem = 1;  // missing directory or file, short file, init over a file
inline constexpr int kSetupUsageError = 2;   // bad command line, name or value

// `args` are the parameters after the program name.  Returns the exit code.
int RunSetup(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
