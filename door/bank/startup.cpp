// The door's main line: the start-up steps in their order, then either the
// nightly maintenance or a caller's visit.
#include "door/bank/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>

#include "common/command_line.h"
#include "common/cp437.h"
#include "common/date_text.h"
#include "common/in_use_flag.h"
#include "common/message_base.h"
#include "common/real_convert.h"
#include "common/records/bank_account.h"
#include "common/records/passbook_entry.h"
#include "common/screen_save.h"
#include "common/text.h"
#include "common/version.h"
#include "door/bank/account_journal.h"
#include "door/bank/account_load.h"
#include "door/bank/activity_log.h"
#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "door/bank/config.h"
#include "door/bank/loan_collection.h"
#include "door/bank/local_progress.h"
#include "door/bank/main_menu.h"
#include "door/bank/main_screen.h"
#include "door/bank/node_placeholders.h"
#include "door/bank/passbook.h"
#include "door/bank/owed_bbs_charges.h"
#include "door/bank/pause.h"
#include "door/bank/save_on_exit.h"
#include "door/bank/unknown_switches.h"
#include "door/bbs/bbs_caller.h"
#include "door/bbs/bbs_errors.h"
#include "door/bbs/bbs_host.h"
#include "door/bbs/drop_file.h"
#include "door/correspondence/cheque_delivery.h"
#include "door/correspondence/message_delivery.h"
#include "door/maintenance/maintenance.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/in_use_file.h"
#include "door/runtime/local_screen.h"
#include "door/runtime/session.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/plain_file.h"
#include "platform/program_end.h"
#include "platform/random.h"
#include "platform/record_file.h"

