#include "door/runtime/session.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/cp437.h"
#include "common/text.h"
#include "door/runtime/ansi_interpreter.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/in_use_file.h"
#include "door/runtime/local_screen.h"
#include "door/runtime/session_line.h"
#include "door/runtime/session_time.h"
#include "door/runtime/status_bar.h"
#include "door/runtime/stdio_refusal.h"
#include "platform/local_console.h"
#include "platform/paths.h"
#include "platform/program_end.h"
#include "platform/record_file.h"
#include "platform/signals.h"

namespace {

std::unique_ptr<platform::CallerLine> line;
bool exitProcedureInstalled = false;
bool sessionEnding = false;  // the time limit or a carrier loss is ending it

// Releases the line (DTR stays as it is, so the caller goes back to the BBS)
// and removes the in-use file this session wrote.
void LibraryExitProcedure() {
  FlushDoorOutput();
  if (line) {
    line->Release();
    line.reset();
  }
  if (gSession.inUseFileCreated) {
    RemoveInUseFile();
    gSession.inUseFileCreated = false;
  }
  platform::Console().Refresh();
  platform::Console().Shutdown();
}

// A blue bullet and a white message, then a rule: the start-up refusals.
// `reason`, when known, tells the SysOp what to mend.
[[noreturn]] void StartupFailure(const std::string& message, const std::string& reason = {}) {
  LocalTextColour(9);
  LocalWrite(std::string(" ") + cp437::kBullet + " ");
  LocalTextColour(15);
  LocalWriteLn(message);
  if (!reason.empty()) {
    LocalTextColour(7);
    LocalWriteLn("   " + reason);
  }
  LocalTextColour(1);
  LocalWriteLn(std::string(77, cp437::kHLine));
  TellStdioCallerOfRefusal({"Vaulteron cannot start: please tell the SysOp.", message, reason});
  platform::EndProgram(0);
}

// The whole number that starts a line, as a text file's number read takes it:
// leading blanks skipped, the number ends at a blank.  A line that does not
// start with one is an input error on the drop file, reported with its line.
std::int32_t NumberLine(const std::vector<std::string>& lines, std::size_t index, const std::string& path) {
  const std::string trimmed = TrimLeft(lines[index]);
  const std::string token = trimmed.substr(0, trimmed.find(' '));
  if (token.empty()) return 0;
  const std::int32_t value = StrToLong(token);
  if (value == -1 && token != "-1")
    platform::RunTimeError(path + " line " + std::to_string(index + 1), EINVAL,
                           "\"" + VisibleText(token) + "\" is not a whole number");
  return value;
}

// Line 4 names the port: COM0 for a local call, COM1..COM9 for a line.
int PortLine(const std::string& text, bool present, const std::string& path) {
  if (text.size() >= 4 && UpperCase(text.substr(0, 3)) == "COM" && text[3] >= '0' && text[3] <= '9') return text[3] - '0';
  StartupFailure(path + " line 4 " +
                 (!present ? std::string("is missing") : "(\"" + VisibleText(text) + "\") names no port") +
                 ": COM0 for a local call, COM1 to COM9 for a caller's line");
}

void ReadCommandLine() {
  for (int i = 1; i <= ParamCount(); ++i) {
    const std::string p = ParamStr(i);
    if (p.size() < 2) continue;
    const char which = static_cast<char>(std::toupper(static_cast<unsigned char>(p[1])));
    if (which == 'N') {
      // One digit: -N12 is node 1.
      if (p.size() >= 3 && p[2] >= '0' && p[2] <= '9') gSession.nodeNumber = p[2] - '0';
    } else if (which == '1') {
      gSession.useDorinfo1 = true;
    } else if (which == 'P') {
      gSession.pathSwitch = p.substr(2);
    }
  }
}

void ReadDropFile(const std::string& dropFileDirectory) {
  const std::string name =
      gSession.useDorinfo1 ? "DORINFO1.DEF" : "DORINFO" + std::to_string(gSession.nodeNumber) + ".DEF";
  const auto path = platform::FindFileIgnoringCase(dropFileDirectory, name);
  auto read = path ? platform::ReadTextLines(*path) : std::nullopt;
  if (!read) {
    // Not "not found" when the system said otherwise (no descriptor left, an
    // I/O error): that is a run-time error, with the system's words.
    const std::string tried = path ? *path : platform::JoinPath(dropFileDirectory, name);
    const int why = platform::ReadRefusal(tried);
    if (platform::IsSystemShortage(why)) platform::RunTimeError(tried, why);
    StartupFailure(dropFileDirectory + name + " not found!",
                   why != 0 && why != ENOENT ? std::string(std::strerror(why)) : std::string());
  }
  std::vector<std::string> lines = std::move(*read);
  const std::size_t given = lines.size();
  lines.resize(12);
  gSession.bbsName = ProperCase(lines[0]);
  gSession.sysopFirstName = ProperCase(lines[1]);
  gSession.sysopLastName = ProperCase(lines[2]);
  gSession.sysopFullName = gSession.sysopFirstName + " " + gSession.sysopLastName;
  gSession.comPort = PortLine(lines[3], given >= 4, *path);
  // Line 5: "2400 BAUD,N,8,1".
  gSession.baudRate = static_cast<std::uint16_t>(LeadingDigits(lines[4]) & 0xFFFF);
  // Real drop files keep line 6 at 0 and give the graphics mode on line 10
  // (0 ASCII, 1 ANSI, 2 AVATAR, 3 RIP); either one turns ANSI on.
  const std::string graphics = Trim(lines[9]);
  gSession.ansi = lines[5] == "1" || (!graphics.empty() && StrToLong(graphics) > 0);
  gSession.userFirstName = ProperCase(lines[6]);
  gSession.userLastName = ProperCase(lines[7]);
  gSession.userFullName = gSession.userFirstName + " " + gSession.userLastName;
  gSession.location = ProperCase(lines[8]);
  gSession.securityLevel = static_cast<std::int16_t>(NumberLine(lines, 10, *path));
  gSession.timeLimit = static_cast<double>(NumberLine(lines, 11, *path)) * 60.0;
}

// The session from a host's own drop file: the names split as DORINFO's are.
void TakeGivenSession(const SessionDropInfo& d) {
  gSession.bbsName = d.bbsName;
  const std::size_t sysopBlank = d.sysopName.find(' ');
  gSession.sysopFirstName = d.sysopName.substr(0, sysopBlank);
  gSession.sysopLastName = sysopBlank == std::string::npos ? std::string() : d.sysopName.substr(sysopBlank + 1);
  gSession.sysopFullName = gSession.sysopFirstName + " " + gSession.sysopLastName;
  // Any line number opens the line VLTRN_PORT names.
  gSession.comPort = d.onLine ? 1 : 0;
  gSession.baudRate = static_cast<std::uint16_t>(d.baudRate > 65535 ? 65535 : d.baudRate);
  gSession.ansi = d.ansi;
  const std::size_t blank = d.userName.find(' ');
  gSession.userFirstName = d.userName.substr(0, blank);
  gSession.userLastName = blank == std::string::npos ? std::string() : d.userName.substr(blank + 1);
  gSession.userFullName = gSession.userFirstName + " " + gSession.userLastName;
  gSession.location.clear();
  gSession.securityLevel = d.securityLevel;
  gSession.timeLimit = static_cast<double>(d.minutesLeft) * 60.0;
  if (d.node > 0) gSession.nodeNumber = d.node;
}

}  // namespace

