/*
 * Keeps one process-wide TLocaleSettings, replaced whole by SetLocaleSettings or
 * LoadLocaleFromSystem, and formats times and durations with its patterns. The C library's
 * strftime patterns are first translated into the program's pattern letters. FormatFields then
 * expands those letters from separate date and time fields, so a local point in time and a
 * duration share one expansion.
 */
#include "platform/Locale.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <ctime>
#include <langinfo.h>

namespace {

TLocaleSettings& Current() {
    static TLocaleSettings settings;
    return settings;
}

// Zero-pads a single digit: 7 gives "07", and 12 stays "12".
std::string Pad2(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// Translates a strftime pattern of the C library into the program's own
// date pattern letters (see FormatDateTimePattern).
std::string FromStrftime(const std::string& f) {
    std::string out;
    for (size_t i = 0; i < f.size(); ++i) {
        // A plain character, or a '%' at the very end, is copied as it stands.
        if (f[i] != '%' || i + 1 >= f.size()) {
            out += f[i];
            continue;
        }
        switch (f[++i]) {
            case 'H': out += "hh"; break;
            case 'k': out += "h"; break;
            case 'M': out += "nn"; break;
            case 'S': out += "ss"; break;
            case 'd': out += "dd"; break;
            case 'e': out += "d"; break;
            case 'm': out += "mm"; break;
            case 'Y': out += "yyyy"; break;
            case 'y': out += "yy"; break;
            case 'T': out += "hh:nn:ss"; break;
            case 'D': out += "mm/dd/yy"; break;
            case 'F': out += "yyyy-mm-dd"; break;
            // The '%' is dropped along with its letter, so "%H:%M %p" gives "hh:nn " and
            // "%d.%m.%Y" gives "dd.mm.yyyy".
            default: break;  // parts we do not show (AM/PM, weekday names)
        }
    }
    return out;
}

// Gives the length of the run of Lower starting at I, ignoring case: "MMyy" at 0 gives 2. It is at
// least 1 for the lowercased letter at I, so FormatFields always moves on.
int Count(const std::string& p, size_t i, char lower) {
    int n = 0;
    while (i + n < p.size() && std::tolower(static_cast<unsigned char>(p[i + n])) == lower) ++n;
    return n;
}

std::string FormatFields(const std::string& pattern, int year, int month, int day, int hour, int minute,
                         int second) {
    std::string out;
    bool lastWasHour = false;
    for (size_t i = 0; i < pattern.size();) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
        if (pattern[i] == '"' || pattern[i] == '\'') {
            size_t close = pattern.find(pattern[i], i + 1);
            if (close == std::string::npos) close = pattern.size();
            out += pattern.substr(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        int n = Count(pattern, i, c);
        switch (c) {
            case 'y':
                // One or two letters give the year modulo 100 (2024 gives "24"), three or more the
                // full year.
                out += n <= 2 ? Pad2(year % 100) : std::to_string(year);
                break;
            case 'd':
                out += n >= 2 ? Pad2(day) : std::to_string(day);
                break;
            case 'h':
                out += n >= 2 ? Pad2(hour) : std::to_string(hour);
                break;
            case 'n':
                out += n >= 2 ? Pad2(minute) : std::to_string(minute);
                break;
            case 'm': {
                // lastWasHour survives non-letters such as ':', so in "H:mm:ss" at 9:05:07 the run
                // "mm" gives minutes and the result is "9:05:07". In "dd.MM.yyyy" the last letter
                // before "MM" is 'd', so it gives the month.
                int v = lastWasHour ? minute : month;
                out += n >= 2 ? Pad2(v) : std::to_string(v);
                break;
            }
            case 's':
                out += n >= 2 ? Pad2(second) : std::to_string(second);
                break;
            default:
                out.append(pattern, i, static_cast<size_t>(n));
                break;
        }
        // "m" right after an hour field means minutes, not months.
        if (c == 'h') lastWasHour = true;
        else if (std::isalpha(static_cast<unsigned char>(c))) lastWasHour = false;
        i += static_cast<size_t>(n);
    }
    return out;
}

}  // namespace

const TLocaleSettings& LocaleSettings() { return Current(); }

void SetLocaleSettings(const TLocaleSettings& settings) { Current() = settings; }

void LoadLocaleFromSystem() {
    // Read the user's locale without leaving it set for the process: numbers
    // in files are formatted independently of the locale anyway.
    locale_t loc = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
    if (!loc) return;
    // Starts from the defaults, not from the current settings, so anything set earlier is
    // replaced.
    TLocaleSettings s;
    const char* dec = nl_langinfo_l(RADIXCHAR, loc);
    // Only a one-byte separator is taken; an empty one, or one of several bytes such as a UTF-8
    // non-breaking space, keeps the default.
    if (dec && dec[0] && !dec[1]) s.DecimalSeparator = dec[0];
    const char* thousands = nl_langinfo_l(THOUSEP, loc);
    if (thousands && thousands[0] && !thousands[1]) s.ThousandSeparator = thousands[0];
    const char* tf = nl_langinfo_l(T_FMT, loc);
    if (tf && tf[0]) s.LongTimeFormat = FromStrftime(tf);
    const char* df = nl_langinfo_l(D_FMT, loc);
    if (df && df[0]) s.ShortDateFormat = FromStrftime(df);
    freelocale(loc);
    Current() = s;
}

std::string FormatDateTimePattern(const std::string& pattern, std::chrono::system_clock::time_point t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return FormatFields(pattern, tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                        tm.tm_sec);
}

std::string FormatLongTime(std::chrono::system_clock::time_point t) {
    return FormatDateTimePattern(Current().LongTimeFormat, t);
}

std::string FormatShortDate(std::chrono::system_clock::time_point t) {
    return FormatDateTimePattern(Current().ShortDateFormat, t);
}

std::string FormatLongTimeSpan(std::chrono::system_clock::duration d) {
    long long secs = std::chrono::duration_cast<std::chrono::seconds>(d).count();
    if (secs < 0) secs = -secs;
    // Hours do not wrap at a day: a run over thousands of scans can last longer.
    int hour = static_cast<int>(std::min<long long>(secs / 3600, 999999));
    int minute = static_cast<int>((secs / 60) % 60);
    int second = static_cast<int>(secs % 60);
    return FormatFields(Current().LongTimeFormat, 1899, 12, 30, hour, minute, second);
}
