// Step 3 of the nightly run: investments count down, due ones are paid into
// their owners' accounts and announced, dead records leave INVEST.DAT.
#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/compound_return.h"
#include "common/message_base.h"
#include "common/name_index.h"
#include "common/le_bytes.h"
#include "common/real_convert.h"
#include "common/record_fields.h"
#include "common/records/bank_account.h"
#include "common/records/investment.h"
#include "common/records/message_header.h"
#include "common/records/passbook_entry.h"
#include "common/seal.h"
#include "common/text.h"
#include "door/bank/call_state.h"
#include "door/bank/passbook.h"
#include "door/bank/stored_accounts.h"
#include "door/maintenance/account_night.h"
#include "door/maintenance/maintenance_steps.h"
#include "door/maintenance/night_ahead.h"
#include "door/maintenance/night_block_writer.h"
#include "door/maintenance/night_journal.h"
#include "door/maintenance/progress_output.h"
#include "door/maintenance/night_work_file.h"
#include "platform/paths.h"
#include "platform/program_end.h"
#include "platform/record_file.h"
#include "platform/worker_pool.h"

namespace {

constexpr const char* kInvestFileName = "INVEST.DAT";
// About half a mebibyte of investments per block.
constexpr std::uint64_t kInvestmentsPerBlock = 4096;

std::string InData(const char* name) { return platform::ResolveFile(gCall.dataDirectory, name); }

// The owners' accounts: for each upper-cased name the record the door loads
// for it (the last one that carries it), found through one pass over
// BANKINFO.DAT in large blocks.  Accounts paid in the current block are held
// here until the block is written.
class OwnerAccounts {
 public:
  // `byName`, when given, indexes the file as step 1 wrote it.
  explicit OwnerAccounts(std::optional<NameIndex> byName) : path_(InData("BANKINFO.DAT")) {
    file_.OpenOrCreate(path_, BankAccount::kSize);
    if (byName) {
      last_ = std::move(*byName);
      return;
    }
    const std::uint64_t count = file_.RecordCount();
    last_.Reserve(static_cast<std::size_t>(count));
    std::vector<std::uint8_t> block;
    for (std::uint64_t first = 0; first < count; first += kAccountsPerBlock) {
      const std::uint64_t n = std::min(kAccountsPerBlock, count - first);
      if (!ReadAccounts(file_, first, n, block)) break;
      for (std::uint64_t i = 0; i < n; ++i) last_.AddLast(StoredUserNameView(RecordIn(block, i)), first + i);
    }
  }

  // The record of the owner's account, or nullopt when the owner has none.
  std::optional<std::uint64_t> Find(const std::string& ownerName) const {
    const std::optional<std::uint64_t> at = last_.Find(ownerName);
    if (at == kNoAccount) return std::nullopt;
    return at;
  }

  // The record as it is now.  `readAhead`: the record as the file held it
  // when the block was worked out (empty when it was not read then), good
  // unless one of the two blocks before changed it.
  std::vector<std::uint8_t>& Record(std::uint64_t index, std::vector<std::uint8_t>&& readAhead = {}) {
    auto it = changed_.find(index);
    if (it == changed_.end()) {
      // The block handed on last may not be written yet: its records are
      // the accounts as they are now.
      if (const auto handed = handed_.find(index); handed != handed_.end()) {
        it = changed_.emplace(index, handed->second).first;
      } else if (const auto before = handedBefore_.find(index); before != handedBefore_.end()) {
        it = changed_.emplace(index, before->second).first;
      } else if (readAhead.size() == BankAccount::kSize) {
        it = changed_.emplace(index, std::move(readAhead)).first;
      } else {
        std::vector<std::uint8_t> raw(BankAccount::kSize);
        if (!file_.Read(index, raw)) platform::RunTimeError(path_, 0);
        it = changed_.emplace(index, std::move(raw)).first;
      }
    }
    return it->second;
  }

  // For the block being worked out (on any thread, while the block before
  // is written): the record as the file holds it, or empty when it cannot be
  // read now (it is then read in turn, and a failure reported there).
  std::vector<std::uint8_t> ReadAhead(std::uint64_t index) const {
    std::vector<std::uint8_t> raw(BankAccount::kSize);
    if (file_.ReadAtOffset(index * BankAccount::kSize, raw) != 0) raw.clear();
    return raw;
  }

  // The held accounts go into the batch, and are held as handed on for two
  // blocks more: a record read ahead for a block may have been read while
  // either of the two blocks before it was being written.
  void WriteInto(NightBatch& batch) {
    for (const auto& [index, raw] : changed_) batch.Write(path_, index * BankAccount::kSize, raw);
    handedBefore_ = std::move(handed_);
    handed_ = std::move(changed_);
    changed_.clear();
  }

