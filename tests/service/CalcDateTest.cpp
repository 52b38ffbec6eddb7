// Dates and times of the formula language, checked against an independent
// calendar.
#include "tests/service/FormulaTestSupport.h"

#include <string>

namespace {

using CalcDateTest = FormulaFixture;

// Generated with Python's datetime (proleptic Gregorian):
//   epoch = datetime.date(1899, 12, 30)
//   for d in dates: print(d.strftime-like "%04d/%02d/%02d", (d - epoch).days, d.isoweekday())
// for fixed dates around the edges (years 1 and 9999, leap days, the epoch)
// and ten dates drawn with random.seed(7) from the whole range.
struct TDateRow {
    const char* Text;
    long Serial;
    int Weekday;  // Monday 1 .. Sunday 7
};

constexpr TDateRow kDates[] = {
    {"0001/01/01", -693593, 1}, {"0001/12/31", -693229, 1}, {"0100/02/28", -657376, 7},
    {"1600/02/29", -109512, 2}, {"1752/09/14", -53797, 4},  {"1899/12/29", -1, 5},
    {"1899/12/30", 0, 6},       {"1899/12/31", 1, 7},       {"1900/02/28", 60, 3},
    {"1900/03/01", 61, 4},      {"2000/02/29", 36585, 2},   {"2024/03/05", 45356, 2},
    {"2100/03/01", 73110, 1},   {"9999/12/31", 2958465, 5}, {"3719/10/10", 664660, 2},
    {"1733/04/18", -60886, 6},  {"4535/01/01", 962416, 6},  {"7476/01/31", 2036624, 1},
    {"0555/07/03", -491066, 4}, {"0832/10/30", -389774, 6}, {"9432/03/14", 2751081, 3},
    {"6154/11/12", 1554059, 2}, {"1081/12/15", -298783, 4}, {"4200/06/07", 840217, 6},
};

TEST_F(CalcDateTest, DatesAgreeWithAnIndependentCalendar) {
    for (const TDateRow& row : kDates) {
        std::string text = std::string("\"") + row.Text + "\"";
        std::string serial = std::to_string(row.Serial);
        ExpectAll({
            {("strtostamp(" + text + ")").c_str(), serial.c_str()},
            {("stamptodatestr(" + serial + ")").c_str(), text.c_str()},
            {("weekday(" + text + ")").c_str(), std::to_string(row.Weekday).c_str()},
        });
    }
}

// Months and days out of range roll over; generated with Python as
//   y += (m - 1) // 12; m = (m - 1) % 12 + 1
//   date(y, m, 1) + timedelta(days=d - 1)
TEST_F(CalcDateTest, MonthsAndDaysCarry) {
    struct {
        const char* Text;
        const char* Date;
        const char* Serial;
    } rows[] = {
        {"2020/13/1", "2021/01/01", "44197"},  {"2020/0/1", "2019/12/01", "43800"},
        {"2020/2/30", "2020/03/01", "43891"},  {"2020/24/1", "2021/12/01", "44531"},
        {"2020/168/1", "2033/12/01", "48914"}, {"2020/-12/1", "2018/12/01", "43435"},
        {"2020/3/0", "2020/02/29", "43890"},   {"2021/1/-5", "2020/12/26", "44191"},
        {"2019/2/29", "2019/03/01", "43525"},  {"1900/2/29", "1900/03/01", "61"},
        {"2020/1/400", "2021/02/03", "44230"},
    };
    for (const auto& row : rows) {
        std::string call = std::string("strtostamp(\"") + row.Text + "\")";
        ExpectAll({{call.c_str(), row.Serial},
                   {("stamptodatestr(" + call + ")").c_str(), (std::string("\"") + row.Date + "\"").c_str()}});
    }
}

TEST_F(CalcDateTest, DateTextForms) {
    ExpectAll({
        {"strtostamp(\" \"\"2024 / 03 /05\"\" \")", "45356"},
        {"strtostamp(\"2024/3/5 23:59\")", "45356.999305555556"},
        {"strtostamp(\"2024\")", "45292"},             // the year alone: 2024/01/01
        {"strtostamp(\"2024/5\")", "45296"},           // one "/": the day, January
        {"strtostamp(\"2024/x/5\")", "45296"},         // a month that is no number stays 1
        {"strtostamp(\"2024abc/03/05\")", "45356"},    // digits before the first other character
        {"strtostamp(\"0/1/1\")", "-693593"},          // a year below 1
        {"strtostamp(\"1/1/-5\")", "-693593"},         // before 0001-01-01
        {"strtostamp(\"abc\")", "0"},
        {"strtostamp(\"\")", "0"},
        {"day(\"2024/03/05\")", "5"},
        {"month(date)", "3"},
        {"year(now)", "2024"},
        {"day(date)", "5"},
        {"hour(now)", "10"},
        {"minute(now)", "20"},
        {"sec(now)", "30"},
        {"weekday(date)", "2"},
        {"lastday(45337)", "29"},
        {"lastday(44972)", "28"},
        {"lastday(47)", "28"},
        {"lastday(36571)", "29"},
        {"lastday(45397)", "30"},
        {"lastday(-693579)", "31"},
        {"lastday(-693593)", "0"},  // 0001-01-01 itself reads as 0
    });
}

TEST_F(CalcDateTest, TimesCarryAndBorrow) {
    ExpectAll({
        {"strtostamp(\"12:00\")", "0.5"},
        {"strtostamp(\"0:0:-1\")", "-0.000011574074"},
        {"strtostamp(\"0:0:-60\")", "-0.000694444444"},
        {"strtostamp(\"0:0:0.-1\")", "-0.000000011574"},
        {"strtostamp(\"25:00\")", "1.041666666667"},
        {"strtostamp(\"1:30x\")", "0.041666666667"},  // a last part that is no number counts 0
        {"strtostamp(\"x:1\")", "0"},
        {"stamptotimestr(strtostamp(\"1:75:0\"))", "\"02:15:00.000\""},
        {"stamptotimestr(strtostamp(\" 7 : 05 : 09 . 004 \"))", "\"07:05:09.004\""},
        {"stamptotimestr(0.5)", "\"12:00:00.000\""},
        {"stamptotimestr(0.99999999999)", "\"00:00:00.000\""},
        {"stamptodatestr(0.99999999999)", "\"1899/12/31\""},
        {"time", "\"10:20:30.456\""},
    });
}

// Before 1899-12-30 the serial number counts the time of day away from zero.
// Day numbers from Python's datetime as above.
TEST_F(CalcDateTest, DateTimesBeforeTheEpoch) {
    ExpectAll({
        {"strtostamp(\"1899/12/29 06:00\")", "-1.25"},
        {"stamptostr(-1.25)", "\"1899/12/29 06:00:00.000\""},
        {"strtostamp(\"1800/01/01 18:00:00.000\")", "-36522.75"},
        {"hour(stamptostr(-1.25))", "6"},
        // A negative time moves back from the start of the day.
        {"stamptostr(strtostamp(\"1899/12/30 -1:00\"))", "\"1899/12/29 23:00:00.000\""},
        {"stamptostr(strtostamp(\"1899/12/28 -1:00\"))", "\"1899/12/27 23:00:00.000\""},
        {"stamptostr(strtostamp(\"1899/12/31 -1:00\"))", "\"1899/12/30 23:00:00.000\""},
    });
    for (const char* text : {"1800/01/01 18:00:00.000", "0001/01/01 23:59:59.999", "1500/06/15 12:30:45.250",
                             "2024/03/05 07:05:09.004", "9999/12/31 23:59:59.999"}) {
        std::string quoted = std::string("\"") + text + "\"";
        ExpectAll({{("stamptostr(strtostamp(" + quoted + "))").c_str(), quoted.c_str()}});
    }
    ExpectAll({{"trunc(strtostamp(\"1500/06/15 12:30:45.250\"))", "-145930"},
               {"trunc(strtostamp(\"0001/01/01 23:59:59.999\"))", "-693593"}});
}

}  // namespace
