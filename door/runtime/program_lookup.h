#pragma once
// Finding a program to run and the command interpreter.  Names are matched
// whatever their letter case, "\" counts as "/", and a name without an
// extension is tried as itself (when executable), then with .COM, .EXE and
// .BAT; the first directory (the current one unless named) comes before the
// directories of PATH.
#include <optional>
#include <string>
#include <string_view>

// What FindProgram found.  Negative kinds are bad names.
namespace program_kind {
inline constexpr int kNotFound = 0;
inline constexpr int kProgram = 1;
inline constexpr int kBatch = 2;
inline constexpr int kShell = 3;
inline constexpr int kWildcardOrNoName = -3;
inline constexpr int kNoInterpreter = -7;
}  // namespace program_kind

struct FoundProgram {
  int kind = program_kind::kNotFound;
  std::string path;  // the file found (kProgram, kBatch)
};

// An empty name is the interpreter's shell (when one is known).  `pathList`
// is the value of PATH (":" between directories).  A relative name is looked
// for in `firstDirectory` ("" the current one), and a bare one then in PATH.
FoundProgram FindProgram(std::string_view name, bool interpreterKnown, std::string_view pathList,
                         const std::string& firstDirectory = "");

struct Interpreter {
  std::string path;
  std::string arguments;  // its own leading arguments, each followed by a blank
};

// COMSPEC split at the first of ; , = + " [ ] | < > blank or tab (but not
// "/", the path separator here): the path before it, and the rest (leading
// blanks skipped, at most 128 characters) plus a blank as its own arguments.
Interpreter SplitComspec(std::string_view comspec);

// COMSPEC when set and found, else SHELL, else /bin/sh; nullopt when none of
// them is there.  Read from the environment at every call.  A relative name
// is looked for in the door's own directory, not in the one the BBS started
// the door in (whoever writes there must not choose the SysOp's shell), then
// in PATH.
std::optional<Interpreter> FindInterpreter();