 private:
  std::string path_;
  platform::RecordFile file_;
  NameIndex last_;
  std::map<std::uint64_t, std::vector<std::uint8_t>> changed_;
  std::map<std::uint64_t, std::vector<std::uint8_t>> handed_;
  std::map<std::uint64_t, std::vector<std::uint8_t>> handedBefore_;
};

// The appends of one block to PASSBOOK.DAT and the message base.
struct Appends {
  std::string passbookPath = InData("PASSBOOK.DAT");
  std::string headerPath = InData("VXMSGHDR.DAT");
  std::string textPath = InData("VXMSGTXT.DAT");
  std::uint64_t passbookEnd = RecordEnd(passbookPath, PassbookEntry::kSize);
  std::uint64_t headerEnd = RecordEnd(headerPath, MessageHeader::kSize);
  std::uint64_t textEnd = RecordEnd(textPath, 1);
  std::vector<std::uint8_t> passbook, headers, text;

  // A message of one line, laid out as the message base writes it.
  void Message(const std::string& from, const std::string& to, const std::string& subject, const std::string& line) {
    MessageHeader header = NewMessageHeader(from, to, subject);
    header.textOffset = ClampToLong(static_cast<std::int64_t>(textEnd + text.size()));
    header.textLength = AppendStoredMessageLine(text, line);
    const auto bytes = EncodeRecord(header);
    headers.insert(headers.end(), bytes.begin(), bytes.end());
  }

  void Posting(const std::string& name, const PassbookEntry& entry) {
    const auto bytes = EncodeRecord(StampPassbookEntry(name, entry));
    passbook.insert(passbook.end(), bytes.begin(), bytes.end());
  }

  // The block's appends, each file cut back to where the block began first,
  // so that the block made twice appends once.
  void WriteInto(NightBatch& batch) {
    const auto add = [&batch](const std::string& path, std::uint64_t& end, std::vector<std::uint8_t>& bytes) {
      if (bytes.empty()) return;
      const std::uint64_t at = end;
      end += bytes.size();
      batch.Truncate(path, at);
      batch.Write(path, at, std::move(bytes));
      bytes.clear();
    };
    add(passbookPath, passbookEnd, passbook);
    add(textPath, textEnd, text);  // texts before the headers that point to them
    add(headerPath, headerEnd, headers);
  }
};

bool IsTime(const Investment& inv) { return inv.minutesAmount > 0; }

// The investment as tonight finds it: a record whose seal fails is dead (no
// owner, 255 days), and a day is counted off.
Investment CountedDown(std::span<const std::uint8_t> raw, std::uint32_t crc) {
  Investment inv = DecodeRecord<Investment>(raw);
  if (!StoredSealMatches<Investment>(raw, crc)) {
    inv.daysLeft = 255;
    inv.ownerName.clear();
  }
  if (inv.daysLeft > std::numeric_limits<std::int32_t>::min()) --inv.daysLeft;
  return inv;
}

bool Due(const Investment& inv) { return inv.daysLeft <= 0; }

std::int32_t ReturnOf(const Investment& inv) {
  return IsTime(inv) ? CompoundReturn(inv.minutesAmount, inv.minutesTermDays, inv.dailyRate)
                     : CompoundReturn(inv.kbAmount, inv.kbTermDays, inv.dailyRate);
}

// An investment of the block between working out its night and writing it.
struct Tonight {
  std::uint32_t crc = 0;
  Investment investment;
  std::string line;  // a running investment's line
  // A due one's: its owner's account, and that record read ahead.
  std::optional<std::uint64_t> owner;
  std::vector<std::uint8_t> ownerRecord;
};

// False when the return waits: the owner's account fails its seal, and the
// door will reset it at the owner's next visit (a return paid into it now
// would be lost with the reset, and the fresh seal would make the changed
// record valid).
bool PayOut(ProgressOutput& out, OwnerAccounts& owners, Appends& appends, Tonight& t) {
  const Investment& inv = t.investment;
  const std::optional<std::uint64_t> owner = t.owner;
  const std::uint32_t crc = owner ? CoveredCrc<BankAccount>(owners.Record(*owner, std::move(t.ownerRecord))) : 0;
  if (owner && !StoredSealMatches<BankAccount>(owners.Record(*owner), crc)) {
    out.Line("   `P " + kBulletText + " `NInvestment of `B[`P" + inv.ownerName +
             "`B] `Nwaits: the account fails its seal check");
    return false;
  }

  out.Line("   `P " + kBulletText + " `NInvestment of `B[`P" + inv.ownerName + "`B] `Nreturns today");
  const bool time = IsTime(inv);
  const std::int32_t r = ReturnOf(inv);
  if (time)
    out.Line("      `P" + kBulletText + " `NDepositing `B[`P" + FormatThousands2(r) + "`B]`N mins into account");
  else
    out.Line("     `P" + kBulletText + " `NDepositing `B[`P" + FormatThousands2(r) + "`B]`N KB in to account");
  appends.Message("Vaulteron Invest Manager", inv.ownerName, "Investment Return",
                  "`NInvestment has returned `B[`P" + LongToStr(r) + (time ? "`B]`N mins!" : "`B]`N KB!"));
  out.Line("");

  if (!owner) return true;  // nobody left to pay
  std::vector<std::uint8_t>& raw = owners.Record(*owner);
  BankAccount account = DecodeRecord<BankAccount>(raw);
  appends.Posting(account.userName, MakePassbookEntry(kItemINV, 0, time ? 0 : r, 0, time ? r : 0, account));
  if (time)
    PayTimeReturn(account, r);
  else
    PayKbReturn(account, r);
  EncodeSealedOver(account, raw, crc);
  return true;
}

// Below this many investments a block is worked out on one thread.
constexpr std::uint64_t kInvestmentsPerPart = 256;


// What can be worked out of each investment on its own: counted down, and a
// running one's line and its record made (a due one waits for its payment).
void WorkOut(Tonight& t, std::span<std::uint8_t> raw, const OwnerAccounts& owners) {
  t.crc = CoveredCrc<Investment>(raw);
  t.investment = CountedDown(raw, t.crc);
  Investment& inv = t.investment;
  t.owner.reset();
  t.ownerRecord.clear();
  if (inv.ownerName.empty()) return;
  if (Due(inv)) {
    t.owner = owners.Find(inv.ownerName);
    if (t.owner) t.ownerRecord = owners.ReadAhead(*t.owner);
    return;
  }
  t.line.assign("   `P ").append(kBulletText).append(" `NInvestment of `B[`P").append(inv.ownerName);
  t.line.append("`B] `Nreturns `B[`P").append(FormatThousands2(ReturnOf(inv)));
  t.line.append(IsTime(inv) ? "`B]`N mins in `B[`P" : "`B]`N KB in `B[`P").append(FormatThousands2(inv.daysLeft));
  t.line.append("`B]`N days");
  EncodeSealedOver(inv, raw, t.crc);
}

}  // namespace