namespace {

// The text after the two characters of the switch, with the directory end
// added (a bare -P names the root).
std::string BbsPathFromSwitch(const std::string& parameter) {
  const std::string path = parameter.size() > 2 ? parameter.substr(2) : "";
  return path.empty() ? "/" : platform::WithTrailingSlash(path);
}

// The notice under the title at entry.
const std::string kEntryNotice = "Your allowance, banked between calls";

std::string Rule(std::size_t count) { return RepeatChar(count, cp437::kHLine); }

// Expanded, to the caller only, with CR LF.
void CallerLine(const std::string& text) { RemoteWrite(ExpandColourCodes(text) + "\r\n"); }

// The caller's screen of a bank that cannot be entered now: the red title
// rule, the lines in white, the red closing rule.
void ClosedBankScreen(std::initializer_list<std::string> lines) {
  DoorClearScreen();
  DoorWriteLn("\x1b[0;31m" + Rule(3) + "\x1b[1;31m[\x1b[1;37m" + ProductTitle() + "\x1b[1;31m]\x1b[0;31m" +
              Rule(57));
  for (const std::string& line : lines) DoorWriteLn("\x1b[1;37m" + line);
  DoorWriteLn("\x1b[0;31m" + Rule(78));
}

[[noreturn]] void RefuseBankInUse(int node) {
  ClosedBankScreen({" Sorry, Vaulteron is already being used by " + InUseHolderText({node, gSession.inUseHolderName}) +
                        ",",
                    " and cannot be run by more than one person at the same time.  Please try",
                    " again in a few minutes."});
  platform::EndProgram(0);
}

// A nightly run that was stopped part-way left its journal; the block it
// was in may be made again, so no caller may change an account before the
// next run has finished the night.
void RefuseUnfinishedNight() {
  const std::string journal = platform::ResolveFile(gCall.dataDirectory, "VLTRN.JNL");
  if (!platform::FileExists(journal)) return;
  ClosedBankScreen({" Sorry, Vaulteron is closed until its nightly maintenance has finished.",
                    " Please try again later."});
  WriteLog("Nightly maintenance unfinished, returning user to BBS");
  RefuseToStart(journal + ": the nightly maintenance stopped part-way; run VLTRN -MAINT to finish it");
}

[[noreturn]] void RefuseNoAnsi() {
  LocalClearScreen();
  const std::string bullet(1, cp437::kBullet);
  DoorWriteLn("\f\r" + Rule(3) + "[" + ProductTitle() + "]" + Rule(57));
  DoorWriteLn(" " + bullet + " Sorry, Vaulteron requires ANSI capabilities to run");
  DoorWriteLn(" " + bullet + " If you have ANSI enabled and are getting this message, please ask the SysOp to");
  DoorWriteLn("   enable ANSI Correction in Vaulteron Setup");
  DoorWriteLn(" " + bullet + " Returning to BBS...");
  DoorWriteLn(Rule(78));
  WriteLog("ANSI emulation not detected, returning user to BBS");
  Pause();
  platform::EndProgram(0);
}

[[noreturn]] void RefuseLockedOut(int days) {
  DoorClearScreen();
  DoorWriteLn("\x1b[0;31m" + Rule(28) +
              "\x1b[1;31m[\x1b[1;37;41m Vaulteron Lockout \x1b[1;31;40m]\x1b[0;31m" + Rule(29));
  DoorWriteLn("\x1b[1;37m   Due to a failed attempt at a robbery, you have been automatically locked");
  DoorWriteLn("\x1b[1;37m   out of Vaulteron.  You have " + std::to_string(days) +
              " days left before you can re-enter the bank.");
  DoorWriteLn("\x1b[0;31m" + Rule(78));
  Pause(2);
  WriteLog("User locked out of Vaulteron: " + std::to_string(days) + " days remaining");
  WriteLog("Returning user to BBS");
  platform::EndProgram(0);
}

// A link or a special file where a bank file belongs is refused by every
// open.  The files a visit first opens only later (those above are all
// opened during the start) are looked at now, so that the refusal comes
// before the caller can begin anything.
void RefuseOddFile(const std::string& path) {
  if (const std::string kind = platform::OddFileKindAt(path); !kind.empty())
    RefuseToStart(path + " is " + kind + ", not a plain file: the bank neither follows links nor reads special "
                  "files in its files' places, so the visit does not start");
}

// The bank's other files that a visit reads or writes (the in-use flag too,
// whose lock file is opened as it is found).
void RefuseOddBankFiles() {
  const std::string& data = gCall.dataDirectory;
  for (const char* name :
       {"VXINUSE.FLG", "CHEQUES.DAT", "INVEST.DAT", "VXJOURNL.DAT", "VXMSGHDR.DAT", "VXMSGTXT.DAT", "MODULES.IDX"})
    RefuseOddFile(platform::ResolveFile(data, name));
  RefuseOddFile(platform::ResolveFile(gConfig.modulesPath, "VXINFO.DAT"));
}

// A visit whose changes could not be saved must not begin: every file the
// visit writes is looked at first, and the first that cannot be written stops
// the start before anything (the in-use flag included) has been touched.
void RefuseUnwritableFiles() {
  const std::string& data = gCall.dataDirectory;
  const struct {
    std::string path;
    bool replacedWhole;
  } files[] = {
      {platform::ResolveFile(data, "BANKINFO.DAT"), false},
      {platform::ResolveFile(data, "PASSBOOK.DAT"), false},
      {platform::ResolveFile(data, "VLTRN.DAT"), true},
      {platform::ResolveFile(data, "VXINUSE.FLG"), false},
      {CurrentBbsHost().WayBackPath(), true},
      {LogFilePath(), false},
  };
  for (const auto& file : files) {
    if (file.path.empty()) continue;
    if (const int error = platform::WriteRefusal(file.path, file.replacedWhole); error != 0)
      RefuseToStart(file.path + " cannot be written (" + std::strerror(error) +
                    "): the visit could not be saved, so it does not start");
  }
}

void StartDoorLibrary() {
  LocalProgressLine("Initializing Communications...");
  // The library greets the line; the local start-up screen stays as it was.
  SaveScreen();
  const std::optional<SessionDropInfo> given = CurrentBbsHost().Session(gCaller);
  InitLinkhaven(gCall.bbsPath, given ? &*given : nullptr);
  RestoreScreen();
  CurrentBbsHost().CheckAgainstSession();
  gSession.checksSuspended = true;
  CheckSession(true);
}

void GreetCaller() {
  const std::string bullet(1, cp437::kBullet);
  const platform::LocalTime now = platform::Now();
  CallerLine("");
  CallerLine("`B" + Rule(3) + "`P[`N" + ProductTitle() + "`P]`B" + Rule(57));
  CallerLine("`P " + bullet + " `N" + kEntryNotice);
  CallerLine("`P " + bullet + " `NCompiled on 06/24/95 at 03:06pm");
  CallerLine("`P " + bullet + " `NInitializing on " + ShortDateText(now) + " at " + TimeText(now));
}

}  // namespace

