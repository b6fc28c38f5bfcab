#include "door/correspondence/cheque_delivery.h"

#include <string>
#include <vector>

#include "common/real_convert.h"
#include "common/records/cheque.h"
#include "common/records/passbook_entry.h"
#include "common/text.h"
#include "door/bank/account_journal.h"
#include "door/bank/activity_log.h"
#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "door/bank/main_screen.h"
#include "door/bank/passbook.h"
#include "door/bbs/bbs_caller.h"
#include "door/correspondence/cheque_drawing.h"
#include "door/correspondence/cheque_rules.h"
#include "door/runtime/balance_column.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/key_input.h"
#include "door/runtime/work_area.h"
#include "platform/paths.h"
#include "platform/program_end.h"
#include "platform/record_file.h"
#include "platform/record_reader.h"

namespace {

using namespace cheque_at;

constexpr const char* kChequeFile = "CHEQUES.DAT";
constexpr const char* kWorkFile = "$CHEQUES.TMP";

// What a delivered cheque leaves to do once the payment is stored.
struct Receipt {
  std::string logText;
  PassbookEntry entry;
};

struct Credit {
  std::int64_t kb = 0;
  std::int64_t minutes = 0;
};

// The balances from before the notices, while their credits are shown but not
// yet stored.  An end of the program meanwhile (the payee hangs up at a notice)
// saves the account on its way out, and the cheques stay in the file to be
// delivered again: the exit must save the balances without them.
struct Uncommitted {
  bool active = false;
  std::int32_t kbBanked = 0;
  std::int32_t timeBanked = 0;
};
Uncommitted uncommitted;

void HoldBalancesUntilStored() {
  static bool installed = false;
  if (!installed) {
    installed = true;
    // Installed after the account's save, so it runs before it.
    platform::InstallExitProcedure([] {
      // A payment whose journal is on the disk counts as stored.
      SettleOperationInFlight();
      if (!uncommitted.active) return;
      gAccount.kbBanked = uncommitted.kbBanked;
      gAccount.timeBanked = uncommitted.timeBanked;
    });
  }
  uncommitted = {true, gAccount.kbBanked, gAccount.timeBanked};
}

Receipt ShowAndCredit(const Cheque& c, bool first, Credit& credit) {
  ClearWorkArea();
  ShowWorkTitle("Cheque Notice");
  DoorWrite(kChequeColours);
  if (first) ClearChequeRows();
  DrawCheque(ChequeView::kDelivery, c.currency);
  WriteAt(kDateColumn, kDateRow, c.date);
  WriteAt(kSenderColumn, kSenderRow, c.sender);
  WriteAt(kLocationColumn, kLocationRow, c.senderLocation);
  WriteAt(kPayeeColumn, kPayeeRow, c.recipient);
  const std::string words = ChequeWords(c.amount, c.currency);
  WriteAt(kWordsColumn, kWordsRow, words);
  WriteAt(kMemoColumn, kMemoRow, c.memo);
  const SignatureField signature = SignatureFieldFor(c.sender);
  WriteAt(signature.column, kSignatureRow, c.sender);

  std::int32_t kbIn = 0, minutesIn = 0;
  if (c.currency == kChequeKb) {
    kbIn = c.amount;
    gAccount.kbBanked = AddClamped(gAccount.kbBanked, c.amount);
    credit.kb += c.amount;
  } else if (c.currency == kChequeMinutes) {
    minutesIn = c.amount;
    gAccount.timeBanked = AddClamped(gAccount.timeBanked, c.amount);
    credit.minutes += c.amount;
  }
  DoorWrite("\x1b[1;37;40m");
  WriteAt(kAmountColumn, kAmountRow, LongToStr(c.amount));
  ShowWorkText("`N" + c.sender + " has sent a cheque for `B[`P" + words +
               "`B]`N, which has been transferred to your account. `|" + "`NPress any key...");
  Receipt receipt{"Received cheque from " + c.sender + " for " + words,
                  MakePassbookEntry(kItemCHQ, 0, kbIn, 0, minutesIn, gAccount)};
  ShowBalanceColumn();
  DoorReadKey();
  return receipt;
}

}  // namespace

void DeliverCheques() {
  const std::string path = platform::ResolveFile(gCall.dataDirectory, kChequeFile);
  platform::RecordReader file;
  if (!file.Open(path, Cheque::kSize)) return;

  const std::string caller = UpperCase(gSession.userFullName);
  std::vector<std::uint8_t> kept;  // the records that stay, resealed, in order
  std::vector<Receipt> receipts;
  Credit credit;
  bool removed = false;
  for (auto raw = file.Next(); !raw.empty(); raw = file.Next()) {
    switch (FateOf(raw, caller)) {
      case ChequeFate::kStays: {
        const RecordBytes<Cheque> resealed = Resealed(raw);
        kept.insert(kept.end(), resealed.begin(), resealed.end());
        break;
      }
      case ChequeFate::kDropped:
        removed = true;
        break;
      case ChequeFate::kDelivered:
        if (receipts.empty()) HoldBalancesUntilStored();
        receipts.push_back(ShowAndCredit(DecodeRecord<Cheque>(raw), receipts.empty(), credit));
        removed = true;
        break;
    }
  }
  file.Close();

  const std::string workPath = platform::ResolveFile(gCall.dataDirectory, kWorkFile);
  platform::RecordFile work;
  work.CreatePrivate(workPath, Cheque::kSize);
  if (!kept.empty()) work.Write(0, kept);
  // Flushed by the replacement itself.
  work.Close();
  if (receipts.empty()) {
    platform::ReplaceFile(workPath, path);
  } else {
    // The payments and their passbook entries are stored in one step with
    // the rewrite: a crash before it leaves the cheques to be delivered again.
    // Once the journal is written the payment is as good as stored (an error
    // after it is finished by the recovery, the exit's or the next start's),
    // so the credits shown stay in the account the exit saves.
    AccountOperation payment{[&](BankAccount& stored) {
                               stored.kbBanked = AddClamped(stored.kbBanked, credit.kb);
                               stored.timeBanked = AddClamped(stored.timeBanked, credit.minutes);
                             },
                             {}, [] { uncommitted.active = false; }, {}, true};
    for (const Receipt& r : receipts) payment.passbook.push_back(r.entry);
    ReplaceWithAccount(kWorkFile, kChequeFile, payment);
    for (const Receipt& r : receipts) WriteLog(r.logText);
  }

  if (removed) {
    DoorWrite("\x1b[0m");
    ClearChequeRows();
    DrawMenuBox();
    ClearWorkArea();
    DrawLogo();
  }
}
