#include "Service/Formula/CalcDateText.h"

#include "Service/Formula/CalcFault.h"
#include "Service/Formula/CalcText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t kMSecsPerDay = 86400000;
// Numbers read from date texts are held below this bound, so that the carry
// arithmetic cannot overflow; any such value is far outside the calendar.
constexpr int64_t kTextValueBound = 1000000000000;
// Serial number of 1970-01-01.
constexpr int64_t kUnixEpochDay = 25569;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int MonthLength(int64_t year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of the digits at the start of s, without a sign.
int64_t LeadingDigits(std::string_view s) {
    int64_t v = 0;
    for (size_t i = 0; i < s.size() && IsDigit(s[i]); ++i)
        v = std::min(v * 10 + (s[i] - '0'), kTextValueBound);
    return v;
}

// An optional sign and digits, nothing else.
bool IsCleanInteger(std::string_view s) {
    size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (!IsDigit(s[i])) return false;
    return true;
}

int64_t CleanValue(std::string_view s) {
    int64_t v = LeadingDigits(s[0] == '+' || s[0] == '-' ? s.substr(1) : s);
    return s[0] == '-' ? -v : v;
}

// A part in the middle of a text: a clean integer as it reads, otherwise the
// digits that come before the first other character.
int64_t InnerPart(std::string_view raw) {
    std::string s = CalcTrim(raw);
    return IsCleanInteger(s) ? CleanValue(s) : LeadingDigits(s);
}

// A part that must be a clean integer to count.
int64_t CleanPartOr(std::string_view raw, int64_t fallback) {
    std::string s = CalcTrim(raw);
    return IsCleanInteger(s) ? CleanValue(s) : fallback;
}

// Position of `c` after the first character of s, or npos.
size_t FindAfterFirst(std::string_view s, char c) { return s.empty() ? std::string_view::npos : s.find(c, 1); }

std::string Padded(int64_t v, size_t width) {
    std::string digits = std::to_string(v);
    return std::string(digits.size() < width ? width - digits.size() : 0, '0') + digits;
}

// A serial number written on a linear time axis (days since 1899-12-30,
// fraction counted forward) in the platform's form.
long double LinearToSerial(long double t) {
    if (t >= 0) return t;
    long double day = std::floor(t);
    return day - (t - day);
}

}  // namespace

int64_t CalcDayNumber(int64_t year, int month, int day) {
    // Days from civil date, counted in 400-year eras of 146097 days.
    int64_t y = year - (month <= 2 ? 1 : 0);
    int64_t era = FloorDiv(y, 400);
    int64_t yearOfEra = y - era * 400;
    int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + kUnixEpochDay;
}

