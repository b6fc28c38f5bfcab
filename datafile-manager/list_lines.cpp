/*
 * Formats one decoded record as a list row of fixed width. Names are cut to 24 characters and
 * padded, figures are right-aligned, and Finish brings the row to 78 characters whatever its parts
 * add up to.
 */
#include "datafile-manager/list_lines.h"

#include "common/real_convert.h"
#include "common/text.h"

namespace dfm {
namespace {

// Padded to the list width; a longer line is cut so that it never wraps.
std::string Finish(const std::string& line) { return CutText(PadRight(line, kListLineWidth), kListLineWidth); }

std::string Column(const std::string& text, std::size_t cut, std::size_t width) {
  return PadRight(CutText(text, cut), width);
}

}  // namespace

std::int32_t ListFigure(std::int32_t banked, std::int32_t loan) {
  // Widened before negating, because the negative of the smallest 32-bit value does not fit in 32
  // bits. A loan of 500 beside a balance of 200 gives -500.
  return loan != 0 ? ClampToLong(-static_cast<std::int64_t>(loan)) : banked;
}

std::string UserListLine(const BankAccount& a) {
  std::string line = Column(a.userName, 24, 24) + Column(a.userLocation, 24, 24);
  line += PadLeft(FormatThousands(ListFigure(a.timeBanked, a.timeLoan)), 12);
  line += PadLeft(FormatThousands(ListFigure(a.kbBanked, a.kbLoan)), 12);
  line += a.robbingEnabled != 0 ? "  Yes" : "   No";
  return Finish(line);
}

std::string InvestmentListLine(const Investment& inv) {
  // The minutes are shown only when the KB amount is 0 or less; with both present, the KB amount
  // wins.
  const std::string amount = inv.kbAmount > 0 ? FormatThousands(inv.kbAmount) + " KB"
                                              : FormatThousands(inv.minutesAmount) + " Min";
  std::string line = Column(inv.ownerName, 24, 24) + PadRight(amount, 25) + " ";
  line += PadLeft(FormatThousands(inv.daysLeft), 8);
  line += PadLeft(FormatThousands(RealToLong(inv.dailyRate * 100.0)) + "%", 19);
  return Finish(line);
}

std::string ChequeListLine(const Cheque& c) {
  std::string line = Column(c.sender, 24, 24) + Column(c.recipient, 24, 25);
  line += PadLeft(FormatThousands(c.amount) + (c.currency != 0 ? " Min" : " KB"), 14);
  line += "  ";
  // The length test keeps substr from throwing on a date shorter than five characters.
  line += c.date.size() > 5 ? c.date.substr(5) : std::string();
  return Finish(line);
}

std::string MessageListLine(const MessageHeader& h) {
  std::string line = Column(h.fromName, 24, 25) + Column(h.toName, 24, 25);
  // A subject of 25 or more characters is cut to 23, which leaves a blank before the Yes or No.
  line += PadRight(h.subject.size() > 24 ? CutText(h.subject, 23) : h.subject, 24);
  line += h.deleted != 0 ? "Yes" : "No ";
  return Finish(line);
}

}  // namespace dfm
