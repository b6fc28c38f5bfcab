// Steps 1 and 2 of the nightly run: every account's night, then the accounts
// of users who have left the BBS are removed.
#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "common/real_convert.h"
#include "common/records/bank_account.h"
#include "common/seal.h"
#include "common/text.h"
#include "door/bank/call_state.h"
#include "door/bank/config.h"
#include "door/bank/passbook.h"
#include "door/bank/stored_accounts.h"
#include "door/bbs/bbs_errors.h"
#include "door/bbs/bbs_host.h"
#include "door/bbs/host_user_base.h"
#include "door/bbs/user_file.h"
#include "door/maintenance/account_night.h"
#include "door/maintenance/maintenance_steps.h"
#include "door/maintenance/night_ahead.h"
#include "door/maintenance/night_block_writer.h"
#include "door/maintenance/night_journal.h"
#include "door/maintenance/progress_output.h"
#include "door/maintenance/night_work_file.h"
#include "door/maintenance/removal_guard.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/program_end.h"
#include "platform/record_file.h"
#include "platform/worker_pool.h"

namespace {

constexpr const char* kBankFileName = "BANKINFO.DAT";
std::string BankPath() { return platform::ResolveFile(gCall.dataDirectory, kBankFileName); }

void ShowTitle(ProgressOutput& out) { out.Line("`P " + kBulletText + " `NPerforming bank record maintenance"); }

void NotFound(ProgressOutput& out) {
  out.Line("   `P " + kBulletText + " `N" + gCall.dataDirectory + kBankFileName + " not found!");
  out.Line("   `P " + kBulletText + " `NAborting maintenance");
}

// The user's counters are read once for all of the night's charges, so a user
// who has vanished by then ends the run before anything of that block is written.
void Charge(ProgressOutput& out, BbsUserRun& users, std::optional<std::uint64_t> record, const std::string& name,
            const NightOutcome& night, NightBatch& batch) {
  const std::optional<BbsUsage> usage = users.UsageAt(record, name);
  if (!usage) {
    out.Flush();
    FatalError("Cannot access user record for " + name);
  }
  if (night.chargeMinutes) {
    BbsFieldWrite w = users.SetMinutesToday(ClampToLong(usage->minutesToday + night.minutesTodayAdded));
    batch.Write(users.Path(), w.offset, std::move(w.bytes));
  }
  if (night.chargeKb) {
    BbsFieldWrite w = users.SetKbToday(ClampToLong(usage->kbToday + night.kbTodayAdded));
    batch.Write(users.Path(), w.offset, std::move(w.bytes));
  }
}

// The lines an account's night says, made as the night is worked out (on
// any thread) into buffers that each account's slot of the block keeps, so
// that a hundred thousand lines cost no string each.
struct ReportLines {
  std::array<std::string, 3> line;
  std::size_t count = 0;
};

void Report(const BankAccount& account, ReportLines& r) {
  r.count = 0;
  std::string* line = nullptr;
  const auto amounts = [&line](std::int32_t minutes, std::int32_t kb) {
    line->append(FormatThousands2(minutes)).append("`B]`N mins & `B[`P").append(FormatThousands2(kb)).append("`B]`N KB");
  };
  line = &r.line[r.count++];
  line->assign("   `P ").append(kBulletText).append(" `NUpdated `B[`P").append(account.userName);
  line->append("`B]`N - Balance is `B[`P");
  amounts(account.timeBanked, account.kbBanked);
  if (account.timeLoan > 0 || account.kbLoan > 0) {
    line = &r.line[r.count++];
    line->assign("      `P ").append(kBulletText).append(" `NUser has loan of `B[`P");
    amounts(account.timeLoan, account.kbLoan);
  }
}

// Below this many accounts a block is worked out on one thread: sharing it
// out would cost more than it saves.
constexpr std::uint64_t kAccountsPerPart = 64;

// An account of the block between working out its night and writing it.
struct AccountNight {
  std::uint32_t crc = 0;
  bool sealed = false;
  bool known = false;
  std::string userName;  // trimmed, as the night found it
  NightOutcome night;  // without its postings: made into `entries`
  // Looked up as the night is worked out: the record of the user it charges,
  // and where the index of tonight's due owners keeps its name.
  std::optional<std::uint64_t> userRecord;
  std::optional<std::size_t> duePlace;
  std::vector<std::uint8_t> entries;  // its passbook entries as stored
  ReportLines report;
  bool marked = false;  // carries the removal marker
};

// A host without a user file of the DOS families: its list of current users
// (Synchronet's user.tab, or the list -USERS= names), read once for the run.
// False when the host names none: then no account is removed, as the night
// cannot tell who has left; `say` tells the SysOp so.
bool LoadHostUsers(ProgressOutput& out, NightUsers& night, bool say) {
  if (night.host) return true;
  const std::optional<HostUserSource> source = CurrentBbsHost().NightUserSource();
  if (!source) {
    if (say)
      out.Line("   `P " + kBulletText + " `N" + CurrentBbsHost().Name() +
               " gives the bank no list of its users (-USERS=FILE names one): every account is kept");
    return false;
  }
  std::string error;
  std::optional<HostUserBase> base = source->userTab ? HostUserBase::ReadUserTab(source->path, error)
                                                     : HostUserBase::ReadNameList(source->path, error);
  out.Flush();  // the fatal errors come below the step's title
  if (!base) FatalError("Cannot access " + error);
  // Every BBS has at least its SysOp: an empty list is a wrong or damaged one.
  if (base->LiveCount() == 0) FatalError("Cannot access " + source->path + ": it holds no users");
  night.host = std::move(*base);
  night.hostPath = source->path;
  return true;
}

// Where the night's charges on the BBS allowance go: into the user file; or,
// on a host that takes them back only during a call, kept in the account for
// the owner's next visit; or, on a host that takes nothing back, nowhere.
enum class BbsCharges { kUserFile, kKeptForVisit, kNone };

BbsCharges ChargesGo() {
  const BbsHost& host = CurrentBbsHost();
  if (host.HasUserFile()) return BbsCharges::kUserFile;
  return host.TakesAllowanceBack() ? BbsCharges::kKeptForVisit : BbsCharges::kNone;
}

void KeepForVisit(BankAccount& account, const NightOutcome& night) {
  account.bbsTimeOwed = AddClamped(account.bbsTimeOwed, night.minutesTodayAdded);
  account.bbsKbOwed = AddClamped(account.bbsKbOwed, night.kbTodayAdded);
}

void ReportUncharged(const NightOutcome& night, ReportLines& r) {
  if (night.unchargedMinutes == 0 && night.unchargedKb == 0) return;
  r.line[r.count++] = "      `P " + kBulletText + " `NBBS fines of `B[`P" +
                      FormatThousands2(ClampToLong(night.unchargedMinutes)) + "`B]`N mins & `B[`P" +
                      FormatThousands2(ClampToLong(night.unchargedKb)) + "`B]`N KB not charged: the BBS takes nothing back";
}

// The userLocation that marks an account for removal, as a night of an older
// version left it in the records it had passed.
const std::string& RemovalMarker() {
  static const std::string marker{0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 2};
  return marker;
}

// Whether each account's owner is still a user of the BBS, for the whole
// file, before the night: the file is read in blocks that a few threads
// share out.  `forBlock` is called with each block (on any of the threads,
// and must only look) and gives the question for its i-th account.  `known`
// gets one answer per account, or none when the file ended early (shortened
// meanwhile: step 1 then asks itself); the result is the count of accounts
// whose owner has gone.
template <class ForBlock>
std::uint64_t AskOfEveryAccount(const platform::RecordFile& file, std::uint64_t count, std::vector<std::uint8_t>& known,
                                const ForBlock& forBlock) {
  known.assign(static_cast<std::size_t>(count), 0);
  const std::uint64_t blocks = (count + kAccountsPerBlock - 1) / kAccountsPerBlock;
  const unsigned parts = static_cast<unsigned>(std::min<std::uint64_t>(platform::WorkerCount(), blocks));
  std::atomic<std::uint64_t> missing{0};
  std::atomic<int> failure{0};  // -1: the file ended early; else the system's error number
  platform::InParallel(parts, [&](unsigned part) {
    std::vector<std::uint8_t> block;
    std::uint64_t gone = 0;
    for (std::uint64_t b = blocks * part / parts; b < blocks * (part + 1) / parts && failure.load() == 0; ++b) {
      const std::uint64_t first = b * kAccountsPerBlock;
      const std::uint64_t n = std::min(kAccountsPerBlock, count - first);
      block.resize(static_cast<std::size_t>(n * BankAccount::kSize));
      if (const int result = file.ReadAtOffset(first * BankAccount::kSize, block); result != 0) {
        failure.store(result);
        break;
      }
      const auto ask = forBlock(std::span<const std::uint8_t>(block));
      for (std::uint64_t i = 0; i < n; ++i) {
        const bool still = ask(i);
        known[static_cast<std::size_t>(first + i)] = still ? 1 : 0;
        if (!still) ++gone;
      }
    }
    missing.fetch_add(gone);
  });
  if (failure.load() > 0) platform::RunTimeError(file.Path(), failure.load());
  if (failure.load() != 0) known.clear();
  return missing.load();
}

}  // namespace

