#pragma once
// The user's regional settings that the program shows numbers and times in:
// read once from the C library's locale, and pinned by tests.
#include <chrono>
#include <string>

struct TLocaleSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ' ';
    std::string ShortDateFormat = "dd.MM.yyyy";  // date pattern letters
    std::string LongTimeFormat = "H:mm:ss";      // time pattern letters
};

const TLocaleSettings& LocaleSettings();
void SetLocaleSettings(const TLocaleSettings& settings);
// Reads the decimal separator and the date and time patterns of the
// environment's locale (LC_NUMERIC, LC_TIME).
void LoadLocaleFromSystem();

// Formats a local time with a pattern: d dd m mm (months) yy yyyy
// h hh n nn (minutes) s ss, plus "mm" after h meaning minutes. Text in double
// quotes is copied.
std::string FormatDateTimePattern(const std::string& pattern, std::chrono::system_clock::time_point t);
std::string FormatLongTime(std::chrono::system_clock::time_point t);
std::string FormatShortDate(std::chrono::system_clock::time_point t);
// A duration (end - start) in the long time pattern; hours go on counting
// past 24.
std::string FormatLongTimeSpan(std::chrono::system_clock::duration d);