NameIndex DueInvestmentOwners() {
  static const record_fields::Field& daysLeft = record_fields::FieldNamed<Investment>("daysLeft");
  NameIndex owners;
  platform::RecordFile file;
  if (!file.Open(InData(kInvestFileName), Investment::kSize)) return owners;
  const std::uint64_t count = file.RecordCount();
  std::vector<std::uint8_t> block;
  for (std::uint64_t first = 0; first < count; first += kInvestmentsPerBlock) {
    const std::uint64_t n = std::min(kInvestmentsPerBlock, count - first);
    block.resize(static_cast<std::size_t>(n * Investment::kSize));
    if (!file.Read(first, block)) break;
    for (std::size_t at = 0; at < block.size(); at += Investment::kSize) {
      const auto raw = std::span<const std::uint8_t>(block).subspan(at, Investment::kSize);
      // Two days or more left as stored: not due tonight, whatever its seal
      // says (a damaged record is dead).
      if (GetI32(raw, daysLeft.offset) > 1) continue;
      const Investment inv = CountedDown(raw, CoveredCrc<Investment>(raw));
      if (Due(inv) && !inv.ownerName.empty()) owners.AddFirst(inv.ownerName, kNoAccount);
    }
  }
  return owners;
}

void MaintainInvestments(ProgressOutput& out, NightJournal& journal, NightPoint& point, NightAccounts& accounts) {
  out.Line("`P " + kBulletText + " `NPerforming investment maintenance");
  const std::string path = InData(kInvestFileName);
  platform::RecordFile file;
  if (!file.Open(path, 1)) {
    out.Line("`P " + kBulletText + " `NNo investments available");
    return;
  }
  const std::uint64_t size = file.SizeInBytes();
  const std::uint64_t count = size / Investment::kSize;
  if (size == 0) return;  // nothing to count down or to rewrite

  OwnerAccounts owners(std::move(accounts.byName));
  accounts.byName.reset();
  Appends appends;
  NightWorkFile work(platform::JoinPath(gCall.dataDirectory, kInvestmentWorkFile), Investment::kSize, point);
  // A pipeline of three blocks, as in step 1: the next one is read and
  // worked out ahead, the current one is made here in order, and the one
  // before is written (the work file and the journal) on the writer's thread.
  struct Slot {
    std::vector<std::uint8_t> block;
    // The block's investments as tonight finds them, and the lines of the
    // running ones: worked out on a few threads, each investment on its own.
    std::vector<Tonight> tonight;
    bool read = false;
  };
  const bool pipelined = count - std::min(count, point.position) > kInvestmentsPerBlock;
  const auto readAndWorkOut = [&file, &owners](Slot& slot, std::uint64_t at, std::uint64_t n) {
    slot.block.resize(static_cast<std::size_t>(n * Investment::kSize));
    slot.read = file.Read(at * Investment::kSize, slot.block);
    if (!slot.read) return;
    if (slot.tonight.size() < n) slot.tonight.resize(static_cast<std::size_t>(n));
    const unsigned parts = n >= kInvestmentsPerPart * 2 ? platform::WorkerCount() : 1;
    platform::InParallel(parts, [&](unsigned part) {
      for (std::uint64_t i = n * part / parts; i < n * (part + 1) / parts; ++i)
        WorkOut(slot.tonight[static_cast<std::size_t>(i)],
                std::span(slot.block).subspan(static_cast<std::size_t>(i * Investment::kSize), Investment::kSize), owners);
    });
  };
  NightAhead<Slot> ahead(pipelined);
  const auto handAhead = [&](std::uint64_t at, std::uint64_t k) {
    if (at >= count) return;
    const std::uint64_t n = std::min(kInvestmentsPerBlock, count - at);
    ahead.Hand(k, [&readAndWorkOut, at, n](Slot& slot) { readAndWorkOut(slot, at, n); });
  };
  handAhead(point.position, 0);
  NightBlockWriter writer(work, journal, pipelined);
  std::uint64_t kept = point.kept;  // the work file's records once the blocks handed on are written
  for (std::uint64_t first = point.position, k = 0; first < count; first += kInvestmentsPerBlock, ++k) {
    const std::uint64_t n = std::min(kInvestmentsPerBlock, count - first);
    Slot& slot = ahead.Take(k);
    if (!slot.read) break;
    handAhead(first + n, k + 1);
    const auto rawOf = [&slot](std::uint64_t i) {
      return std::span(slot.block).subspan(static_cast<std::size_t>(i * Investment::kSize), Investment::kSize);
    };
    std::vector<Tonight>& tonight = slot.tonight;
    std::uint64_t keptHere = 0;
    std::vector<std::span<const std::uint8_t>> liveRuns;  // the block's live investments where they lie
    for (std::uint64_t i = 0; i < n; ++i) {
      const auto raw = rawOf(i);
      out.Progress(first + i + 1, count);
      Tonight& t = tonight[static_cast<std::size_t>(i)];
      Investment& inv = t.investment;
      if (Due(inv)) {
        // A record without an owner is dead already: nobody to pay or to tell.
        if (inv.ownerName.empty() || PayOut(out, owners, appends, t)) inv.ownerName.clear();
        // One that waits for its owner's account stays, made now.
        if (!inv.ownerName.empty()) EncodeSealedOver(inv, raw, t.crc);
      } else if (!inv.ownerName.empty()) {
        out.Line(t.line);
      }
      // A dead investment (no owner) leaves the file.
      if (inv.ownerName.empty()) continue;
      KeepInRuns(liveRuns, raw);
      ++keptHere;
    }
    kept += keptHere;
    writer.Wait();
    NightBatch batch;
    owners.WriteInto(batch);
    appends.WriteInto(batch);
    point = NightPoint{NightStep::kInvestments, first + n, kept};
    writer.Hand(std::move(liveRuns), std::move(batch), point);
  }
  ahead.Wait();
  writer.Wait();
  std::vector<std::uint8_t> tail(static_cast<std::size_t>(size - count * Investment::kSize));
  if (!tail.empty() && !file.Read(count * Investment::kSize, tail)) tail.clear();
  work.Tail(tail);
  work.Close();
}

// The work file takes INVEST.DAT's place; a file left with no investment goes.
void CleanUpInvestments(ProgressOutput& out) {
  const std::string path = InData(kInvestFileName);
  const std::string workPath = platform::JoinPath(gCall.dataDirectory, kInvestmentWorkFile);
  if (!platform::FileExists(path) && !platform::FileExists(workPath)) return;
  out.Line("   `P " + kBulletText + " `NPerforming investment file cleanup");
  out.Progress(1, 1);
  ReplaceWithWorkFile(workPath, path, true);
}