std::uint64_t RecordEnd(const std::string& path, std::size_t recordSize) {
  platform::RecordFile file;
  if (!file.Open(path, recordSize)) return 0;
  return file.RecordCount() * recordSize;
}

bool ReadyForNight(ProgressOutput& out, NightUsers& night) {
  ShowTitle(out);
  platform::RecordFile file;
  if (!file.Open(BankPath(), BankAccount::kSize)) {
    NotFound(out);
    return false;
  }
  const std::uint64_t count = file.RecordCount();
  if (count == 0) return true;
  if (!CurrentBbsHost().HasUserFile()) {
    if (!LoadHostUsers(out, night, true)) return true;
    // Before anything is written, as for a user file.
    const HostUserBase& host = *night.host;
    const std::uint64_t missing = AskOfEveryAccount(file, count, night.known, [&host](std::span<const std::uint8_t> block) {
      return [&host, block](std::uint64_t i) {
        const std::span<const std::uint8_t> raw = block.subspan(static_cast<std::size_t>(i * BankAccount::kSize), BankAccount::kSize);
        return host.StillAUser(TrimView(StoredUserNameView(raw)), StoredHostUserNumber(raw));
      };
    });
    if (RemovalNeedsConfirmation(missing, count) && !RemovalConfirmed())
      RefuseLargeRemoval(missing, count, night.hostPath);
    return true;
  }
  out.Flush();  // the user file's fatal errors come below the step's title
  BbsUserRun& users = night.file.emplace();
  // Every BBS has at least its SysOp: an empty user file is a damaged one.
  if (users.UserCount() == 0) FatalError("Cannot access " + users.Path() + ": it holds no users");

  // Before anything is written: a night that would remove most of the bank
  // stops here unless the SysOp confirmed it.  (The few accounts whose seal
  // fails, which the night leaves alone, count as the others do: checking
  // every seal twice would cost more than that rounding.)
  const std::uint64_t missing = AskOfEveryAccount(file, count, night.known, [&users](std::span<const std::uint8_t> block) {
    const auto nameOf = [block](std::uint64_t i) {
      return TrimView(StoredUserNameView(block.subspan(static_cast<std::size_t>(i * BankAccount::kSize), BankAccount::kSize)));
    };
    // The table's memory for the whole block is on its way before the first look.
    for (std::uint64_t i = 0; i < block.size() / BankAccount::kSize; ++i) users.Prefetch(nameOf(i));
    return [&users, nameOf](std::uint64_t i) { return users.Exists(nameOf(i)); };
  });
  if (RemovalNeedsConfirmation(missing, count) && !RemovalConfirmed())
    RefuseLargeRemoval(missing, count, users.Path());
  return true;
}

