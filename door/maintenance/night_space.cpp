#include "door/maintenance/night_space.h"

#include <string>

#include "common/records/bank_account.h"
#include "common/records/investment.h"
#include "common/records/message_header.h"
#include "common/records/passbook_entry.h"
#include "common/text.h"
#include "door/bank/call_state.h"
#include "door/bbs/bbs_errors.h"
#include "platform/free_space.h"
#include "platform/paths.h"
#include "platform/record_file.h"

namespace {

// The night's journal and whatever small file it writes besides.
constexpr std::uint64_t kSlack = std::uint64_t{1} << 20;
// Entries a night may post for one account (interest, premium, loan interest).
constexpr std::uint64_t kEntriesPerAccount = 3;
// A due investment's passbook entry and its message (header and a line).
constexpr std::uint64_t kPerInvestment = PassbookEntry::kSize + MessageHeader::kSize + 128;

std::uint64_t SizeOf(const char* name) {
  platform::RecordFile file;
  return file.Open(platform::ResolveFile(gCall.dataDirectory, name), 1) ? file.SizeInBytes() : 0;
}

std::string Bytes(std::uint64_t n) { return GroupThousands(std::to_string(n)) + " bytes"; }

}  // namespace

NightSpace MeasureNightSpace() {
  NightSpace space;
  const std::uint64_t bank = SizeOf("BANKINFO.DAT");
  const std::uint64_t invest = SizeOf("INVEST.DAT");
  // The accounts and the investments are written anew, and so is the message
  // base by its compaction.
  space.rewritten = bank + invest + SizeOf("VXMSGHDR.DAT") + SizeOf("VXMSGTXT.DAT");
  space.added = bank / BankAccount::kSize * kEntriesPerAccount * PassbookEntry::kSize +
                invest / Investment::kSize * kPerInvestment + kSlack;
  const auto free = platform::FreeBytes(gCall.dataDirectory);
  space.known = free.has_value();
  space.free = free.value_or(0);
  return space;
}

void RefuseNightWithoutRoom() {
  const NightSpace space = MeasureNightSpace();
  // A system that gives no figure is not taken for a full disk.
  if (!space.known || space.free >= space.Needed()) return;
  FatalError("not enough free space in " + gCall.dataDirectory + " for the nightly maintenance: it needs " +
             Bytes(space.Needed()) + " (" + Bytes(space.rewritten) + " for the files it writes anew, " +
             Bytes(space.added) + " for what it adds) and " + Bytes(space.free) +
             " are free.  Nothing was changed and the bank stays open; free some space and run -MAINT again");
}
