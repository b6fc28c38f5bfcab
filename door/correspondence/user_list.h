#pragma once
// The list of the bank's users with their balances, all of them or those
// whose name contains a search text; a full-screen page.
void UserList();
