#include "door/bank/bank_file.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <random>
#include <string_view>
#include <vector>

#include "common/records/bank_state.h"
#include "common/seal.h"
#include "common/text.h"
#include "door/bank/call_state.h"
#include "door/bank/stored_accounts.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/program_end.h"

BankAccount gAccount;

namespace {

platform::RecordFile bankFile;

std::string MatchKey(std::string_view name) { return Trim(UpperCase(name)); }

}  // namespace

platform::RecordFile& OpenBankFile() {
  if (!bankFile.IsOpen())
    bankFile.OpenOrCreate(platform::ResolveFile(gCall.dataDirectory, "BANKINFO.DAT"), BankAccount::kSize);
  return bankFile;
}

platform::RecordFile& BankFile() { return OpenBankFile(); }

void CloseBankFile() { bankFile.Close(); }

std::uint64_t ForEachStoredAccount(const std::function<bool(std::uint64_t, std::span<const std::uint8_t>)>& visit) {
  // Through the call's own handle, so that an index found here names the
  // record that WriteAccount later writes.
  platform::RecordFile& file = OpenBankFile();
  const std::uint64_t count = file.RecordCount();
  std::vector<std::uint8_t> block;
  std::uint64_t visited = 0;
  for (std::uint64_t first = 0; first < count; first += kAccountsPerBlock) {
    std::uint64_t n = std::min(kAccountsPerBlock, count - first);
    if (!ReadAccounts(file, first, n, block)) {
      // Shortened meanwhile: the whole records that are still there.
      n = file.RecordCount() > first ? std::min(n, file.RecordCount() - first) : 0;
      if (n == 0 || !ReadAccounts(file, first, n, block)) break;
    }
    for (std::uint64_t i = 0; i < n; ++i) {
      ++visited;
      if (!visit(first + i, RecordIn(block, i))) return visited;
    }
  }
  return visited;
}

FoundAccount FindAccount(const std::string& name) {
  const std::string wanted = MatchKey(name);
  FoundAccount found;
  // The name alone decides, compared in place; only the match is decoded.
  ForEachStoredAccount([&](std::uint64_t index, std::span<const std::uint8_t> record) {
    if (!SameUpperCased(TrimView(StoredUserNameView(record)), wanted)) return true;
    found.index = static_cast<std::int64_t>(index);
    found.account = DecodeRecord<BankAccount>(record);
    return false;
  });
  return found;
}

void WriteAccount(std::int64_t index, BankAccount account) {
  platform::RecordFile& file = OpenBankFile();
  if (index < 0) platform::RunTimeError(file.Path(), EINVAL);
  SealRecord(account);
  file.Write(static_cast<std::uint64_t>(index), EncodeRecord(account));
}

void WriteBankState(std::int64_t recordIndex) {
  const platform::LocalTime now = platform::Now();
  const std::string path = platform::ResolveFile(gCall.dataDirectory, "VLTRN.DAT");

  BankState state;
  platform::RecordFile old;
  if (old.Open(path, BankState::kSize)) {
    const auto record = old.Read(0);
    if (!record)
      platform::RunTimeError(path, 0,
                             "it is shorter than its one " + std::to_string(BankState::kSize) +
                                 "-byte record: delete it, and the door writes a new one at its next start");
    state.reserved = DecodeRecord<BankState>(*record).reserved;
    old.Close();
  }

  constexpr std::string_view kHeader = "Vaulteron Internal Data File - Please do not modify\r\n\x1A";
  static_assert(kHeader.size() == 54);
  for (std::size_t i = 0; i < kHeader.size(); ++i) state.header[i] = static_cast<std::uint8_t>(kHeader[i]);
  // Noise that nothing reads, fresh at every start.
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<int> byteValue(0, 254);
  for (std::size_t group = 1; group <= 39; ++group)
    for (std::size_t k = 0; k < 4; ++k) state.header[5 * group + 55 + k] = static_cast<std::uint8_t>(byteValue(random));

  state.lastStartedAt = DosDateTime::From(now);
  state.lastUserRecord = recordIndex > std::numeric_limits<std::int32_t>::max()
                             ? std::numeric_limits<std::int32_t>::max()
                             : static_cast<std::int32_t>(recordIndex);
  // Rewritten through a work file: a crash leaves the old or the new state, and a
  // longer file left by some other tool ends up at its one record.
  platform::WriteFileAtomically(path, EncodeRecord(state));
}
