#pragma once
// The clock of the formula language: the local date and time as a serial
// number (days since 1899-12-30). Tests install a fixed one.
#include <functional>

long double CalcNow();
// An empty hook restores the local time of the platform clock.
void SetCalcClockHook(std::function<long double()> hook);
