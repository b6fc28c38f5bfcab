#include "door/runtime/program_lookup.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/text.h"
#include "platform/paths.h"
#include "platform/process_launcher.h"

namespace {

bool RegularFile(const std::string& path) {
  // The overload with an error code is used so that a path that cannot be examined gives false
  // instead of an exception.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The file `name` in `dir`, whatever its letter case.
std::optional<std::string> Existing(const std::string& dir, const std::string& name) {
  auto found = platform::FindFileIgnoringCase(dir, name);
  if (found && RegularFile(*found)) return found;
  return std::nullopt;
}

bool IsBatchName(const std::string& name) {
  // The length test comes first because size() - 4 would wrap round for a shorter name.
  return name.size() >= 4 && UpperCase(name.substr(name.size() - 4)) == ".BAT";
}

// Steps 3 and 4 of the search in one directory ("" is the current one).
FoundProgram FindIn(const std::string& dir, const std::string& name, bool hasExtension) {
  if (hasExtension) {
    // A name with an extension is tried only as it stands. Anything but .BAT counts as a program,
    // and whether it may be executed is not tested here.
    if (auto path = Existing(dir, name))
      return {IsBatchName(name) ? program_kind::kBatch : program_kind::kProgram, *path};
    return {};
  }
  // The test for an executable keeps a data file called BANK from hiding BANK.EXE in the same
  // directory.
  if (auto path = Existing(dir, name); path && platform::IsExecutableFile(*path))
    return {program_kind::kProgram, *path};
  for (const char* extension : {".COM", ".EXE"})
    if (auto path = Existing(dir, name + extension)) return {program_kind::kProgram, *path};
  if (auto path = Existing(dir, name + ".BAT")) return {program_kind::kBatch, *path};
  return {};
}

}  // namespace

FoundProgram FindProgram(std::string_view given, bool interpreterKnown, std::string_view pathList,
                         const std::string& firstDirectory) {
  if (given.empty()) return {interpreterKnown ? program_kind::kShell : program_kind::kNoInterpreter, {}};
  const std::string name = platform::NormaliseSeparators(std::string(given));
  const std::size_t slash = name.rfind('/');
  const std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
  if (leaf.empty() || leaf == "." || leaf == ".." || name.find_first_of("*?") != std::string::npos)
    return {program_kind::kWildcardOrNoName, {}};
  // A leading dot is a hidden file's name, not an extension.
  const bool hasExtension = leaf.find('.', 1) != std::string::npos;

  const bool absolute = name[0] == '/';
  FoundProgram found = FindIn(absolute ? std::string() : firstDirectory, name, hasExtension);
  if (found.kind != program_kind::kNotFound || slash != std::string::npos) return found;
  std::size_t start = 0;
  while (start <= pathList.size()) {
    std::size_t end = pathList.find(':', start);
    if (end == std::string_view::npos) end = pathList.size();
    const std::string dir(pathList.substr(start, end - start));
    // An empty entry is the current directory, searched already unless
    // another came first.
    if (!dir.empty() || !firstDirectory.empty()) {
      found = FindIn(platform::NormaliseSeparators(dir), name, hasExtension);
      if (found.kind != program_kind::kNotFound) return found;
    }
    start = end + 1;
  }
  return {};
}

// "/bin/sh -x" gives the path "/bin/sh" and the arguments "-x ". A separator other than a blank
// stays at the front of the arguments. A text of blanks only gives an empty path.
Interpreter SplitComspec(std::string_view comspec) {
  const std::size_t first = comspec.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  comspec.remove_prefix(first);
  const std::size_t split = comspec.find_first_of(";,=+\"[]|<> \t");
  if (split == std::string_view::npos) return {std::string(comspec), {}};
  Interpreter interpreter{std::string(comspec.substr(0, split)), {}};
  std::string_view rest = comspec.substr(split);
  const std::size_t text = rest.find_first_not_of(' ');
  rest = text == std::string_view::npos ? std::string_view{} : rest.substr(text);
  interpreter.arguments = std::string(rest.substr(0, 128)) + " ";
  return interpreter;
}

std::optional<Interpreter> FindInterpreter() {
  const char* path = std::getenv("PATH");
  const std::string_view pathList = path != nullptr ? path : "";
  for (const char* variable : {"COMSPEC", "SHELL"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    Interpreter interpreter = variable[0] == 'C' ? SplitComspec(value) : Interpreter{value, {}};
    const FoundProgram found = FindProgram(interpreter.path, false, pathList, platform::ProgramDirectory());
    if (found.kind == program_kind::kProgram) return Interpreter{found.path, interpreter.arguments};
  }
  if (platform::IsExecutableFile("/bin/sh")) return Interpreter{"/bin/sh", {}};
  return std::nullopt;
}
