#pragma once
// The caller's account: found by name in BANKINFO.DAT at entry, checked, and
// held in gAccount for the call.

// Sets gAccount, gCall.recordIndex, gCall.newUser and gCall.passbookLastViewed.
// Ends the program when the file is damaged; a record whose seal fails is reset.
void LoadAccount();
// Asks a new user about user robbing and sets gAccount.robbingEnabled.
void NewUserDialogue();
