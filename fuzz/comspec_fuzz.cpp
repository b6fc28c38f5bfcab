// COMSPEC split into the interpreter's path and its own arguments, on
// arbitrary text: the path holds none of the characters that end it, the
// arguments are at most 128 characters and a blank, and path and arguments
// are the text as it was (leading blanks and the cut aside).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "door/runtime/program_lookup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Interpreter split = SplitComspec(text);
  if (split.path.find_first_of(";,=+\"[]|<> \t") != std::string::npos) std::abort();
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    if (!split.path.empty() || !split.arguments.empty()) std::abort();
    return 0;
  }
  const std::string_view given = text.substr(first);
  if (given.substr(0, split.path.size()) != split.path) std::abort();
  if (split.path.size() == given.size()) {
    if (!split.arguments.empty()) std::abort();
    return 0;
  }
  if (split.arguments.empty() || split.arguments.size() > 129 || split.arguments.back() != ' ') std::abort();
  // The arguments, less their blank, start the rest once its leading blanks are skipped.
  std::string_view rest = given.substr(split.path.size());
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  const std::string_view arguments(split.arguments.data(), split.arguments.size() - 1);
  if (rest.substr(0, arguments.size()) != arguments) std::abort();
  if (arguments.size() < 128 && arguments.size() != rest.size()) std::abort();
  return 0;
}
