#include "door/bank/config.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/record_fields.h"
#include "common/text.h"
#include "door/bank/call_state.h"
#include "door/bank/local_progress.h"
#include "door/runtime/door_session.h"
#include "platform/paths.h"
#include "platform/program_end.h"
#include "platform/record_file.h"

BankConfig gConfig;

namespace {

int currentSpeedClass = 1;  // always 1..6: SetSpeedClass keeps it in range

int ValidClass(int speedClass) { return speedClass < 1 ? 1 : (speedClass > 6 ? 6 : speedClass); }

}  // namespace

void LoadConfig() {
  const std::string path = platform::ResolveFile(gCall.dataDirectory, "VLTRN.CFG");
  platform::RecordFile file;
  if (!file.Open(path, BankConfig::kSize)) {
    // A file that is there but cannot be read says why.
    const int why = platform::ReadRefusal(path);
    RefuseToStart(gCall.dataDirectory + "VLTRN.CFG" + " not found, please run VXSETUP" +
                  (why != 0 && why != ENOENT ? std::string(": ") + std::strerror(why) : std::string()));
  }
  const auto record = file.Read(0);
  if (!record)
    platform::RunTimeError(path, 0,
                           "it holds " + std::to_string(file.SizeInBytes()) + " of the " +
                               std::to_string(BankConfig::kSize) +
                               " bytes of a configuration: restore it, or write a new one with VXSETUP init --force");
  file.Close();
  // A real outside what makes sense for it (written by another tool, or
  // damaged) counts as its nearest bound: a pause of days or a negative rate
  // never reaches a caller.
  std::vector<std::uint8_t> bytes = *record;
  // Random or damaged bytes of the right size would otherwise show up as
  // some odd setting further on (a module path not found).
  if (const std::string bad = record_fields::FirstUnwritableValue(record_fields::FieldsOf<BankConfig>(), bytes);
      !bad.empty())
    platform::RunTimeErrorBecause(path, "damaged (" + bad + ")",
                                  "restore it, or write a new one with VXSETUP init --force");
  record_fields::ClampReals(record_fields::FieldsOf<BankConfig>(), bytes);
  gConfig = DecodeRecord<BankConfig>(bytes);

  // "MODULES\" and "MODULES" name the same directory.
  std::string& modules = gConfig.modulesPath;
  if (!modules.empty() && (modules.back() == '\\' || (modules.back() == '/' && modules.size() > 1)))
    modules.pop_back();

  // A relative path ("MODULES", the default) is the door's own
  // subdirectory, never one of the directory the BBS happened to start the
  // door in: whoever writes there must not choose what the door runs.
  const std::string configured = modules;
  modules = platform::NormaliseSeparators(modules);
  if (modules.empty() || modules[0] != '/') modules = platform::JoinPath(gCall.dataDirectory, modules);
  const std::string before = platform::CurrentDirectory();
  const bool found = platform::ChangeDirectory(modules);
  platform::ChangeDirectory(before);
  if (!found) RefuseToStart("External module path, " + VisibleText(configured) + " not found!");

  gSession.colourB = gConfig.bracketColour;
  gSession.colourN = gConfig.normalColour;
  gSession.colourP = gConfig.promptColour;
  gSession.colourH = gConfig.highlightColour;
  gSession.statusForeground = gConfig.statusForeground;
  gSession.statusBackground = gConfig.statusBackground;
}

int SpeedClassFor(unsigned baudRate, const BankConfig& config) {
  if (baudRate == 0) return ValidClass(config.localSpeedClass);
  // The fast locked rates of the era's modems count with 14400.
  if (baudRate == 38400 || baudRate == 57600) return 4;
  if (baudRate < 2400) return 1;
  if (baudRate < 9600) return 2;
  if (baudRate < 14400) return 3;
  if (baudRate < 21600) return 4;
  if (baudRate <= 28800) return 5;
  return 6;
}

int SpeedClass() { return currentSpeedClass; }

void SetSpeedClass(int speedClass) { currentSpeedClass = ValidClass(speedClass); }

std::int32_t PerClassValue(const PerClass& values) {
  return values[static_cast<std::size_t>(currentSpeedClass - 1)];
}
