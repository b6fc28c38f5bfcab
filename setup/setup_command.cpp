/*
 * Parses the command line into a Request and runs the one command it names, reporting through the
 * two streams and the exit code. RunSetup deals with a help request first, then with a parse
 * error, and only then calls Init, Show or Set. These check the directory before they look for the
 * file. Show and Set reach the settings through the field table of BankConfig, whose text is in
 * code page 437 and is turned into UTF-8 for output; Init encodes a default record instead.
 */
#include "setup/setup_command.h"

#include <algorithm>
#include <string_view>

#include "common/cp437_unicode.h"
#include "common/record_fields.h"
#include "door/bank/config.h"
#include "platform/paths.h"
#include "platform/record_file.h"
#include "setup/config_file.h"
#include "setup/help_text.h"

namespace {

struct Request {
  std::string command;
  std::string dir = ".";
  bool dirGiven = false;
  bool force = false;
  bool help = false;
  std::vector<std::string> assignments;
};

int UsageError(std::ostream& err, const std::string& message) {
  err << "VXSETUP: " << message << "\n"
      << "Usage: VXSETUP init [--force] [DIR] | show [DIR] | set [DIR] NAME=VALUE ...   (VXSETUP --help tells more)\n";
  return kSetupUsageError;
}

// Fills `request`; returns an error text, empty when the line is sound.
std::string ParseCommandLine(const std::vector<std::string>& args, Request& request) {
  bool optionsEnd = false;
  for (const std::string& arg : args) {
    // An argument with "=" is never an option, so a leading "-" does not keep it from being an
    // assignment. A lone "-" is not an option either.
    const bool isOption = !optionsEnd && arg.size() > 1 && arg[0] == '-' && arg.find('=') == std::string::npos;
    if (isOption) {
      if (arg == "--") {
        optionsEnd = true;
      } else if (arg == "--help" || arg == "-h" || arg == "-?") {
        request.help = true;
      } else if (arg == "--force" || arg == "-f") {
        request.force = true;
      } else {
        return "unknown option " + arg;
      }
    } else if (request.command.empty()) {
      request.command = arg;
    } else if (request.command == "set" && arg.find('=') != std::string::npos) {
      // For set this test comes before the one for the directory, so a DIR containing "=" is taken
      // as an assignment.
      request.assignments.push_back(arg);
    } else if (!request.dirGiven && request.assignments.empty()) {
      // The directory must precede the assignments: "set bbsType=3 /bbs" falls through to the
      // NAME=VALUE error.
      request.dir = arg;
      request.dirGiven = true;
    } else if (request.command == "set") {
      return "'" + arg + "' is not NAME=VALUE";
    } else {
      return "unexpected '" + arg + "' after the directory";
    }
  }
  // Returns before the checks below, so help needs neither a command nor a valid combination of
  // options.
  if (request.help || request.command == "help") {
    request.help = true;
    return "";
  }
  if (request.command.empty()) return "no command given";
  if (request.command != "init" && request.command != "show" && request.command != "set")
    return "unknown command '" + request.command + "'";
  if (request.force && request.command != "init") return "--force belongs to init only";
  if (request.command == "set" && request.assignments.empty()) return "set needs at least one NAME=VALUE";
  return "";
}

bool CheckDirectory(const Request& request, std::ostream& err) {
  if (platform::DirectoryExists(request.dir)) return true;
  err << "VXSETUP: directory " << request.dir << " not found\n";
  return false;
}

int Init(const Request& request, std::ostream& out, std::ostream& err) {
  if (!CheckDirectory(request, err)) return kSetupFileProblem;
  const std::string path = ConfigPathIn(request.dir);
  if (platform::FileExists(path) && !request.force) {
    err << "VXSETUP: " << path << " already exists; it is left as it is (VXSETUP init --force replaces it with the "
        << "defaults)\n";
    return kSetupFileProblem;
  }
  // With --force the old file is never read, so even a damaged one can be replaced, and none of
  // its settings carry over.
  BankConfig config;
  SetConfigDefaults(config);
  const RecordBytes<BankConfig> bytes = EncodeRecord(config);
  WriteConfigFile(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  out << "Wrote " << path << " with the default settings.\n";
  return kSetupDone;
}

// The part of a name before its last ".": the nested record it belongs to.
std::string_view GroupOf(std::string_view name) {
  // "robPenalties[2].lockoutDays" gives "robPenalties[2]"; a name without a dot gives an empty
  // view. The result points into `name`, which must outlive it.
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : name.substr(0, dot);
}

int Show(const Request& request, std::ostream& out, std::ostream& err) {
  if (!CheckDirectory(request, err)) return kSetupFileProblem;
  const std::string path = ConfigPathIn(request.dir);
  const auto bytes = ReadConfigFile(path, err);
  if (!bytes) return kSetupFileProblem;

  const auto& fields = record_fields::FieldsOf<BankConfig>();
  std::size_t width = 0;
  for (const auto& f : fields) width = std::max(width, f.name.size());
  out << "# " << path << "\n";
  std::string_view group;
  for (const auto& f : fields) {
    if (!f.Changeable()) continue;  // the identification text and the reserved area
    // `group` starts empty, so leading fields without a dot get no blank line before them.
    if (GroupOf(f.name) != group) out << "\n";
    group = GroupOf(f.name);
    std::string line = f.name;
    // Padding is done while the text has one byte per character; after the conversion to UTF-8 a
    // byte count would no longer match the columns.
    line.resize(width, ' ');
    out << Cp437ToUtf8(line + " = " + record_fields::FormatField(f, *bytes)) << "\n";
  }
  return kSetupDone;
}

int Set(const Request& request, std::ostream& out, std::ostream& err) {
  if (!CheckDirectory(request, err)) return kSetupFileProblem;
  const std::string path = ConfigPathIn(request.dir);
  const auto original = ReadConfigFile(path, err);
  if (!original) return kSetupFileProblem;

  const auto& fields = record_fields::FieldsOf<BankConfig>();
  // Assignments are applied to this copy, so giving up after an error leaves the file untouched.
  std::vector<std::uint8_t> bytes = *original;
  std::vector<std::string> changedNames;
  int errors = 0;
  // A bad assignment does not stop the loop: one run reports the errors of all of them.
  for (const std::string& assignment : request.assignments) {
    std::string text;
    if (!Utf8ToCp437(assignment, text)) {
      err << "VXSETUP: '" << assignment << "': not UTF-8 text, or a character that code page 437 lacks\n";
      ++errors;
      continue;
    }
    // ParseCommandLine admits only arguments with "=", so one is found here. The first one splits,
    // and the value may contain more.
    const std::size_t eq = text.find('=');
    std::string name = text.substr(0, eq);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::string error;
    if (name.empty()) {
      error = "'" + text + "' names no field";
    } else if (record_fields::AssignField(fields, bytes, name, std::string_view(text).substr(eq + 1), error)) {
      changedNames.push_back(name);
      continue;
    }
    err << "VXSETUP: " << Cp437ToUtf8(error) << "\n";
    ++errors;
  }
  if (errors > 0) {
    err << "VXSETUP: nothing changed; " << path << " is as it was\n";
    return kSetupUsageError;
  }

  WriteConfigFile(path, bytes);
  out << "Changed " << path << ":\n";
  // Values are formatted from the final bytes, so a name assigned twice is listed twice with the
  // same value.
  for (const std::string& name : changedNames) {
    record_fields::FieldRef ref;
    std::string error;
    if (!record_fields::FindField(fields, name, ref, error)) continue;
    const auto& f = *ref.field;
    const std::string value = ref.wholeField ? record_fields::FormatField(f, bytes)
                                             : record_fields::FormatElement(f, bytes, ref.element);
    out << Cp437ToUtf8("  " + name + " = " + value) << "\n";
  }
  return kSetupDone;
}

}  // namespace

int RunSetup(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Request request;
  const std::string problem = ParseCommandLine(args, request);
  // Tested before `problem`: with "--help --bogus" the flag is already set when parsing stops, so
  // help is shown, whereas "--bogus --help" is a usage error.
  if (request.help) {
    out << SetupHelpText();
    return kSetupDone;
  }
  if (!problem.empty()) return UsageError(err, problem);
  if (request.command == "init") return Init(request, out, err);
  if (request.command == "show") return Show(request, out, err);
  return Set(request, out, err);
}
