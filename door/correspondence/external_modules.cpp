#include "door/correspondence/external_modules.h"

#include <cerrno>
#include <string>
#include <vector>

#include "common/real_convert.h"
#include "common/text.h"
#include "door/bank/activity_log.h"
#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "door/bank/save_on_exit.h"
#include "door/bank/config.h"
#include "door/bank/pause.h"
#include "door/bbs/bbs_caller.h"
#include "door/bbs/call_allowance.h"
#include "door/correspondence/vxinfo.h"
#include "door/runtime/child_output.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_session.h"
#include "door/runtime/key_input.h"
#include "door/runtime/local_screen.h"
#include "door/runtime/program_launch.h"
#include "door/runtime/session.h"
#include "door/runtime/session_line.h"
#include "door/runtime/session_time.h"
#include "door/runtime/work_area.h"
#include "door/services/service_screen.h"
#include "platform/caller_line.h"
#include "platform/local_console.h"
#include "platform/paths.h"
#include "platform/program_end.h"
#include "platform/record_file.h"
#include "platform/signals.h"

namespace {

constexpr const char* kInfoFile = "VXINFO.DAT";

void ChangeToModules() {
  if (!platform::ChangeDirectory(gConfig.modulesPath)) platform::RunTimeError(gConfig.modulesPath, errno);
}

VxInfo InfoFromCall() {
  UpdateMinutesLeft();
  VxInfo v;
  v.userFullName = gSession.userFullName;
  v.recordIndex = static_cast<std::int32_t>(gCall.recordIndex);
  v.comPort = static_cast<std::int16_t>(gSession.comPort);
  v.baudRate = gSession.baudRate;
  v.minutesLeft = gCaller.minutesLeft;
  v.kbLeft = gCaller.kbLeft;
  v.securityLevel = static_cast<std::int16_t>(gSession.securityLevel);
  v.location = gCaller.location;
  v.robbingEnabled = gAccount.robbingEnabled != 0;
  v.insuranceDays = gAccount.insuranceDays;
  v.timeDepositedToday = gAccount.timeDepositedToday;
  v.kbDepositedToday = gAccount.kbDepositedToday;
  v.timeWithdrawnToday = gAccount.timeWithdrawnToday;
  v.kbWithdrawnToday = gAccount.kbWithdrawnToday;
  v.timeBanked = gAccount.timeBanked;
  v.kbBanked = gAccount.kbBanked;
  v.timeLoan = gAccount.timeLoan;
  v.kbLoan = gAccount.kbLoan;
  v.colourN = static_cast<std::uint8_t>(gSession.colourN);
  v.colourB = static_cast<std::uint8_t>(gSession.colourB);
  v.colourP = static_cast<std::uint8_t>(gSession.colourP);
  v.colourH = static_cast<std::uint8_t>(gSession.colourH);
  v.statusForeground = static_cast<std::uint8_t>(gSession.statusForeground);
  v.statusBackground = static_cast<std::uint8_t>(gSession.statusBackground);
  return v;
}

// The caller's record as the file holds it now (a module may have changed it).
void ReloadAccount() {
  platform::RecordFile& file = OpenBankFile();
  const auto record = gCall.recordIndex >= 0 ? file.Read(static_cast<std::uint64_t>(gCall.recordIndex)) : std::nullopt;
  if (!record) platform::RunTimeError(file.Path(), 0);
  gAccount = DecodeRecord<BankAccount>(*record);
}

void ApplyInfo(const VxInfo& v, const ModuleEntry& module) {
  gSession.userFullName = v.userFullName;
  if (v.recordIndex != gCall.recordIndex) {
    if (v.recordIndex >= 0 && static_cast<std::uint64_t>(v.recordIndex) < OpenBankFile().RecordCount()) {
      gCall.recordIndex = v.recordIndex;
      ReloadAccount();
    } else {
      // A record that is not there: the caller keeps the account in use.
      WriteLog("Module " + module.moduleName + " gave record " + std::to_string(v.recordIndex) +
               " outside BANKINFO.DAT, ignored");
    }
  }
  gSession.comPort = v.comPort;
  gSession.baudRate = v.baudRate;
  // The module moves no more of the call's allowance than its host takes back.
  const std::int64_t minutesMoved = std::int64_t{v.minutesLeft} - gCaller.minutesLeft;
  const std::int64_t minutesTaken =
      minutesMoved >= 0 ? CapMinutesIn(ClampToLong(minutesMoved)) : -CapMinutesOut(ClampToLong(-minutesMoved));
  const std::int64_t kbMoved = std::int64_t{v.kbLeft} - gCaller.kbLeft;
  const std::int64_t kbTaken = kbMoved >= 0 ? CapKbIn(ClampToLong(kbMoved)) : -CapKbOut(ClampToLong(-kbMoved));
  gCaller.minutesIntoCall += minutesTaken;
  gCaller.minutesLeft = ClampToLong(gCaller.minutesLeft + minutesTaken);
  // Exactly these minutes from now: the module's own run time is not charged.
  SecondsLeft();  // moves the session start back a day after midnight
  gSession.timeLimit = (SecondsSinceMidnight() - gSession.sessionStart) + gCaller.minutesLeft * 60.0;
  UpdateMinutesLeft();
  gCaller.kbLeft = ClampToLong(gCaller.kbLeft + kbTaken);
  gCaller.securityLevel = v.securityLevel;
  gAccount.userLocation = v.location;
  gAccount.robbingEnabled = v.robbingEnabled ? 1 : 0;
  gAccount.insuranceDays = v.insuranceDays;
  gAccount.timeDepositedToday = v.timeDepositedToday;
  gAccount.kbDepositedToday = v.kbDepositedToday;
  gAccount.timeWithdrawnToday = v.timeWithdrawnToday;
  gAccount.kbWithdrawnToday = v.kbWithdrawnToday;
  gAccount.timeBanked = v.timeBanked;
  gAccount.kbBanked = v.kbBanked;
  gAccount.timeLoan = v.timeLoan;
  gAccount.kbLoan = v.kbLoan;
  gSession.colourN = v.colourN;
  gSession.colourB = v.colourB;
  gSession.colourP = v.colourP;
  gSession.colourH = v.colourH;
  gSession.statusForeground = v.statusForeground;
  gSession.statusBackground = v.statusBackground;
}

// The figures the module left in `modules`; a missing or damaged file ends
// the door through the run-time error report (the exit handler saves the
// account).  Read by its full name from the door's own directory, so that
// the exit handler's relative paths (drop file, log) still hold.
void ReadBackInfo(const ModuleEntry& module, const std::string& modules) {
  const std::string path = platform::ResolveFile(modules, kInfoFile);
  errno = 0;
  const auto lines = platform::ReadTextLines(path);
  if (!lines) platform::RunTimeError(path, errno != 0 ? errno : ENOENT);
  const VxInfoReadBack read = ParseVxInfo(*lines);
  if (!read.info) platform::RunTimeError(path, read.badLine > static_cast<int>(lines->size()) ? 0 : EINVAL);
  ApplyInfo(*read.info, module);
  // Stored at once, as before the run: the module may have given something
  // for them that a door killed before its exit must not undo.
  SaveCallNow();
  platform::DeleteFile(path);
}

// The program's standard streams and environment: the caller's line (the
// SysOp's terminal in a local call), named in VLTRN_PORT.
ChildStreams ModuleStreams(platform::CallerLine* line) {
  ChildStreams streams;
  if (line == nullptr) {
    streams.environment.emplace_back("VLTRN_PORT", std::nullopt);
    return streams;
  }
  streams.input = line->InputDescriptor();
  streams.output = line->OutputDescriptor();
  streams.environment.emplace_back("VLTRN_PORT", platform::CallerLineDevice(gSession.comPort));
  return streams;
}

[[noreturn]] void CannotTakeLineBack(const ModuleEntry& module) {
  LocalTextColour(7, 0);
  LocalClearScreen();
  LocalWriteLn();
  LocalWriteLn("Cannot re-initialize COM" + std::to_string(gSession.comPort) + " after execution of " +
               module.commandLine + "!");
  LocalWriteLn("Please fix or remove this module!");
  LocalWriteLn();
  platform::EndProgram(0);
}

}  // namespace

