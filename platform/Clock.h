#pragma once
// The wall clock, replaceable so that tests can pin the time of day.
#include <chrono>
#include <functional>

using TDateTime = std::chrono::system_clock::time_point;

TDateTime Now();
// An empty hook restores the system clock.
void SetClockHook(std::function<TDateTime()> hook);
