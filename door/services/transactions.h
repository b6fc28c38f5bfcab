#pragma once
// The five movements between the caller's BBS allowance and the bank account:
// keys 1 to 4 and ! of the main menu.
#include "door/services/transaction_maxima.h"

void DepositTime();
void WithdrawTime();
void DepositKb();
void WithdrawKb();
// May set gCall.quit.
void QuickDepositQuit();
