// Step 3 of the nightly run: investments count down, due ones are paid into
// their owners' accounts and announced, dead records leave INVEST.DAT.
#include <array>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/compound_return.h"
#include "common/message_base.h"
#include "common/records/bank_account.h"
#include "common/records/investment.h"
#include "common/records/passbook_entry.h"
#include "common/seal.h"
#include "common/text.h"
#include "door/bank/call_state.h"
#include "door/bank/passbook.h"
#include "door/maintenance/account_night.h"
#include "door/maintenance/maintenance_steps.h"
#include "door/maintenance/progress_output.h"
#include "door/maintenance/record_rewrite.h"
#include "platform/paths.h"
#include "platform/record_file.h"

namespace {

constexpr const char* kInvestFileName = "INVEST.DAT";
constexpr const char* kBankFileName = "BANKINFO.DAT";
constexpr const char* kWorkFileName = "$VXTMP$.$$$";

using InvestmentBytes = std::array<std::uint8_t, Investment::kSize>;
using AccountBytes = std::array<std::uint8_t, BankAccount::kSize>;

// The owners' accounts, found through an index of upper-cased names made once
// and checked against the records before each use; a mismatch or a file that
// changed its length makes a fresh scan.
class OwnerAccounts {
 public:
  void Pay(const std::string& ownerName, bool time, std::int32_t amount) {
    if (!file_.IsOpen()) file_.OpenOrCreate(platform::ResolveFile(gCall.dataDirectory, kBankFileName), BankAccount::kSize);
    const std::string key = UpperCase(ownerName);
    if (!built_ || file_.RecordCount() != indexedCount_ || !Collect(key)) {
      Rebuild();
      Collect(key);
    }
    for (auto& [index, account] : matches_) {
      AppendPassbookEntry(account.userName,
                          MakePassbookEntry(kItemINV, 0, time ? 0 : amount, 0, time ? amount : 0, account));
      if (time)
        PayTimeReturn(account, amount);
      else
        PayKbReturn(account, amount);
      SealRecord(account);
      file_.Write(index, EncodeRecord(account));
    }
  }

  void Close() { file_.Close(); }

 private:
  // The indexed accounts of the name; false when one no longer carries it.
  bool Collect(const std::string& key) {
    matches_.clear();
    const auto found = index_.find(key);
    if (found == index_.end()) return true;
    for (const std::uint64_t i : found->second) {
      if (!file_.Read(i, raw_)) return false;
      BankAccount account = DecodeRecord<BankAccount>(raw_);
      if (UpperCase(account.userName) != key) return false;
      matches_.emplace_back(i, std::move(account));
    }
    return true;
  }

  void Rebuild() {
    index_.clear();
    indexedCount_ = file_.RecordCount();
    for (std::uint64_t i = 0; i < indexedCount_; ++i) {
      if (!file_.Read(i, raw_)) break;
      index_[UpperCase(DecodeRecord<BankAccount>(raw_).userName)].push_back(i);
    }
    built_ = true;
  }

  platform::RecordFile file_;
  std::unordered_map<std::string, std::vector<std::uint64_t>> index_;
  std::uint64_t indexedCount_ = 0;
  bool built_ = false;
  AccountBytes raw_{};
  std::vector<std::pair<std::uint64_t, BankAccount>> matches_;
};

bool IsTime(const Investment& inv) { return inv.minutesAmount > 0; }

std::int32_t ReturnOf(const Investment& inv) {
  return IsTime(inv) ? CompoundReturn(inv.minutesAmount, inv.minutesTermDays, inv.dailyRate)
                     : CompoundReturn(inv.kbAmount, inv.kbTermDays, inv.dailyRate);
}

void PayOut(ProgressOutput& out, OwnerAccounts& owners, const Investment& inv) {
  out.Line("   `P " + kBulletText + " `NInvestment of `B[`P" + inv.ownerName + "`B] `Nreturns today");
  const bool time = IsTime(inv);
  const std::int32_t r = ReturnOf(inv);
  if (time)
    out.Line("      `P" + kBulletText + " `NDepositing `B[`P" + FormatThousands2(r) + "`B]`N mins into account");
  else
    out.Line("     `P" + kBulletText + " `NDepositing `B[`P" + FormatThousands2(r) + "`B]`N KB in to account");

  OpenNewMessage("Vaulteron Invest Manager", inv.ownerName, "Investment Return");
  AddMessageLine("`NInvestment has returned `B[`P" + LongToStr(r) + (time ? "`B]`N mins!" : "`B]`N KB!"));
  CloseMessage();
  out.Line("");

  owners.Pay(inv.ownerName, time, r);
}

// One rewrite without the dead records (an empty owner name); an emptied file goes.
void DropDeadRecords(ProgressOutput& out, const std::string& path) {
  out.Line("   `P " + kBulletText + " `NPerforming investment file cleanup");
  RewriteKeeping(
      path, platform::JoinPath(gCall.dataDirectory, kWorkFileName), Investment::kSize,
      [&out](std::span<const std::uint8_t> raw, std::uint64_t i, std::uint64_t count) {
        out.Progress(i + 1, count);
        return raw[0] != 0;
      },
      true);
}

}  // namespace

void MaintainInvestments(ProgressOutput& out) {
  out.Line("`P " + kBulletText + " `NPerforming investment maintenance");
  const std::string path = platform::ResolveFile(gCall.dataDirectory, kInvestFileName);
  platform::RecordFile file;
  if (!file.Open(path, Investment::kSize)) {
    out.Line("`P " + kBulletText + " `NNo investments available");
    return;
  }

  OwnerAccounts owners;
  const std::uint64_t count = file.RecordCount();
  InvestmentBytes raw{};
  for (std::uint64_t i = 0; i < count; ++i) {
    if (!file.Read(i, raw)) break;
    out.Progress(i + 1, count);
    Investment inv = DecodeRecord<Investment>(raw);
    if (!RecordSealVerifies<Investment>(raw)) {
      inv.daysLeft = 255;
      inv.ownerName.clear();
    }
    if (inv.daysLeft > std::numeric_limits<std::int32_t>::min()) --inv.daysLeft;

    if (inv.daysLeft <= 0) {
      // A record without an owner is dead already: nobody to pay or to tell.
      if (!inv.ownerName.empty()) PayOut(out, owners, inv);
      inv.ownerName.clear();
    } else if (!inv.ownerName.empty()) {
      out.Line("   `P " + kBulletText + " `NInvestment of `B[`P" + inv.ownerName + "`B] `Nreturns `B[`P" +
               FormatThousands2(ReturnOf(inv)) + (IsTime(inv) ? "`B]`N mins in `B[`P" : "`B]`N KB in `B[`P") +
               FormatThousands2(inv.daysLeft) + "`B]`N days");
    }
    SealRecord(inv);
    file.Write(i, EncodeRecord(inv));
  }
  owners.Close();
  file.Close();

  DropDeadRecords(out, path);
}