[[noreturn]] void LeaveBank(bool forced) {
  const std::string bullet(1, cp437::kBullet);
  DoorClearScreen();
  DoorWriteLn(ExpandColourCodes("`B" + Rule(3) + "`P[`N" + ProductTitle() + "`P]`B" + Rule(57)));
  DoorWriteLn(ExpandColourCodes("`P " + bullet + " `NSaving bank information..."));
  DoorWriteLn(ExpandColourCodes("`P " + bullet + " `NReturning to `B[`P" + gSession.bbsName + "`B]`N..."));
  DoorWriteLn(ExpandColourCodes("`B" + Rule(78)));
  if (!forced) {
    Pause();
    WriteLog("Returning user to BBS");
  }
  platform::EndProgram(0);
}

bool HelpRequested() {
  for (int i = 1; i <= ParamCount(); ++i) {
    const std::string p = ParamStr(i);
    if (UpperCase(p) == "--HELP" || p == "-?" || p == "/?") return true;
  }
  return false;
}

void PrintUsage() {
  std::fputs(
      "Usage: VLTRN -P<BBS path> [-N<node>] [-1]\n"
      "       VLTRN -P<BBS path> [-DROPFILE=<path>] [-ALIAS=<name>] [-CREDITS=<bytes>]\n"
      "             [-TIMEBANK=<minutes>]\n"
      "       VLTRN -P<BBS path> -MAINT [-REMOVEMISSING] [-USERS=<file>]\n"
      "\n"
      "Vaulteron, the bank door for RemoteAccess, SuperBBS, Concord, Synchronet and\n"
      "every BBS that writes DOOR32.SYS.  VLTRN.CFG's bbsType names the host:\n"
      "1 RemoteAccess, 2 SuperBBS, 3 Concord (EXITINFO read and written back),\n"
      "4 Synchronet (DOOR32.SYS read, MODUSER.DAT written back), 5 any other host\n"
      "that writes DOOR32.SYS (nothing written back: trades with the call's time\n"
      "and KB are closed).\n"
      "\n"
      "  -P<path>   directory of the BBS's drop and user files (required)\n"
      "  -DROPFILE=<path>\n"
      "             bbsType 4 and 5: the drop file the BBS wrote for this call\n"
      "             (Synchronet's %f); default DOOR32.SYS in the -P directory\n"
      "  -ALIAS=<name>\n"
      "             the caller's name as the BBS knows it: a drop file of another\n"
      "             caller is refused (not Synchronet's %A on its command line,\n"
      "             which an alias with < > | ; or \" hands to a shell)\n"
      "  -CREDITS=<bytes>\n"
      "             bbsType 4: the caller's available credits (Synchronet's %$)\n"
      "  -TIMEBANK=<minutes>\n"
      "             bbsType 4: the caller's minute bank (Synchronet's %M)\n"
      "  -DAYTIME=<token>\n"
      "             bbsType 4, given by vltrn.js only: minutes leaving the call are\n"
      "             charged to the day's time (see README)\n"
      "  -MAINT, -M run the nightly maintenance instead of a call\n"
      "  -REMOVEMISSING\n"
      "             with -MAINT: remove the accounts of users missing from the BBS's\n"
      "             user file even when they are more than half of the bank\n"
      "  -USERS=<file>\n"
      "             with -MAINT, bbsType 4: Synchronet's user.tab (default\n"
      "             ../data/user/user.tab from the -P directory); bbsType 5: a list\n"
      "             of the host's current users, one name a line (without it no\n"
      "             account is removed)\n"
      "  -N<digit>  node number\n"
      "  -1         always read DORINFO1.DEF\n"
      "  --help     show this text (also -? or /?)\n"
      "\n"
      "Switches may start with - or /, in any letter case.  The bank's files,\n"
      "VLTRN.CFG among them (written by VXSETUP), live in the directory of the\n"
      "program.\n"
      "\n"
      "Environment:\n"
      "  VLTRN_PORT     the caller's line for COMn: a device path (default\n"
      "                 /dev/ttyS<n-1>), stdio (the caller on standard input and\n"
      "                 output), socket:N (an inherited telnet socket, descriptor N)\n"
      "                 or raw:N (an inherited socket of the caller's bytes as they\n"
      "                 are, as Synchronet's socket I/O hands them over)\n"
      "  VLTRN_CHARSET  cp437 (default) or utf8: the caller's character set\n"
      "  VLTRN_MAINT_WAIT\n"
      "                 seconds the nightly run waits for a caller to leave (600)\n"
      "\n"
      "Exit status: 0 for every orderly end, refusals included; 1 after a fatal\n"
      "error with the BBS's user file, a nightly run that would remove most\n"
      "accounts or that has no room on the disk; 2 after an input/output error\n"
      "on a bank file; 3 when the nightly run found the bank in use for the\n"
      "whole wait.\n",
      stdout);
}

