// The launcher's redirections at the end of a command line, on arbitrary
// text: what is left of the line holds no "<" or ">" and starts the input,
// every file name is a whole name, and the redirections written out again
// (in another order and spacing) parse to the same result.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "door/runtime/redirection.h"

namespace {

constexpr std::string_view kNameEnds = " \t;,=+\"[]|<>";

void CheckName(const std::optional<std::string>& name) {
  if (name && (name->empty() || name->find_first_of(kNameEnds) != std::string::npos)) std::abort();
}

bool Same(const Redirections& a, const Redirections& b) {
  return a.commandLine == b.commandLine && a.input == b.input && a.output == b.output && a.error == b.error &&
         a.appendOutput == b.appendOutput;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<Redirections> parsed = ParseRedirections(text);
  if (text.find_first_of("<>") == std::string_view::npos && !parsed) std::abort();
  if (!parsed) return 0;
  if (parsed->commandLine.find_first_of("<>") != std::string::npos) std::abort();
  if (text.substr(0, parsed->commandLine.size()) != parsed->commandLine) std::abort();
  if (parsed->appendOutput && !parsed->output) std::abort();
  CheckName(parsed->input);
  CheckName(parsed->output);
  CheckName(parsed->error);

  std::string again = parsed->commandLine;
  if (parsed->error) again += " >& " + *parsed->error;
  if (parsed->output) again += (parsed->appendOutput ? " >> " : " > ") + *parsed->output;
  if (parsed->input) again += " < " + *parsed->input;
  const std::optional<Redirections> reparsed = ParseRedirections(again);
  if (!reparsed || !Same(*parsed, *reparsed)) std::abort();
  return 0;
}
