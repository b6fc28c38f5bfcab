#include "door/bank/account_journal.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <vector>

#include "common/seal.h"
#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "door/bank/journal_record.h"
#include "door/bank/passbook.h"
#include "door/bbs/bbs_caller.h"
#include "platform/paths.h"
#include "platform/program_end.h"
#include "platform/record_file.h"

namespace {

constexpr const char* kJournalName = "VXJOURNL.DAT";
constexpr const char* kPassbookName = "PASSBOOK.DAT";
constexpr std::size_t kCovered = BankAccount::kSealOffset;

JournalStepHook stepHook = nullptr;

void Step(std::string_view name) {
  if (stepHook != nullptr) stepHook(name);
}

std::string DataPath(const std::string& name) { return platform::ResolveFile(gCall.dataDirectory, name); }

// Written through a work file, so it is whole or absent.
void WriteJournal(const JournalRecord& journal) {
  platform::WriteFileAtomically(DataPath(kJournalName), EncodeJournal(journal));
  Step("journal");
}

// The change in memory of the operation whose journal is being written,
// while it waits for the journal.
bool changeWaiting = false;
std::function<void()> waitingChange;

void MakeWaitingChange() {
  if (!changeWaiting) return;
  changeWaiting = false;
  const std::function<void()> change = std::move(waitingChange);
  waitingChange = nullptr;
  if (change) change();
}

// The journal, then the operation in memory too: from here on a crash or an
// error finishes the operation rather than forgetting it.  An error while
// the journal is written leaves the change waiting for the exit save
// (SettleOperationInFlight), which makes it when the journal reached the disk.
void WriteJournal(const JournalRecord& journal, std::function<void()> inMemory) {
  changeWaiting = true;
  waitingChange = std::move(inMemory);
  WriteJournal(journal);
  MakeWaitingChange();
}

// First emptied through a flushed rename, so that a lost removal cannot bring
// an old operation back; then removed.
void RemoveJournal() {
  const std::string path = DataPath(kJournalName);
  platform::WriteFileAtomically(path, {});
  platform::DeleteFile(path);
  Step("done");
}

// Where the journal's passbook entries and `messages` go: after what
// PASSBOOK.DAT and the message base hold now.
void PlaceEntriesAndMessages(JournalRecord& j, const OneLineMessages& messages) {
  if (!j.passbook.empty()) {
    platform::RecordFile book;
    if (book.Open(DataPath(kPassbookName), PassbookEntry::kSize))
      j.passbookBefore = static_cast<std::uint32_t>(std::min<std::uint64_t>(book.RecordCount(), UINT32_MAX));
  }
  if (!messages.empty()) j.messages = PlaceOneLineMessages(gCall.dataDirectory, messages);
}

// The caller's account as stored, the same with the change applied and
// sealed, and the passbook entries with their place in PASSBOOK.DAT.
// `inMemory`: gAccount holds the change already (else it is added to a copy).
JournalRecord Prepare(const AccountOperation& operation, bool inMemory = true) {
  JournalRecord j;
  if (gCall.recordIndex < 0 || gCall.recordIndex > INT32_MAX) platform::RunTimeError(BankFile().Path(), EINVAL);
  j.accountIndex = static_cast<std::int32_t>(gCall.recordIndex);
  if (!BankFile().Read(static_cast<std::uint64_t>(j.accountIndex), j.before)) platform::RunTimeError(BankFile().Path(), 0);
  BankAccount after;
  if (RecordSealVerifies<BankAccount>(j.before)) {
    after = DecodeRecord<BankAccount>(j.before);
    if (operation.change) operation.change(after);
  } else {
    // A damaged record was reset for this call in memory only; sealing the
    // damaged balances would make them valid.  The account in memory, with
    // the operation, is stored instead.
    after = gAccount;
    if (!inMemory && operation.change) operation.change(after);
  }
  SealRecord(after);
  j.after = EncodeRecord(after);

  for (const PassbookEntry& entry : operation.passbook)
    j.passbook.push_back(EncodeRecord(StampPassbookEntry(entry.userName.empty() ? gCaller.name : entry.userName, entry)));
  PlaceEntriesAndMessages(j, operation.messages);
  return j;
}

void WriteMessages(const JournalRecord& j) {
  if (j.messages.messages.empty()) return;
  StorePlacedMessages(gCall.dataDirectory, j.messages);
  Step("messages");
}

// Each entry appended unless it already stands at its place.
void WritePassbook(const JournalRecord& j) {
  if (j.passbook.empty()) return;
  platform::RecordFile book;
  book.OpenOrCreate(DataPath(kPassbookName), PassbookEntry::kSize);
  RecordBytes<PassbookEntry> there{};
  for (std::size_t k = 0; k < j.passbook.size(); ++k) {
    const std::uint64_t place = std::uint64_t{j.passbookBefore} + k;
    if (place < book.RecordCount() && book.Read(place, there) && there == j.passbook[k]) continue;
    book.Write(book.RecordCount(), j.passbook[k]);
  }
  book.Sync();
  Step("passbook");
}

void WriteStoredAccount(platform::RecordFile& bank, const JournalRecord& j) {
  bank.Write(static_cast<std::uint64_t>(j.accountIndex), j.after);
  bank.Sync();
  Step("account");
}

bool SameAccount(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return std::equal(a.begin(), a.begin() + kCovered, b.begin(), b.begin() + kCovered);
}

// Appended unless the record the journal names already stands at its place.
void FinishAppend(const JournalRecord& j) {
  platform::RecordFile data;
  data.OpenOrCreate(DataPath(j.dataFile), j.recordSize);
  const std::uint64_t count = data.RecordCount();
  if (count > j.recordsBefore) {
    const auto there = data.Read(j.recordsBefore);
    if (there && *there == j.record) return;
  }
  data.Write(count, j.record);
  data.Sync();
}

// The steps once the data file holds the operation.
void AfterTheData(const JournalRecord& j) {
  Step("data");
  WriteStoredAccount(BankFile(), j);
  WritePassbook(j);
  WriteMessages(j);
  RemoveJournal();
}

// Another user's record written over its place unless it has changed since
// the journal: then it was written already.
void FinishRewrite(platform::RecordFile& bank, const JournalRecord& j) {
  const std::span<const std::uint8_t> before(j.record.data(), BankAccount::kSize);
  const std::span<const std::uint8_t> after(j.record.data() + BankAccount::kSize, BankAccount::kSize);
  RecordBytes<BankAccount> stored{};
  if (!bank.Read(j.recordsBefore, stored) || !SameAccount(stored, before)) return;
  bank.Write(j.recordsBefore, after);
  bank.Sync();
}

}  // namespace