void RunStartupCommon() {
  LocalClearScreen();
  LocalTextColour(15);
  LocalWriteLn(" " + ProductTitle());
  LocalRule();

  gCall.maintenanceMode = FindSwitch("M") > 0;
  LocalProgressLine(gCall.maintenanceMode ? "Initializing Config..." : "Initializing Config/DDI/Dropfile...");

  SetConfigDefaults(gConfig);
  const int pathSwitch = FindSwitch("P");
  if (pathSwitch == 0) ReportError(200);
  gCall.bbsPath = BbsPathFromSwitch(ParamStr(pathSwitch));
  gCall.dataDirectory = platform::ProgramDirectory();

  LoadConfig();
  if (!SelectBbsHost(gConfig.bbsType))
    RefuseToStart("bbsType " + std::to_string(gConfig.bbsType) + " in " +
                  platform::ResolveFile(gCall.dataDirectory, "VLTRN.CFG") + " is no BBS host: " + BbsTypeChoices() +
                  " with VXSETUP");
}

void CallSetUp() {
  // The robbery game's chances: a fresh seed from the system's entropy, so
  // that no outcome follows from the time of day.
  platform::ReseedRandom();
  gSession.timeLimit = static_cast<double>(gCaller.minutesLeft) * 60.0;

  const std::string& name = gCaller.name;
  const std::size_t blank = name.find(' ');
  gSession.userFirstName = blank == std::string::npos ? std::string() : name.substr(0, blank);
  gSession.userLastName = blank == std::string::npos ? name : name.substr(blank + 1);
  gSession.userFullName = name;

  gCall.newUser = false;
  gCall.quit = false;
  const std::int32_t pause = RealToLong(gConfig.pauseSeconds * 1000.0);
  gCall.pauseMs = pause < 0 ? 0 : pause;
  gAccount = BankAccount{};
  gSession.inputForeground = gSession.colourN;
  gSession.inputBackground = ColourCycle(gSession.colourB);

  SetSpeedClass(SpeedClassFor(gSession.baudRate, gConfig));
}