void RunModule(const ModuleEntry& module) {
  // The module sees the account as the door holds it, and may change the file.
  // The drop file goes first, as at the exit: the account then holds the
  // call's deposits, and a door killed while the module runs must not leave
  // them both banked and still in the BBS allowance.
  SaveCallNow();
  CloseBankFile();

  const std::string before = platform::CurrentDirectory();
  ChangeToModules();
  const std::string modules = platform::CurrentDirectory();
  const std::string info = FormatVxInfo(InfoFromCall());
  platform::WriteFileAtomically(platform::ResolveFile("", kInfoFile),
                                std::vector<std::uint8_t>(info.begin(), info.end()));

  platform::CallerLine* line = IsLocalMode() ? nullptr : SessionLine();
  SendPendingOutput();
  if (line != nullptr) line->Suspend();
  else platform::Console().Suspend();  // a local call: the module has the SysOp's terminal
  const LaunchResult run =
      RunProgramFile(platform::ResolvePath(platform::NormaliseSeparators(module.commandLine)), ModuleStreams(line));
  // Whatever the module's own exit code, it ran; only a failure to start counts.
  const bool failed = !run.childRan;
  const bool signalled = platform::TerminationSignal() != 0;
  // Back home before anything can end the door.
  platform::ChangeDirectory(before);
  if (line == nullptr) {
    platform::Console().Resume();
  } else if (!signalled && line->CarrierDetect()) {
    // A dropped line is ended as a lost carrier by the next session check.
    if (!line->Resume()) CannotTakeLineBack(module);
    line->SetSpeed(gSession.baudRate);
  }

  ReloadAccount();
  // A hang-up or termination while the module ran: end now, saving the account.
  EndSessionOnSignal();
  if (failed) {
    ShowWorkPage("Error", "`NSorry, this module is unavailable, please inform the SysOp!");
    Pause(2);
    return;
  }
  ReadBackInfo(module, modules);
}

void ExternalModulesMenu() {
  const auto path = platform::FindFileIgnoringCase(gCall.dataDirectory, "MODULES.IDX");
  const auto lines = path ? platform::ReadTextLines(*path) : std::nullopt;
  if (!lines) {
    ShowWorkPage("External Modules", "Sorry, no external modules are available!");
    Pause(2);
  } else {
    const std::vector<ModuleEntry> modules = ParseModuleIndex(*lines);
    ClearWorkArea();
    ShowWorkTitle("External Modules");
    std::string text;
    for (std::size_t i = 1; i <= modules.size(); ++i) {
      text += "`P" + std::string(1, static_cast<char>('A' + i - 1)) + "`B] `N" + modules[i - 1].moduleName + " `|";
      if (i % 3 == 0 && i < modules.size()) {
        ShowWorkText(text + " `|`NPress any key...");
        DoorReadKey();
        ClearWorkArea();
        ShowWorkTitle(" External Modules");
        text.clear();
      }
    }
    ShowWorkText(text + " `|`NSelect: ");
    const char key = ReadUpperKey();
    if (key >= 'A' && key < static_cast<char>('A' + modules.size())) RunModule(modules[static_cast<std::size_t>(key - 'A')]);
  }
  BackToMenu();
}