void SetJournalStepHook(JournalStepHook hook) { stepHook = hook; }

void AppendWithAccount(const std::string& dataFile, std::size_t recordSize, std::span<const std::uint8_t> record,
                       const AccountOperation& operation) {
  JournalRecord j = Prepare(operation, operation.heldInMemory || !operation.inMemory);
  j.kind = JournalRecord::Kind::kAppend;
  j.dataFile = dataFile;
  j.recordSize = static_cast<std::uint32_t>(recordSize);
  j.record.assign(record.begin(), record.end());

  platform::RecordFile data;
  data.OpenOrCreate(DataPath(dataFile), recordSize);
  const std::uint64_t count = data.RecordCount();
  j.recordsBefore = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, UINT32_MAX));
  WriteJournal(j, operation.inMemory);
  // At the record boundary: a partial record left at the end is overwritten.
  data.Write(count, record);
  data.Sync();
  data.Close();
  AfterTheData(j);
}

void ReplaceWithAccount(const std::string& workFile, const std::string& dataFile, const AccountOperation& operation) {
  JournalRecord j = Prepare(operation, operation.heldInMemory || !operation.inMemory);
  j.kind = JournalRecord::Kind::kReplace;
  j.dataFile = dataFile;
  j.workFile = workFile;
  WriteJournal(j, operation.inMemory);
  platform::ReplaceFile(DataPath(workFile), DataPath(dataFile));
  AfterTheData(j);
}

void WriteOtherAccountWithAccount(std::int64_t index, BankAccount account, const AccountOperation& operation) {
  JournalRecord j = Prepare(operation, false);
  j.kind = JournalRecord::Kind::kRewrite;
  j.dataFile = "BANKINFO.DAT";
  j.recordSize = BankAccount::kSize;
  platform::RecordFile& bank = BankFile();
  // Never the caller's own record, which the account step would write again
  // without this change.
  if (index < 0 || index > INT32_MAX || index == j.accountIndex) platform::RunTimeError(bank.Path(), EINVAL);
  j.recordsBefore = static_cast<std::uint32_t>(index);
  const auto before = bank.Read(j.recordsBefore);
  if (!before) platform::RunTimeError(bank.Path(), 0);
  SealRecord(account);
  const RecordBytes<BankAccount> after = EncodeRecord(account);
  j.record.assign(before->begin(), before->end());
  j.record.insert(j.record.end(), after.begin(), after.end());
  // Only then in memory too: an error before this point ends the call through
  // the exit save, which must not store a gain without the other side.
  WriteJournal(j, [&] {
    if (operation.change) operation.change(gAccount);
  });
  bank.Write(j.recordsBefore, after);
  bank.Sync();
  AfterTheData(j);
}

void SettleOperationInFlight() {
  if (!changeWaiting) return;
  const auto bytes = platform::ReadWholeFile(DataPath(kJournalName));
  if (bytes && DecodeJournal(*bytes)) {
    MakeWaitingChange();
  } else {
    changeWaiting = false;
    waitingChange = nullptr;
  }
}

