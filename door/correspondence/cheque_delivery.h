#pragma once
// At entry, before the bank messages: every cheque addressed to the caller is
// shown on the cheque drawing and paid into the account; it leaves
// CHEQUES.DAT together with those whose seal is broken (unpaid).  The file is
// rewritten at every entry, keeping the order of the rest with fresh seals,
// and the payments reach BANKINFO.DAT in the same step.
void DeliverCheques();
