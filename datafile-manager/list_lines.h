#pragma once
// The 78-character list lines of the four editors, and the text each one's
// search looks at (the first column).
#include <string>

#include "common/records/bank_account.h"
#include "common/records/cheque.h"
#include "common/records/investment.h"
#include "common/records/message_header.h"

namespace dfm {

inline constexpr std::size_t kListLineWidth = 78;

std::string UserListLine(const BankAccount& account);
std::string InvestmentListLine(const Investment& investment);
std::string ChequeListLine(const Cheque& cheque);
std::string MessageListLine(const MessageHeader& header);

// The time (or KB) figure of the user list: the loan as a negative number
// while there is one, else the balance.
std::int32_t ListFigure(std::int32_t banked, std::int32_t loan);

}  // namespace dfm
