#pragma once
// Running another program while the caller stays on line: the SysOp's shell
// and the bank's external modules.  The door waits for the child and does
// nothing else meanwhile (no time, carrier or inactivity checks); a hang-up
// or termination signal in that time is passed on to the child.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ChildStreams {
  int input = -1, output = -1;  // -1: the door's own standard streams
  // Variables set (a value) or removed (nullopt) for the child.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
};

struct LaunchResult {
  std::uint16_t code = 0;  // see door/runtime/launch_result.h; 0 for a clean end
  bool childRan = false;   // false: the code says why it could not run
};

// The door's launcher.  An empty program is the command interpreter as an
// interactive shell; a batch file runs as the interpreter with "-c" and the
// command line.  The command line is split at blanks and may end in
// redirections.  The swap options and the memory size are accepted for the
// old callers and mean nothing here, and so does newEnvironment.
LaunchResult RunProgram(std::string_view program, std::string_view commandLine, std::uint16_t swapOptions,
                        std::uint16_t neededParagraphs, bool newEnvironment, const ChildStreams& streams = {});

// Runs the file `path` as it is named (no search), with no arguments.
LaunchResult RunProgramFile(const std::string& path, const ChildStreams& streams);

// The swap options and memory size the door passes.
inline constexpr std::uint16_t kSwapOptions = 0x44;
inline constexpr std::uint16_t kAllMemory = 0xFFFF;
