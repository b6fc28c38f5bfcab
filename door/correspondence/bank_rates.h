#pragma once
// Three pages of the bank's facts and rates in the work area, from the configuration.
void BankRatesInfo();
