#pragma once
// Theft insurance: a base fee now, a daily premium charged by the nightly run
// while days are left, and cover against robbery by other users.
void BuyInsurance();