platform::CallerLine* SessionLine() { return line.get(); }

void EndSessionOnSignal() {
  const int signal = platform::TerminationSignal();
  if (signal == 0 || platform::Ending()) return;
  // As a carrier loss, but at once: the BBS follows up with SIGKILL soon.
  ShowStatusLine(1, gSession.carrierLostText);
  ShowStatusLine(2, "Exiting...");
  if (platform::Console().Headless())
    platform::Console().PlainLine(signal == 1 ? " Hang-up signal, exiting!" : " Termination signal, exiting!");
  platform::EndProgram(0);
}

void InitLinkhaven(const std::string& dropFileDirectory, const SessionDropInfo* given) {
  SetSessionLineSource([]() -> platform::CallerLine* {
    if (line) FlushDoorOutput();
    return line.get();
  });
  if (!exitProcedureInstalled) {
    platform::InstallExitProcedure(LibraryExitProcedure);
    exitProcedureInstalled = true;
  }
  platform::InstallSignalHandlers();
  gSession.statusText.clear();
  // No multitasker to detect on this system.
  gSession.underDesqview = gSession.underWindows = gSession.underOs2 = gSession.underWindowsNt = false;

  gSession.carrierLostText = std::string(" ") + cp437::kBullet + " Carrier lost, exiting!";
  gSession.timeLimitText = std::string(" ") + cp437::kBullet + " Time limit exceeded, exiting!";
  gSession.chatStartText = "SysOp breaking in for chat...";
  gSession.chatEndText = "SysOp chat mode ended...";
  gSession.nodeNumber = 1;
  gSession.sliceInterval = 100;
  gSession.inputForeground = 14;
  gSession.inputBackground = 1;
  gSession.comPort = 0;
  gSession.useDorinfo1 = false;
  gSession.shellAndChatDisabled = false;
  gSession.checksSuspended = false;
  gSession.timeLimitHeld = false;
  gSession.properCaseInput = false;
  gSession.inUseFileCreated = false;

  ReadCommandLine();

  gSession.carrierCheck = true;
  gSession.inactivityCheck = true;
  gSession.initialised = true;
  gSession.showTimeAndKb = true;
  gSession.chatActive = false;
  const double now = SecondsSinceMidnight();
  gSession.sessionStart = now;
  gSession.inactivityTimeout = 120;
  gSession.timeLimit = 60 * 60;
  gSession.lastCheckTime = now;
  gSession.statusBarMode = 1;
  gSession.lastSliceTime = now;

  if (given != nullptr) {
    TakeGivenSession(*given);
  } else {
    ReadDropFile(dropFileDirectory);
  }

  ResetLocalInterpreter();
  // Door output keeps to rows 1..23; rows 24 and 25 are the status bar's.
  platform::Console().Screen().SetWindow(1, 1, 80, 23);

  FlushDoorOutput();  // anything still meant for a line of an earlier start
  line.reset();
  ForgetCallerKeys();
  if (!IsLocalMode()) {
    gSession.fossilPort = gSession.comPort - 1;
    std::string reason;
    line = platform::OpenCallerLine(gSession.comPort, &reason);
    if (!line) StartupFailure("Fossil initialization error!", reason);
    line->SetSpeed(gSession.baudRate);
  }
  DoorWriteLn(" ");
  CheckSession(false);
  LocalTextColour(7, 0);
  SetForeground(7);
  SetBackground(0);
}

