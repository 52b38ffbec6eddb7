// Functions of dates and times: the parts of a date-time text, serial
// numbers and their text forms, and month lengths.
#include "Service/Formula/Calc.h"

#include "Service/Formula/CalcDateText.h"

std::string TCalcul::DateFunction(int32_t op, const std::string& x) {
    switch (op) {
    case 32: {  // lastday(serial)
        int32_t day = TextToInteger(x);
        return FError ? std::string() : std::to_string(DaysInMonthOf(day));
    }
    case 55: return NumberToText(CalcTextToDateTime(x));
    case 56: case 57: case 58: {
        long double serial = TextToNumber(x);
        if (FError) return {};
        if (op == 56) return CalcDateToText(serial);
        return op == 57 ? CalcTimeToText(serial) : CalcDateTimeToText(serial);
    }
    default:
        break;
    }
    TCalcDateTimeParts p = DecodeCalcDateTime(CalcTextToDateTime(x));
    switch (op) {
    case 48: return std::to_string(CalcWeekday(p.DayNumber));
    case 49: return std::to_string(p.Month);
    case 50: return std::to_string(p.Year);
    case 51: return std::to_string(p.Day);
    case 52: return std::to_string(p.Hour);
    case 53: return std::to_string(p.Minute);
    default: return std::to_string(p.Second);  // 54, "sec("
    }
}
