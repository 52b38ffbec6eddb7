#pragma once
// Dates and times of the formula language.
//
// A serial number counts days since 1899-12-30 (proleptic Gregorian
// calendar); its fraction is the time of day. Before 1899-12-30 the serial
// number is negative and the time of day is counted away from zero: -1.25 is
// 1899-12-29 06:00, as the platform's date-time type has it. The calendar
// covers the years 1 to 9999.
//
// Text forms: "yyyy/mm/dd", "hh:nn:ss.zzz", and both joined by one blank.
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int64_t kCalcFirstDay = -693593;  // 0001-01-01
inline constexpr int64_t kCalcLastDay = 2958465;   // 9999-12-31

// Serial number of a calendar day; month and day must be in range, the year
// may be any.
int64_t CalcDayNumber(int64_t year, int month, int day);

struct TCalcDateTimeParts {
    int64_t DayNumber = 0;  // the calendar day as a serial number
    int Year = 1, Month = 1, Day = 1;
    int Hour = 0, Minute = 0, Second = 0, MSec = 0;
};

// Decodes a serial number to the millisecond. Raises ECalcFault outside the
// years 1 to 9999 (and for NaN).
TCalcDateTimeParts DecodeCalcDateTime(long double serial);
// Monday 1 to Sunday 7.
int CalcWeekday(int64_t dayNumber);

std::string CalcDateToText(long double serial);
std::string CalcTimeToText(long double serial);
std::string CalcDateTimeToText(long double serial);

// "2020/13/1" style texts: months and days out of range roll over into the
// neighbouring years and months; a time part is ignored. Raises ECalcFault
// for a year above 9999; days before 0001-01-01 become that day.
long double CalcTextToDate(std::string_view text);
// "h:m:s.z" style texts (the time part of a date-and-time text); values out
// of range carry into the next unit, negative ones borrow.
long double CalcTextToTime(std::string_view text);
// A date, a time or both.
long double CalcTextToDateTime(std::string_view text);

// Length of the month of the day `serial` lies in; 0 for 0001-01-01.
uint8_t DaysInMonthOf(long double serial);