namespace {

// Exit code of a nightly run that found the bank in use for the whole wait.
constexpr int kBankInUseExitCode = 3;
constexpr double kDefaultMaintenanceWaitSeconds = 600;

std::string BankStatusText() {
  return std::string("Vaulteron ") + kVersion + " [" + CurrentBbsHost().Name() + "]";
}

// VLTRN_MAINT_WAIT (whole seconds) overrides how long the nightly run waits
// for a caller to leave.
double MaintenanceWaitSeconds() {
  const char* text = std::getenv("VLTRN_MAINT_WAIT");
  if (text == nullptr || *text == '\0') return kDefaultMaintenanceWaitSeconds;
  char* end = nullptr;
  const long seconds = std::strtol(text, &end, 10);
  if (*end != '\0' || seconds < 0 || seconds > 86400) return kDefaultMaintenanceWaitSeconds;
  return static_cast<double>(seconds);
}

std::string MinutesText(double seconds) {
  const long minutes = static_cast<long>(seconds / 60);
  return minutes >= 1 ? std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes")
                      : std::to_string(static_cast<long>(seconds)) + " seconds";
}

// The nightly run takes the in-use flag as a caller does, so that no caller
// comes in while it changes the files and it never runs under a caller's
// feet.  While a caller is inside it waits a bounded time, then gives up.
void TakeBankForTheNight() {
  gSession.statusText = BankStatusText();
  gSession.userFullName = "the nightly maintenance";
  const double bound = MaintenanceWaitSeconds();
  const double start = platform::AbsoluteSeconds(platform::Now());
  bool told = false;
  for (;;) {
    const int node = CheckInUseFile("VXINUSE.FLG");
    if (node == 0) break;
    const std::string holder = InUseHolderText({node, gSession.inUseHolderName});
    const double waited = platform::AbsoluteSeconds(platform::Now()) - start;
    if (waited >= bound) {
      LocalProgressLine("Vaulteron is still in use by " + holder + " (" + gSession.inUseFilePath +
                        "); the nightly maintenance did not run, please run it again later");
      LocalRule();
      platform::EndProgram(kBankInUseExitCode);
    }
    if (!told) {
      LocalProgressLine("Vaulteron is in use by " + holder + "; waiting up to " + MinutesText(bound) +
                        " for the visit to end...");
      told = true;
    }
    platform::Sleep(bound - waited < 2 ? bound - waited : 2);
  }
  platform::InstallExitProcedure([] {
    if (gSession.inUseFileCreated) RemoveInUseFile();
    gSession.inUseFileCreated = false;
  });
}

}  // namespace

void RunMaintenanceMode() {
  LocalRule();
  TakeBankForTheNight();
  CallSetUp();
  RecoverAccountJournal();
  RunMaintenance();
  platform::EndProgram(0);
}

void RunCall() {
  ReadDropFile();
  StartDoorLibrary();
  SetLogPath(ExpandNodePlaceholders(gConfig.logPath, gSession.nodeNumber));
  RefuseUnwritableFiles();
  RefuseOddBankFiles();

  gSession.statusText = BankStatusText();
  if (const int node = CheckInUseFile("VXINUSE.FLG"); node != 0) RefuseBankInUse(node);
  RefuseUnfinishedNight();

  CallSetUp();
  // With ANSI correction the caller counts as ANSI-capable everywhere, so the
  // colour and cursor primitives send their sequences too.
  if (gConfig.ansiCorrection != 0) gSession.ansi = true;
  if (!gSession.ansi) RefuseNoAnsi();
  WriteLog(ProductTitle() + " Initialized");
  GreetCaller();
  // The greeting reaches the caller before the account files are read: on a
  // large bank that takes a moment, with no wait for output to go out at.
  FlushDoorOutput();

  LocalProgressLine("Initializing & Checking Userfile...");
  SetMessageBaseDirectory(gCall.dataDirectory);
  ResetMessageBase();
  // An operation a crash cut short is finished before the account is read.
  RecoverAccountJournal();
  LoadAccount();
  InstallSaveOnExit();
  CallerLine("`P " + std::string(1, cp437::kBullet) + " `NLoading Vaulteron...");
  CallerLine("`B" + Rule(78));

  LocalProgressLine("Starting Vaulteron");
  WriteBankState(gCall.recordIndex);
  LocalRule();
  Pause();
  if (gAccount.robPenalty.lockoutDays > 0) RefuseLockedOut(gAccount.robPenalty.lockoutDays);

  gSession.checksSuspended = false;
  CheckSession(true);
  DrawMainScreen();
  if (gCall.newUser) {
    NewUserDialogue();
  } else {
    PostPassbook(kItemUPD, 0, 0, 0, 0);
  }
  gCall.newUser = false;

  DeliverCheques();
  DeliverMessages();
  CollectLoanPayments();
  CollectOwedBbsCharges();
  MainMenu();
  LeaveBank(false);
}

void RunDoor() {
  if (HelpRequested()) {
    PrintUsage();
    platform::EndProgram(0);
  }
  NameUnknownSwitches();
  RunStartupCommon();
  if (gCall.maintenanceMode) RunMaintenanceMode();
  RunCall();
}
