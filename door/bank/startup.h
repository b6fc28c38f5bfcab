#pragma once
// The door's main line from the start of the program.
//
//   RunDoor()            the whole run; main() calls it after SetCommandLine and
//                        platform::SetProgramPath.  It never returns.
//     RunStartupCommon() screen header, configuration, BBS path, data
//                        directory and BBS family: the steps every run shares.
//     RunMaintenanceMode() the nightly run (-MAINT / -M): rule, call set-up,
//                        RunMaintenance, exit code 0.
//     RunCall()          a caller's visit: drop file, door library, account,
//                        entry notices, main menu and exit.
//   CallSetUp()          the per-call values (random seed, pause, speed class,
//                        time limit, names); shared by the call and the
//                        maintenance run.

// True when the command line asks for the usage text (--help, -?, /?).
bool HelpRequested();
void PrintUsage();

[[noreturn]] void RunDoor();
void RunStartupCommon();
[[noreturn]] void RunMaintenanceMode();
[[noreturn]] void RunCall();
void CallSetUp();
// The closing screen of a visit, then the end of the program (exit code 0)
// through the exit handlers, which save the drop file and the account.  A
// forced return (a caught robber) leaves out the closing pause and the
// "Returning user to BBS" log line.
[[noreturn]] void LeaveBank(bool forced);