void EndSessionOnCarrierLoss() {
  if (sessionEnding || platform::Ending() || !line || !gSession.carrierCheck || line->CarrierDetect()) return;
  sessionEnding = true;
  ReleaseTimeSlice();
  ShowStatusLine(1, gSession.carrierLostText);
  ShowStatusLine(2, "Exiting...");
  if (platform::Console().Headless()) platform::Console().PlainLine(gSession.carrierLostText);
  DelaySliced(1500);
  platform::EndProgram(0);
}

void CheckSession(bool force) {
  if (!gSession.initialised) {
    LocalWriteLn();
    LocalWriteLn("Linkhaven Error:");
    LocalWriteLn();
    LocalWriteLn("Please initialize program using InitLinkhaven procedure.");
    LocalWriteLn("Linkhaven functions cannot be used until this procedure is called.");
    LocalWriteLn();
    platform::EndProgram(0);
  }
  if (sessionEnding || platform::Ending()) return;
  EndSessionOnSignal();
  if (gSession.checksSuspended) return;
  const double now = SecondsSinceMidnight();
  // Past midnight the time of day is smaller than the last check: due as well.
  if (now >= gSession.lastCheckTime + 1.0 || now < gSession.lastCheckTime) {
    gSession.lastCheckTime = now;
  } else if (!force) {
    return;
  }
  if (!gSession.timeLimitHeld && SecondsLeft() <= 0) {
    sessionEnding = true;
    DoorWrite("\x1b[0m");
    SetForeground(12);
    DoorClearScreen();
    DoorWriteLn("");
    DoorWrite(gSession.timeLimitText);
    DoorWriteLn("");
    if (platform::Console().Headless()) platform::Console().PlainLine(gSession.timeLimitText);
    DelaySliced(1000);
    platform::EndProgram(0);
  }
  EndSessionOnCarrierLoss();
  ShowStatusBar();
  ReleaseTimeSlice();
}

bool IsLocalMode() { return gSession.comPort == 0; }

void HangUp() {
  CheckSession(false);
  if (IsLocalMode() || !line) return;
  DelaySliced(400);
  line->SetDtr(false);
  DelaySliced(400);
  line->SetDtr(true);
  DelaySliced(400);
}