static void CivilFromDayNumber(int64_t dayNumber, int& year, int& month, int& day) {
    int64_t z = dayNumber - kUnixEpochDay + 719468;
    int64_t era = FloorDiv(z, 146097);
    int64_t dayOfEra = z - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

TCalcDateTimeParts DecodeCalcDateTime(long double serial) {
    if (!(serial > kCalcFirstDay - 1 && serial < kCalcLastDay + 1)) RaiseCalcFault("date out of range");
    TCalcDateTimeParts p;
    long double whole = std::trunc(serial);
    p.DayNumber = static_cast<int64_t>(whole);
    int64_t ms = static_cast<int64_t>(std::nearbyint(std::fabs(serial - whole) * kMSecsPerDay));
    if (ms >= kMSecsPerDay) {  // 23:59:59.9995 and later is the next day's midnight
        ms -= kMSecsPerDay;
        ++p.DayNumber;
    }
    if (p.DayNumber < kCalcFirstDay || p.DayNumber > kCalcLastDay) RaiseCalcFault("date out of range");
    CivilFromDayNumber(p.DayNumber, p.Year, p.Month, p.Day);
    p.Hour = static_cast<int>(ms / 3600000);
    p.Minute = static_cast<int>(ms / 60000 % 60);
    p.Second = static_cast<int>(ms / 1000 % 60);
    p.MSec = static_cast<int>(ms % 1000);
    return p;
}

int CalcWeekday(int64_t dayNumber) {
    return static_cast<int>(FloorMod(dayNumber + 5, 7)) + 1;  // 1899-12-30 was a Saturday
}

std::string CalcDateToText(long double serial) {
    TCalcDateTimeParts p = DecodeCalcDateTime(serial);
    return Padded(p.Year, 4) + "/" + Padded(p.Month, 2) + "/" + Padded(p.Day, 2);
}

std::string CalcTimeToText(long double serial) {
    TCalcDateTimeParts p = DecodeCalcDateTime(serial);
    return Padded(p.Hour, 2) + ":" + Padded(p.Minute, 2) + ":" + Padded(p.Second, 2) + "." + Padded(p.MSec, 3);
}

std::string CalcDateTimeToText(long double serial) { return CalcDateToText(serial) + " " + CalcTimeToText(serial); }

long double CalcTextToDate(std::string_view text) {
    std::string s = CalcTrim(CalcStripQuotes(CalcTrim(text)));
    s = CalcTrim(CalcReplaceAll(CalcReplaceAll(s, " /", "/"), "/ ", "/"));
    if (s.empty() || !IsDigit(s[0])) return 0;
    if (size_t blank = FindAfterFirst(s, ' '); blank != std::string::npos) s.resize(blank);

    int64_t year = 1, month = 1, day = 1;
    size_t slash = FindAfterFirst(s, '/');
    if (slash == std::string::npos) {
        year = CleanPartOr(s, 1);
    } else {
        year = InnerPart(std::string_view(s).substr(0, slash));
        std::string_view rest = std::string_view(s).substr(slash + 1);
        size_t slash2 = FindAfterFirst(rest, '/');
        if (slash2 == std::string_view::npos) {
            day = InnerPart(rest);
        } else {
            month = CleanPartOr(rest.substr(0, slash2), 1);
            day = InnerPart(rest.substr(slash2 + 1));
        }
    }
    // Month 13 is January of the next year, month 0 December of the one before.
    year += FloorDiv(month - 1, 12);
    month = FloorMod(month - 1, 12) + 1;
    if (year < 1) year = month = day = 1;
    if (year > 9999) RaiseCalcFault("year out of range");
    // Days outside the month roll into the neighbouring months.
    int64_t serial = CalcDayNumber(year, static_cast<int>(month), 1) + (day - 1);
    if (serial < kCalcFirstDay) serial = kCalcFirstDay;
    if (serial > kCalcLastDay) RaiseCalcFault("year out of range");
    return static_cast<long double>(serial);
}

long double CalcTextToTime(std::string_view text) {
    std::string s = CalcTrim(CalcStripQuotes(CalcTrim(text)));
    s = CalcReplaceAll(s, "  ", " ");
    for (const char* sep : {"/", ":", "."})
        s = CalcReplaceAll(CalcReplaceAll(s, std::string(" ") + sep, sep), std::string(sep) + " ", sep);
    if (size_t blank = FindAfterFirst(s, ' '); blank != std::string::npos)
        s = CalcTrim(std::string_view(s).substr(blank + 1)).substr(0, 255);
    if (s.empty() || (s[0] != '-' && !IsDigit(s[0]))) return 0;

    int64_t hours = 0, minutes = 0, seconds = 0, msecs = 0;
    size_t colon = FindAfterFirst(s, ':');
    if (colon == std::string::npos) {
        hours = CleanPartOr(s, 0);
    } else {
        hours = InnerPart(std::string_view(s).substr(0, colon));
        std::string_view rest = std::string_view(s).substr(colon + 1);
        size_t colon2 = FindAfterFirst(rest, ':');
        if (colon2 == std::string_view::npos) {
            minutes = CleanPartOr(rest, 0);
        } else {
            minutes = InnerPart(rest.substr(0, colon2));
            std::string_view secs = rest.substr(colon2 + 1);
            size_t dot = secs.find('.');
            if (dot == std::string_view::npos) {
                seconds = CleanPartOr(secs, 0);
            } else {
                seconds = InnerPart(secs.substr(0, dot));
                msecs = InnerPart(secs.substr(dot + 1));
            }
        }
    }
    seconds += FloorDiv(msecs, 1000);
    msecs = FloorMod(msecs, 1000);
    minutes += FloorDiv(seconds, 60);
    seconds = FloorMod(seconds, 60);
    hours += FloorDiv(minutes, 60);
    minutes = FloorMod(minutes, 60);
    int64_t days = FloorDiv(hours, 24);
    hours = FloorMod(hours, 24);
    int64_t ms = ((hours * 60 + minutes) * 60 + seconds) * 1000 + msecs;
    return static_cast<long double>(days) + static_cast<long double>(ms) / kMSecsPerDay;
}

long double CalcTextToDateTime(std::string_view text) {
    std::string s = CalcTrim(text);
    bool hasTime = s.find(':') != std::string::npos;
    if (s.find('/') == std::string::npos) return hasTime ? CalcTextToTime(s) : CalcTextToDate(s);
    long double date = CalcTextToDate(s);
    long double time = hasTime ? CalcTextToTime(s) : 0;
    // The day and the (possibly negative) time are added as moments on a
    // straight axis, then written in the platform's form.
    return LinearToSerial(date + time);
}

uint8_t DaysInMonthOf(long double serial) {
    TCalcDateTimeParts p = DecodeCalcDateTime(serial);
    if (p.DayNumber == kCalcFirstDay) return 0;
    return static_cast<uint8_t>(MonthLength(p.Year, p.Month));
}