bool MaintainBankRecords(ProgressOutput& out, NightJournal& journal, NightPoint& point, bool titled,
                         NightUsers& nightUsers, NightAccounts& accounts) {
  if (!titled) ShowTitle(out);
  const std::string path = BankPath();
  platform::RecordFile file;
  if (!file.Open(path, BankAccount::kSize)) {
    NotFound(out);
    return false;
  }
  const std::uint64_t size = file.SizeInBytes();
  const std::uint64_t count = file.RecordCount();
  const std::uint64_t from = point.position;
  const bool userFile = CurrentBbsHost().HasUserFile();
  if (from < count && !nightUsers.file && userFile) {
    out.Flush();
    nightUsers.file.emplace();
  }
  const HostUserBase* hostUsers = !userFile && from < count && LoadHostUsers(out, nightUsers, false)
                                      ? &*nightUsers.host
                                      : nullptr;
  const BbsCharges charges = ChargesGo();
  // The check before the night asked already for every account of the file.
  const bool asked = from == 0 && nightUsers.known.size() == count;
  NightWorkFile work(platform::JoinPath(gCall.dataDirectory, kAccountWorkFile), BankAccount::kSize, point);
  // Only a pass that writes the whole work file can index it as it goes.
  accounts.byName.reset();
  if (from == 0) accounts.byName = DueInvestmentOwners();

  const std::string passbookPath = platform::ResolveFile(gCall.dataDirectory, "PASSBOOK.DAT");
  std::uint64_t passbookEnd = RecordEnd(passbookPath, PassbookEntry::kSize);
  // The pass is a pipeline of three blocks: the next one is read and its
  // accounts' nights worked out (on a few threads), the current one's
  // charges, entries and lines are made here in order, and the one before
  // is written.
  struct Slot {
    std::vector<std::uint8_t> block;
    std::vector<AccountNight> nights;
    bool read = false;
  };
  BbsUserRun* const users = userFile && from < count ? &*nightUsers.file : nullptr;
  const NameIndex* const dueOwners = accounts.byName && accounts.byName->Size() != 0 ? &*accounts.byName : nullptr;
  const auto workOutAccount = [&](std::span<std::uint8_t> raw, AccountNight& a, std::uint64_t index,
                                  const DosDateTime& stamp) {
    a.crc = CoveredCrc<BankAccount>(raw);
    // A record changed outside the bank stays as it is, for the door to
    // reset at its owner's next visit; a fresh seal would make it valid.
    a.sealed = StoredSealMatches<BankAccount>(raw, a.crc);
    if (!a.sealed) return;
    // The reserved area is left where it is: the night changes a few fields.
    // Decoded for its night only: the slot keeps what the block's making needs.
    BankAccount account = DecodeRecordFields<BankAccount>(raw);
    TrimInPlace(account.userName);
    a.userName = account.userName;
    if (asked)
      a.known = nightUsers.known[static_cast<std::size_t>(index)];
    else if (users != nullptr)
      a.known = users->Exists(account.userName);
    else
      a.known = hostUsers == nullptr || hostUsers->StillAUser(account.userName, account.hostUserNumber);
    if (!a.known) return;
    a.night = ApplyNight(account, gConfig, charges != BbsCharges::kNone);
    if (charges == BbsCharges::kKeptForVisit) KeepForVisit(account, a.night);
    if (users != nullptr && (a.night.chargeKb || a.night.chargeMinutes)) a.userRecord = users->RecordOf(account.userName);
    // Nothing below changes the account: its record, its entries and its
    // lines are made here.  (A block that ends the run early is never written.)
    EncodeFieldsSealedOver(account, raw, a.crc);
    a.entries.clear();
    for (const PassbookEntry& posting : a.night.postings) {
      const auto bytes = EncodeRecord(StampPassbookEntry(account.userName, posting, stamp));
      a.entries.insert(a.entries.end(), bytes.begin(), bytes.end());
    }
    a.night.postings.clear();
    Report(account, a.report);
    ReportUncharged(a.night, a.report);
  };
  // Reads the block at `at` into the slot and works out its accounts'
  // nights, each on its own.  On the ahead thread: it only looks at what the
  // current block changes (the user file's names are held still meanwhile).
  const auto readAndWorkOut = [&](Slot& slot, std::uint64_t at, const DosDateTime& stamp) {
    const std::uint64_t n = std::min(kAccountsPerBlock, count - at);
    slot.read = ReadAccounts(file, at, n, slot.block);
    if (!slot.read) return;
    if (slot.nights.size() < n) slot.nights.resize(static_cast<std::size_t>(n));
    const auto lookUps = users != nullptr ? users->HoldNames() : std::shared_lock<std::shared_mutex>{};
    // The names looked up below (each asked whether it is still a user,
    // unless the check before the night asked already) on their way first.
    if (users != nullptr && !asked)
      for (std::uint64_t i = 0; i < n; ++i) users->Prefetch(TrimView(StoredUserNameView(RecordIn(slot.block, i))));
    const unsigned parts = n >= kAccountsPerPart * 2 ? platform::WorkerCount() : 1;
    platform::InParallel(parts, [&](unsigned part) {
      for (std::uint64_t i = n * part / parts; i < n * (part + 1) / parts; ++i) {
        const std::span<std::uint8_t> raw = RecordIn(slot.block, i);
        AccountNight& a = slot.nights[static_cast<std::size_t>(i)];
        a.userRecord.reset();
        a.duePlace.reset();
        workOutAccount(raw, a, at + i, stamp);
        a.marked = StoredUserLocationView(raw) == RemovalMarker();
        // By the name as the record now holds it, as it goes to the work file.
        if (dueOwners != nullptr) a.duePlace = dueOwners->PlaceOf(StoredUserNameView(raw));
      }
    });
  };
  // A pass of one block has nothing to overlap: it is made on this thread.
  const bool pipelined = count > from && count - from > kAccountsPerBlock;
  NightAhead<Slot> ahead(pipelined);
  const auto handAhead = [&](std::uint64_t at, std::uint64_t k) {
    if (at >= count) return;
    // The time of the block's entries, read here: the clock is this thread's.
    const DosDateTime stamp = DosDateTime::From(platform::Now());
    ahead.Hand(k, [&readAndWorkOut, at, stamp](Slot& slot) { readAndWorkOut(slot, at, stamp); });
  };
  handAhead(from, 0);

  std::vector<std::uint8_t> entries;
  // The writing lags one block behind: a block's kept accounts go to the
  // work file and its changes through the journal on the writer's thread.
  // The records that block changes in the user file count as handed out
  // until it is written.
  NightBlockWriter writer(work, journal, pipelined);
  std::uint64_t kept = point.kept;  // the work file's records once the blocks handed on are written
  bool handedOn = false;
  std::uint64_t handedBatch = 0;  // the user file's batch of the block handed on last
  std::vector<std::uint64_t> charged;  // the user records the block charges
  for (std::uint64_t first = from, k = 0; first < count; first += kAccountsPerBlock, ++k) {
    const std::uint64_t n = std::min(kAccountsPerBlock, count - first);
    Slot& slot = ahead.Take(k);
    if (!slot.read) break;
    handAhead(first + n, k + 1);
    NightBatch batch;
    entries.clear();
    std::uint64_t keptHere = 0;
    std::vector<std::span<const std::uint8_t>> keptRuns;  // the block's kept accounts where they lie
    // The users the block charges are read together; then the charges,
    // entries and lines follow in order.
    charged.clear();
    for (std::uint64_t i = 0; i < n; ++i) {
      const AccountNight& a = slot.nights[static_cast<std::size_t>(i)];
      if (a.sealed && a.known && a.userRecord) charged.push_back(*a.userRecord);
    }
    if (!charged.empty()) users->FetchRecords(charged);
    for (std::uint64_t i = 0; i < n; ++i) {
      const std::span<std::uint8_t> raw = RecordIn(slot.block, i);
      AccountNight& a = slot.nights[static_cast<std::size_t>(i)];
      if (a.sealed && !a.known) {
        // Its user has left the BBS: the account stays out of the work file.
        accounts.removed.push_back(a.userName);
        continue;
      }
      if (a.sealed) {
        if (users != nullptr && (a.night.chargeKb || a.night.chargeMinutes))
          Charge(out, *users, a.userRecord, a.userName, a.night, batch);
        entries.insert(entries.end(), a.entries.begin(), a.entries.end());
        out.Progress(first + i + 1, count);
        for (std::size_t l = 0; l < a.report.count; ++l) out.Line(a.report.line[l]);
      }
      // A record that carries the removal marker already goes as well.
      if (a.marked) {
        accounts.removed.push_back(StoredUserName(raw));
        continue;
      }
      KeepInRuns(keptRuns, raw);
      if (a.duePlace) accounts.byName->ReplaceAt(*a.duePlace, kept + keptHere);
      ++keptHere;
    }
    if (!entries.empty()) {
      batch.Truncate(passbookPath, passbookEnd);
      batch.Write(passbookPath, passbookEnd, entries);
    }
    passbookEnd += entries.size();
    kept += keptHere;
    // The block before is written (so its slot is free again, and the user
    // file holds its changes) before this one is handed on.
    const std::uint64_t batchHere = users != nullptr ? users->EndBatch() : 0;
    writer.Wait();
    if (users != nullptr && handedOn) users->Written(handedBatch);
    point = NightPoint{NightStep::kAccounts, first + n, kept};
    writer.Hand(std::move(keptRuns), std::move(batch), point);
    handedOn = true;
    handedBatch = batchHere;
  }
  ahead.Wait();
  writer.Wait();
  if (users != nullptr && handedOn) users->Written(handedBatch);
  // What a crash left of a record after the last whole one stays as it was.
  std::vector<std::uint8_t> tail(static_cast<std::size_t>(size - count * BankAccount::kSize));
  if (!tail.empty() && !file.Read(count, tail)) tail.clear();
  work.Tail(tail);
  work.Close();
  file.Close();
  out.Line("");
  return true;
}

bool RemoveMarkedAccounts(ProgressOutput& out, const NightPoint& point, const NightAccounts& accounts) {
  out.Line("`P " + kBulletText + " `NPerforming userfile maintenance");
  const std::string path = BankPath();
  const std::string workPath = platform::JoinPath(gCall.dataDirectory, kAccountWorkFile);
  if (!platform::FileExists(path) && !platform::FileExists(workPath)) {
    NotFound(out);
    return false;
  }
  ReplaceWithWorkFile(workPath, path, false);
  // The accounts this run left out.  Those a stopped run had left out are
  // not named: the journal keeps their count, not their names.
  for (const std::string& name : accounts.removed)
    out.Line("`P    " + kBulletText + " `NUser `B[`P" + name + "`B] `Ndoes not exist in userbase, removing");
  if (point.kept == point.position) out.Line("`P " + kBulletText + " `NNo deleted user entries found");
  out.Line("");
  return true;
}
