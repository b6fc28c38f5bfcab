#pragma once
// Small data files for the manager's tests, screen and end-to-end alike.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "common/record_layout.h"
#include "common/records/bank_account.h"
#include "common/records/cheque.h"
#include "common/records/investment.h"
#include "common/records/message_header.h"
#include "common/seal.h"
#include "harness/temp_dir.h"
#include "support/bytes.h"

namespace dfm::testing {

using testsupport::I32At;

template <class R>
void WriteFileOf(const std::string& path, const std::vector<R>& records) {
  harness::Bytes bytes;
  for (const R& r : records) {
    const auto encoded = EncodeRecord(r);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  harness::WriteFileBytes(path, bytes);
}

template <class R>
std::vector<R> Sealed(std::vector<R> records) {
  for (R& r : records) SealRecord(r);
  return records;
}

// "USER 01" .. with location "Town" and 10 x n minutes banked, sealed.
inline std::vector<BankAccount> NumberedAccounts(int count) {
  std::vector<BankAccount> accounts;
  for (int i = 1; i <= count; ++i) {
    BankAccount a;
    char name[16];
    std::snprintf(name, sizeof name, "USER %02d", i);
    a.userName = name;
    a.userLocation = "Town";
    a.timeBanked = 10 * i;
    accounts.push_back(a);
  }
  return Sealed(accounts);
}

// ALICE's 100 minutes at 10 % a day for three days, none of them gone yet; not sealed.
inline Investment AlicesTimeInvestment() {
  Investment inv;
  inv.ownerName = "ALICE";
  inv.minutesAmount = 100;
  inv.minutesTermDays = 3;
  inv.daysLeft = 3;
  inv.dailyRate = 0.10;
  return inv;
}

// 1,500 KB from BOB to CAROL, dated Sunday, January 1st, 1995; not sealed.
inline Cheque BobsChequeToCarol() {
  Cheque c;
  c.sender = "BOB";
  c.recipient = "CAROL";
  c.amount = 1500;
  c.currency = 0;
  c.date = "Sun, Jan 01, 1995";
  return c;
}

inline MessageHeader Header(const std::string& from, const std::string& to, const std::string& subject) {
  MessageHeader h;
  h.fromName = from;
  h.toName = to;
  h.subject = subject;
  return h;
}

// VXMSGHDR.DAT and VXMSGTXT.DAT in `dir` ("" for the current directory), each
// message's text lines stored one after the other.
inline void WriteMessageBase(const std::string& dir,
                             const std::vector<std::pair<MessageHeader, std::vector<std::string>>>& messages) {
  harness::Bytes text;
  std::vector<MessageHeader> headers;
  for (auto [h, lines] : messages) {
    h.textOffset = static_cast<std::int32_t>(text.size());
    for (const std::string& line : lines) {
      text.push_back(static_cast<std::uint8_t>(line.size()));
      text.insert(text.end(), line.begin(), line.end());
    }
    h.textLength = static_cast<std::int32_t>(text.size()) - h.textOffset;
    headers.push_back(h);
  }
  WriteFileOf(dir + "VXMSGHDR.DAT", headers);
  harness::WriteFileBytes(dir + "VXMSGTXT.DAT", text);
}

}  // namespace dfm::testing
