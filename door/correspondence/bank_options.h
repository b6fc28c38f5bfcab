#pragma once
// Main-menu key B: the bank options menu in the work area (user list,
// passbook, a message to another user, the bank's rates).
void BankOptions();
