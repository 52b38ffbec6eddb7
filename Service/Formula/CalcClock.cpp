/*
 * Gives the current local date and time as a serial day number. The value comes from the installed
 * hook when one is set, otherwise from the platform clock.
 */
#include "Service/Formula/CalcClock.h"

#include "Service/Formula/CalcDateText.h"
#include "platform/Clock.h"

#include <ctime>

namespace {

// A function-local static, so the hook is constructed on its first use.
std::function<long double()>& Hook() {
    static std::function<long double()> hook;
    return hook;
}

long double LocalSerial(TDateTime t) {
    using namespace std::chrono;
    std::time_t tt = system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    // Milliseconds past the whole second, kept non-negative for times before 1970.
    long long ms = duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000;
    if (ms < 0) ms += 1000;
    long long msOfDay = ((tm.tm_hour * 60LL + tm.tm_min) * 60 + tm.tm_sec) * 1000 + ms;
    return static_cast<long double>(CalcDayNumber(tm.tm_year + 1900LL, tm.tm_mon + 1, tm.tm_mday)) +
           static_cast<long double>(msOfDay) / 86400000.0L;
}

}  // namespace

long double CalcNow() { return Hook() ? Hook()() : LocalSerial(Now()); }

void SetCalcClockHook(std::function<long double()> hook) { Hook() = std::move(hook); }
