// The BBS user file of each family (the first byte picks it): looked up,
// counted, and changed in place for the name of its first record, which must
// then read back as written; then the same file as the nightly run holds it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <optional>
#include <string>
#include <string_view>

#include "common/lstring.h"
#include "door/bank/call_state.h"
#include "door/bbs/bbs_family.h"
#include "door/bbs/user_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::UseFakes();
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  SelectBbsFamily(data[0] % 3 + 1);
  const BbsFamily family = CurrentBbsFamily();
  gCall.bbsPath = fuzz::TempDir();
  fuzz::WriteFile(fuzz::TempFile(UserFileName(family)), bytes);
  const std::size_t nameAt = family == BbsFamily::Concord ? 14 : 0;
  const std::size_t recordEnd = family == BbsFamily::Concord ? 510 : family == BbsFamily::SuperBbs ? 158 : 1016;
  const std::string first = bytes.size() >= nameAt + 36 ? DecodeLString(bytes.subspan(nameAt, 36)) : "";
  const bool run = (data[0] & 0x80) != 0;
  fuzz::UntilProgramEnd([&] {
    if (run) BeginUserFileRun();
    RequireBbsUsers();
    (void)BbsUserExists("SYSOP");
    (void)GetBbsUsage("Sysop");
    SetBbsKbToday(first, 1234);
    SetBbsMinutesToday(first, 56);
    const BbsUsage usage = GetBbsUsage(first);
    if (bytes.size() >= recordEnd && (usage.kbToday != 1234 || usage.minutesToday != 56)) std::abort();
  });
  if (run) EndUserFileRun();
  // The file held for a whole night: its names read in blocks, a user's
  // counters read again and changed by the bytes handed back.
  fuzz::UntilProgramEnd([&] {
    BbsUserRun users;
    (void)users.Exists("SYSOP");
    if (!users.Exists(first)) return;
    const std::optional<BbsUsage> alone = users.Usage(first);
    if (!alone) std::abort();  // a name that is there has a record
    // Read together with others, the record says the same.
    const std::string_view names[] = {"SYSOP", first, "Nobody"};
    users.Fetch(names);
    const std::optional<BbsUsage> together = users.Usage(first);
    if (!together || together->kbToday != alone->kbToday || together->minutesToday != alone->minutesToday) std::abort();
    (void)users.SetKbToday(1234);
    (void)users.SetMinutesToday(56);
  });
  return 0;
}