// The entries of the save of the call under way, which a recovery that
// finishes it (an error cut it short) has written.
std::vector<PassbookEntry>* entriesBeingSaved = nullptr;
OneLineMessages* messagesBeingSaved = nullptr;

void SaveCallWithAccount(const std::optional<WayBackFile>& wayBack, std::vector<PassbookEntry>& passbook,
                         OneLineMessages* messages) {
  JournalRecord j;
  j.kind = JournalRecord::Kind::kSaveCall;
  platform::RecordFile& bank = BankFile();
  if (gCall.recordIndex < 0 || gCall.recordIndex > INT32_MAX) platform::RunTimeError(bank.Path(), EINVAL);
  j.accountIndex = static_cast<std::int32_t>(gCall.recordIndex);
  if (!bank.Read(static_cast<std::uint64_t>(j.accountIndex), j.before)) platform::RunTimeError(bank.Path(), 0);
  BankAccount after = gAccount;
  SealRecord(after);
  j.after = EncodeRecord(after);
  for (const PassbookEntry& entry : passbook) j.passbook.push_back(EncodeRecord(entry));
  static const OneLineMessages kNoMessages;
  PlaceEntriesAndMessages(j, messages != nullptr ? *messages : kNoMessages);
  if (wayBack) {
    // By full paths: the next start may be on another node, in another directory.
    j.wayBackPath = platform::AbsolutePath(wayBack->path);
    if (j.wayBackPath.front() != '/') platform::RunTimeError(j.wayBackPath, ENOENT);
    if (j.wayBackPath.size() > JournalRecord::kMaxPath) platform::RunTimeError(j.wayBackPath, ENAMETOOLONG);
    j.wayBackWork = platform::WriteWorkFile(j.wayBackPath, wayBack->bytes);
    if (j.wayBackWork.size() > JournalRecord::kMaxPath) {
      platform::DeleteFile(j.wayBackWork);
      platform::RunTimeError(j.wayBackWork, ENAMETOOLONG);
    }
    Step("work");
  }
  entriesBeingSaved = &passbook;
  messagesBeingSaved = messages;
  WriteJournal(j);
  if (wayBack) {
    platform::ReplaceFile(j.wayBackWork, j.wayBackPath);
    Step("way back");
  }
  WriteStoredAccount(bank, j);
  WritePassbook(j);
  passbook.clear();
  WriteMessages(j);
  if (messages != nullptr) messages->clear();
  entriesBeingSaved = nullptr;
  messagesBeingSaved = nullptr;
  RemoveJournal();
}

void RecoverAccountJournal() {
  const std::string path = DataPath(kJournalName);
  const auto bytes = platform::ReadWholeFile(path);
  if (!bytes) return;
  const auto journal = DecodeJournal(*bytes);
  if (journal && journal->kind == JournalRecord::Kind::kSaveCall) {
    const JournalRecord& j = *journal;
    if (!j.wayBackWork.empty() && platform::FileExists(j.wayBackWork)) {
      // Stopped before the rename: the BBS has none of the call, nor will the
      // bank.  The journal goes before the work file: a journal left without
      // its work file reads as a save stopped after the rename.
      entriesBeingSaved = nullptr;
      messagesBeingSaved = nullptr;
      RemoveJournal();
      platform::DeleteFile(j.wayBackWork);
      Step("work gone");
      return;
    } else {
      platform::RecordFile bank;
      bank.OpenOrCreate(DataPath("BANKINFO.DAT"), BankAccount::kSize);
      RecordBytes<BankAccount> stored{};
      if (bank.Read(static_cast<std::uint64_t>(j.accountIndex), stored) && SameAccount(stored, j.before))
        WriteStoredAccount(bank, j);
      bank.Close();
      WritePassbook(j);
      if (entriesBeingSaved != nullptr) entriesBeingSaved->clear();
      WriteMessages(j);
      if (messagesBeingSaved != nullptr) messagesBeingSaved->clear();
    }
    entriesBeingSaved = nullptr;
    messagesBeingSaved = nullptr;
  } else if (journal) {
    const JournalRecord& j = *journal;
    if (j.kind == JournalRecord::Kind::kAppend) {
      FinishAppend(j);
    } else if (const std::string work = DataPath(j.workFile); platform::FileExists(work)) {
      platform::ReplaceFile(work, DataPath(j.dataFile));
    }
    platform::RecordFile bank;
    bank.OpenOrCreate(DataPath("BANKINFO.DAT"), BankAccount::kSize);
    if (j.kind == JournalRecord::Kind::kRewrite) FinishRewrite(bank, j);
    // The account is written only while it is still as it was before the
    // operation: an exit save after an error in between already holds the change.
    RecordBytes<BankAccount> stored{};
    if (bank.Read(static_cast<std::uint64_t>(j.accountIndex), stored) && SameAccount(stored, j.before))
      WriteStoredAccount(bank, j);
    bank.Close();
    WritePassbook(j);
    WriteMessages(j);
  }
  RemoveJournal();
}
