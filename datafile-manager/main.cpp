// VXDFM: the SysOp's full-screen editor of the bank's data files, run in the
// bank's data directory.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/message_base.h"
#include "common/records/bank_state.h"
#include "datafile-manager/data_files.h"
#include "datafile-manager/main_menu.h"
#include "platform/local_console.h"
#include "platform/program_end.h"
#include "platform/record_file.h"

namespace {

constexpr const char* kUsage =
    "Usage: VXDFM [--help]\n"
    "Vaulteron Datafile Manager, the SysOp's full-screen editor of the bank's data\n"
    "files: it edits the accounts (BANKINFO.DAT), the investments (INVEST.DAT) and\n"
    "the cheques (CHEQUES.DAT), shows the messages (VXMSGHDR.DAT, VXMSGTXT.DAT) and\n"
    "marks them deleted, and journals changed balances in PASSBOOK.DAT.\n"
    "Start it on a terminal in the bank's data directory, once the door has run\n"
    "there (VLTRN.DAT); it takes no other switches.\n"
    "\n"
    "While an editor is open it holds the bank's in-use flag (VXINUSE.FLG), so\n"
    "that no caller enters and the nightly run waits; while a caller, the nightly\n"
    "run or another VXDFM holds it, the editors are read-only and say who holds it;\n"
    "so they are while a killed visit or night waits to be finished (VXJOURNL.DAT,\n"
    "VLTRN.JNL).\n"
    "In a list, Del asks before it deletes; in a form, Esc or F2 saves.\n"
    "\n"
    "Exit status: 0 done (or the bank has not run yet), 1 no terminal, 2 an\n"
    "input/output error on a data file.\n";

// The bank must have run once: VLTRN.DAT holds its state record.  A file that
// is there but too short for the record is damaged, an input/output error
// like any other.
bool BankHasRun() {
  platform::RecordFile state;
  const std::string path = dfm::DataFilePath(dfm::kStateFile);
  // Whatever makes Open fail, the answer is that the bank has not run, and main then ends with
  // status 0.
  if (!state.Open(path, BankState::kSize)) return false;
  std::vector<std::uint8_t> record(BankState::kSize);
  if (!state.Read(0, record)) platform::RunTimeError(path, 0);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The arguments are looked at before a data file or the console is touched, so the help also
  // appears outside the bank's directory and without a terminal. Other words are passed over:
  // `VXDFM x --help` still prints the text.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  // Asked before the console is fetched, so that these two lines go out as plain standard output
  // and not onto a full-screen display.
  if (!BankHasRun()) {
    std::puts("Sorry, Vaulteron must be run at least once before Vaulteron DataFile Manager");
    std::puts("can operate.");
    return 0;
  }
  platform::LocalConsole& console = platform::Console();
  if (console.Headless()) {
    std::fputs("VXDFM: needs a terminal for its full-screen display.\n", stderr);
    return 1;
  }
  // The message base must be set up before the menu runs, since the message viewer opens its texts
  // through it.
  SetMessageBaseDirectory("");
  ResetMessageBase();
  dfm::RunMainMenu();
  // RunMainMenu leaves a cleared screen behind; Refresh has to come before Shutdown, while the
  // console is still there to show it.
  console.Refresh();
  console.Shutdown();
  platform::EndProgram(0);
}
