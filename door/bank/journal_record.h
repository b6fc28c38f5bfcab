#pragma once
// VXJOURNL.DAT: the one operation in flight that changes the caller's stored
// account together with a shared data file, or the save of the call (the
// file handed back to the BBS and the account).  Written before the first of
// the two writes and removed after the second, so that the next start can
// finish what a crash cut short.
//
//   offset  width  field
//        0      4  "VXJ2"
//        4      1  kind: 1 a record appended to the data file, 2 a work file renamed over it,
//                  3 another user's account written in place in the data file, BANKINFO.DAT,
//                  4 the save of the call (data and work file names empty)
//        5     13  data file name, LString[12]
//       18     13  work file name, LString[12] (kind 2)
//       31      4  record size of the data file (kind 1; kind 3: 1313)
//       35      4  records in the data file before the append (kind 1), the record's number (kind 3)
//       39      4  the account's record number in BANKINFO.DAT
//       43   1313  the account as stored before the operation
//     1356   1313  the account after it, sealed
//     2669      2  length n of the record part (at most 2626; kind 4: 8196)
//     2671      n  the record part: the appended record (kind 1); the other account as
//                  stored before, then after it, sealed, 1313 bytes each (kind 3); the
//                  full path of the file handed back to the BBS and that of its work
//                  file beside it, each a 2-byte length and the bytes, both empty when
//                  the host takes nothing back (kind 4)
//   2671+n      4  records in PASSBOOK.DAT before the operation's entries
//   2675+n      4  number m of passbook entries
//   2679+n   60*m  the entries, stamped (each with its holder's name)
//   then        4  headers in VXMSGHDR.DAT before the operation's messages
//               4  number k of messages
//                  k times: the header as it is stored (129 bytes, its text's
//                  place and length filled in), then its text (textLength bytes)
//     end       4  CRC-32 of all bytes before it
// A journal marked "VXJ1" has no message part (the messages' counts and all).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/message_base.h"
#include "common/records/bank_account.h"
#include "common/records/passbook_entry.h"

struct JournalRecord {
  enum class Kind : std::uint8_t { kAppend = 1, kReplace = 2, kRewrite = 3, kSaveCall = 4 };
  // Room for a BANKINFO.DAT record before and after.
  static constexpr std::size_t kMaxRecord = 2 * BankAccount::kSize;
  // The longest path of the file handed back to the BBS, or of its work file.
  static constexpr std::size_t kMaxPath = 4096;

  Kind kind = Kind::kAppend;
  std::string dataFile;
  std::string workFile;
  std::uint32_t recordSize = 0;
  std::uint32_t recordsBefore = 0;  // kRewrite: the number of the record written
  std::int32_t accountIndex = -1;
  RecordBytes<BankAccount> before{};
  RecordBytes<BankAccount> after{};
  std::vector<std::uint8_t> record;  // kRewrite: the other account before and after
  // kSaveCall: the file handed back to the BBS and its work file (both empty: none).
  std::string wayBackPath;
  std::string wayBackWork;
  std::uint32_t passbookBefore = 0;
  std::vector<RecordBytes<PassbookEntry>> passbook;
  PlacedMessages messages;
};

std::vector<std::uint8_t> EncodeJournal(const JournalRecord& journal);
// nullopt unless the bytes are a whole journal with a matching CRC, a known
// kind, plain file names (no directory part) and consistent sizes, and an
// account written in place is another user's in BANKINFO.DAT; a save of
// the call names two different files of one directory by full paths.
std::optional<JournalRecord> DecodeJournal(std::span<const std::uint8_t> bytes);
// A name of the door's own directory: 1..12 of A-Z a-z 0-9 $ _ . and not starting with a dot.
bool PlainFileName(const std::string& name);
