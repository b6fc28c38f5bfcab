#pragma once
// Running a child program and waiting for it.  The live launcher forks and
// execs; a close-on-exec pipe tells a failure to start the program apart from
// the program's own exit code.  The child runs in a process group of its own;
// a hang-up or termination signal that reaches the door while it waits is
// passed on to that group (the door itself ends once the child has gone).
// The child gets its standard streams and the descriptors handed over as
// them, none of the door's own.
// Tests install a fake to see what would be run.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct ChildFile {
  std::string path;
  bool append = false;  // standard output only
};

struct ChildRequest {
  std::string program;            // the file to execute, as a path (no PATH search)
  std::vector<std::string> argv;  // argv[0] first
  // Variables set (a value) or removed (nullopt) on top of the door's environment.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  // The child's standard input and output: -1 keeps the door's own.
  int inputDescriptor = -1;
  int outputDescriptor = -1;
  // Redirections to files, applied after the descriptors above.
  std::optional<ChildFile> inputFile, outputFile, errorFile;
};

struct ChildOutcome {
  enum class Kind { kExited, kSignalled, kNotStarted };
  Kind kind = Kind::kNotStarted;
  int exitCode = 0;  // kExited
  int signal = 0;    // kSignalled
  int error = 0;     // kNotStarted: the errno of what failed (open, fork, exec)
};

class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // Runs the child to its end.
  virtual ChildOutcome Run(const ChildRequest& request) = 0;
};

// The launcher in use: the live one unless a test installed another.
ProcessLauncher& CurrentLauncher();
// Installs a launcher (not owned); nullptr goes back to the live one.
void SetProcessLauncher(ProcessLauncher* launcher);

// True when `path` names an executable regular file.
bool IsExecutableFile(const std::string& path);

}  // namespace platform
