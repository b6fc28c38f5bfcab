#pragma once
// Redirections at the end of a command line: "<" file (standard input),
// ">" file (standard output; ">>" appends), ">&" file (standard error).  They
// start at the first "<" or ">"; from there on nothing else may stand, a name
// ends at a blank or one of ; , = + " [ ] | < > ("/" is the path separator
// here), and each stream is redirected at most once.
#include <optional>
#include <string>
#include <string_view>

struct Redirections {
  std::string commandLine;  // what is left of the command line (trailing blanks removed)
  std::optional<std::string> input, output, error;
  bool appendOutput = false;
};

// nullopt for a syntax error (the launcher's result 600h).
std::optional<Redirections> ParseRedirections(std::string_view commandLine);
