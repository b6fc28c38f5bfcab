/*
 * Turns a program name and a command line into a request for the platform's launcher and its
 * outcome into a LaunchResult. RunProgram looks up the program, then parses the redirections, then
 * builds the argument list; a failure in the first two steps returns its own code with childRan
 * false, before anything is started. RunProgramFile skips both steps, and the two paths meet in
 * Run, which adds the caller's streams and environment.
 */
#include "door/runtime/program_launch.h"

#include <cstdlib>

#include "door/runtime/launch_result.h"
#include "door/runtime/program_lookup.h"
#include "door/runtime/redirection.h"
#include "platform/process_launcher.h"

namespace {

// Several blanks in a row count as one separator, and quotes do not group words: a "b c" becomes
// the three words a, "b and c".
void AppendWords(std::vector<std::string>& argv, std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    std::size_t end = text.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = text.size();
    argv.emplace_back(text.substr(start, end - start));
    at = end;
  }
}

// A path as one word of a POSIX shell's command line.
std::string ShellQuoted(const std::string& path) {
  std::string quoted = "'";
  // A quote inside the path closes the quoted part, adds an escaped quote and opens a new part:
  // it's becomes 'it'\''s'.
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

LaunchResult Run(platform::ChildRequest request, const ChildStreams& streams) {
  request.inputDescriptor = streams.input;
  request.outputDescriptor = streams.output;
  request.environment = streams.environment;
  const platform::ChildOutcome outcome = platform::CurrentLauncher().Run(request);
  // A child ended by a signal still counts as having run; childRan is false only when it was not
  // started.
  return {EncodeChildOutcome(outcome), outcome.kind != platform::ChildOutcome::Kind::kNotStarted};
}

}  // namespace

LaunchResult RunProgram(std::string_view program, std::string_view commandLine, std::uint16_t, std::uint16_t, bool,
                        const ChildStreams& streams) {
  const std::optional<Interpreter> interpreter = FindInterpreter();
  const char* path = std::getenv("PATH");
  const FoundProgram found = FindProgram(program, interpreter.has_value(), path != nullptr ? path : "");
  // The failing kinds are zero or negative, so subtracting them adds to 200h: not found gives
  // 200h, a wildcard (-3) 203h and a missing interpreter (-7) 207h.
  if (found.kind <= program_kind::kNotFound)
    return {static_cast<std::uint16_t>(launch_code::kNotFound - found.kind), false};
  // A batch file can be found without an interpreter to run it. This test also guards the uses of
  // interpreter-> in the else branch below.
  if (found.kind != program_kind::kProgram && !interpreter) return {launch_code::kNoInterpreter, false};

  const std::optional<Redirections> redirections = ParseRedirections(commandLine);
  if (!redirections) return {launch_code::kRedirection, false};

  platform::ChildRequest request;
  if (found.kind == program_kind::kProgram) {
    request.program = found.path;
    request.argv.push_back(found.path);
    AppendWords(request.argv, redirections->commandLine);
  } else {
    request.program = interpreter->path;
    request.argv.push_back(interpreter->path);
    AppendWords(request.argv, interpreter->arguments);
    if (found.kind == program_kind::kBatch) {
      request.argv.push_back("-c");
      // Only the path is quoted. The rest of the line is joined as it stands, so the shell splits
      // it and not AppendWords.
      std::string line = ShellQuoted(found.path);
      if (!redirections->commandLine.empty()) line += " " + redirections->commandLine;
      // Pushed as one argument, because a POSIX shell takes only the word after "-c" as its
      // command and would treat further words as positional parameters.
      request.argv.push_back(line);
    } else {
      AppendWords(request.argv, redirections->commandLine);
    }
  }
  if (redirections->input) request.inputFile = platform::ChildFile{*redirections->input, false};
  if (redirections->output) request.outputFile = platform::ChildFile{*redirections->output, redirections->appendOutput};
  if (redirections->error) request.errorFile = platform::ChildFile{*redirections->error, false};
  return Run(std::move(request), streams);
}

// With no lookup and no redirections, a start that fails shows up here as 300h plus the system's
// error number.
LaunchResult RunProgramFile(const std::string& path, const ChildStreams& streams) {
  platform::ChildRequest request;
  request.program = path;
  request.argv.push_back(path);
  return Run(std::move(request), streams);
}
