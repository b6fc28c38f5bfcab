#pragma once
#include <string>
// Three pages of the bank's facts and rates in the work area, from the configuration.
void BankRatesInfo();
// A rate (a fraction) as the pages show it: a percentage with one decimal (0.02 -> "2.0").
std::string RatePercentText(double rate);
