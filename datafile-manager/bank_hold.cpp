#include "datafile-manager/bank_hold.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/in_use_flag.h"
#include "datafile-manager/data_files.h"
#include "platform/file_lock.h"
#include "platform/program_end.h"
#include "platform/record_file.h"

namespace dfm {
namespace {

platform::FileLock flag;
std::string readOnlyReason;

// The manager runs at the SysOp's keyboard, on no node of the BBS.
constexpr int kNoNode = 0;

void LetGo() {
  if (flag.Held()) flag.RemoveAndRelease();
}

}  // namespace

BankHold::BankHold() {
  static const bool exitProcedure = [] {
    // A run-time error ends the program from anywhere: the flag goes with it.
    platform::InstallExitProcedure(LetGo);
    return true;
  }();
  (void)exitProcedure;
  readOnlyReason.clear();
  const std::string path = DataFilePath(kInUseFlagName);
  // A directory the manager may not write can still be looked at.
  if (const int refusal = platform::WriteRefusal(path); refusal != 0) {
    readOnlyReason = std::string(kInUseFlagName) + " cannot be written (" + std::strerror(refusal) + ")";
    return;
  }
  if (flag.TryTake(path) == platform::FileLock::Result::kHeldElsewhere) {
    readOnlyReason = "Vaulteron is in use by " + InUseHolderText(ReadInUseHolder(path));
    return;
  }
  // What a kill cut short is finished later from the records as they were
  // then: the caller's account only while it is unchanged, the night's
  // rewritten files over the live ones.  An edit saved before that would be
  // undone, or leave an investment or a cheque without its debit.
  const char* unfinished = platform::FileExists(DataFilePath("VXJOURNL.DAT"))
                               ? "VXJOURNL.DAT waits for the next call"
                           : platform::FileExists(DataFilePath("VLTRN.JNL"))
                               ? "VLTRN.JNL waits for VLTRN -MAINT"
                               : nullptr;
  if (unfinished != nullptr) {
    LetGo();
    readOnlyReason = unfinished;
    return;
  }
  const std::string text = InUseFlagText("Vaulteron Datafile Manager", kNoNode, kManagerHolderName);
  flag.Rewrite(std::vector<std::uint8_t>(text.begin(), text.end()));
}

BankHold::~BankHold() {
  LetGo();
  readOnlyReason.clear();
}

const std::string& ReadOnlyReason() { return readOnlyReason; }

}  // namespace dfm
