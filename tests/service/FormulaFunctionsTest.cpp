// The function library and the operators' values, and the faults that end
// a calculation with an error instead of a crash, a hang or a NaN.
#include "tests/service/FormulaTestSupport.h"

#include "platform/Cp1251.h"

namespace {

using FormulaFunctionsTest = FormulaFixture;

// Division by zero, and by a divisor as small as 0.000000001, yields 0 rather than an error, while
// 7 mod 0 is a fault in a later table. div truncates toward zero, so -7 div 2 is -3, and mod keeps
// the dividend's sign.
TEST_F(FormulaFunctionsTest, OperatorValues) {
    // 0 and zz and 1 or zz succeed although zz is unknown, so the right operand is not evaluated
    // once the left one decides. Results show at most 12 decimals, so 1e-13 prints as 0, and
    // trailing zeros are dropped, as when 2.50*1 gives 2.5. A comma in a text counts as a decimal
    // point, so "1,5" * 2 is 3.
    ExpectAll({
        {"1/0", "0"},
        {"1/0.000000001", "0"},
        {"7 div 0", "0"},
        {"7 mod 2", "1"},
        {"-7 mod 2", "-1"},
        {"7 div 2", "3"},
        {"-7 div 2", "-3"},
        {"2.9999999 div 1", "3"},
        {"1.0 = 1", "0"},
        {"\"Ab\" = \"ab\"", "0"},
        {"1 <> 2", "1"},
        {"2 < 10", "1"},
        {"\"2\" < \"10\"", "1"},
        {"\"b\" < \"a\"", "0"},
        {"\"a\" <= \"b\"", "1"},
        {"\"x\" > 1", "1"},
        {"1 and 0", "0"},
        {"1 or 0", "1"},
        {"0.5 or 2", "1"},
        {"0 and zz", "0"},
        {"1 or zz", "1"},
        {"\"a\" | \"b\"", "\"ab\""},
        {"1 || 2", "\"12\""},
        {"1 ; 2", "2"},
        {"10^20", "100000000000000000000"},
        {"1e-13*1", "0"},
        {"-1e-13*1", "0"},
        {"2.50*1", "2.5"},
        {"(-2)^3", "-8"},
        {"2^0.5", "1.414213562373"},
        {"0^3", "0"},
        {"5^0", "1"},
        {"\"abc\" + 1", "", "Error, convert to numeric value:abc"},
        {"\" x \" * 1", "", "Error, convert to numeric value: x "},
        {"\"1,5\" * 2", "3"},
        {"\".5\" + \"5.\"", "5.5"},
        {"\".\" + 1", "1"},
        {"\"1e-99999\" + 1", "1"},
        {"\"0e99999\" + 1", "1"},
        {"\"0.0001e-4940\" * 1", "0"},
        // "like" and "wildcard" keep the kind the formula text gives.
        {"\"abc\" like \"a%\"", "\"1\""},
        {"\"abc\" like \"_b_\"", "\"1\""},
        {"\"abc\" wildcard \"A?C\"", "\"1\""},
        {"\"abc\" wildcard \"[a-b]*\"", "\"1\""},
        {"\"abc\" wildcard \"[!a]*\"", "\"0\""},
        {"\"abc\" wildcard \"*d\"", "\"0\""},
        {"\"a\" wildcard \"[a\"", "", "invalid formule"},
    });
}

// char treats a value close to an integer as that integer, so char(64.9999999) is A; char(321) is
// A as well, since 321 - 256 is 65.
TEST_F(FormulaFunctionsTest, OneArgumentFunctions) {
    // 0.5 counts as false, so not(0.5) is 1 and logic(0.5) is 0. trunc and frac keep the sign:
    // trunc(-2.7) is -2 and frac(-2.5) is -0.5. ascii of an empty text gives an empty result
    // without an error.
    ExpectAll({
        {"sign(0.000000001)", "0"},
        {"sign(0.00000005)", "1"},
        {"sign(-0.00000005)", "0"},
        {"sign(-0.2)", "-1"},
        {"heaviside(0)", "1"},
        {"h(-1)", "0"},
        {"not(0.5)", "1"},
        {"not(1)", "0"},
        {"trunc(-2.7)", "-2"},
        {"frac(-2.5)", "-0.5"},
        {"abs(-3)", "3"},
        {"cos(0)", "1"},
        {"sin(0)", "0"},
        {"tg(0)", "0"},
        {"ctg(1)", "0.642092615934"},
        {"sqrt(2)", "1.414213562373"},
        {"ln(exp(1))", "1"},
        {"arcsin(1)", "1.570796326795"},
        {"arccos(1)", "0"},
        {"arctg(1)", "0.785398163397"},
        {"arcctg(0)", "1.570796326795"},
        {"sh(0)", "0"},
        {"ch(0)", "1"},
        {"th(0)", "0"},
        {"length(\"abc\")", "3"},
        {"trim(\"  a b \")", "\"a b\""},
        {"trimleft(\"  a \")", "\"a \""},
        {"trimright(\"  a \")", "\"  a\""},
        {"char(65)", "\"A\""},
        {"char(64.9999999)", "\"A\""},
        {"char(321)", "\"A\""},
        {"ascii(\"A\")", "65"},
        {"ascii(\"\")", ""},
        {"upper(\"abc\")", "\"ABC\""},
        {"lower(\"ABC\")", "\"abc\""},
        {"string(5)", "\"5\""},
        {"numeric(\"1 234,5\")", "1234.5"},
        {"logic(2)", "1"},
        {"logic(0.5)", "0"},
    });
}

// Windows-1251 characters count as one each; Cyrillic letters change case.
TEST_F(FormulaFunctionsTest, CyrillicText) {
    // Codes are Windows-1251 ones, so ascii of А is 192 and char(192) gives it back; replace and
    // wildcard match Cyrillic letters regardless of case, Ё and ё included.
    ExpectAll({
        {"upper(\"абвё\")", "\"АБВЁ\""},
        {"lower(\"АБВ\")", "\"абв\""},
        {"length(\"абв\")", "3"},
        {"ascii(\"А\")", "192"},
        {"char(192)", "\"А\""},
        {"copy(\"абвгд\", 2, 2)", "\"бв\""},
        {"replace(\"Слово слово\", \"СЛОВО\", \"x\")", "\"x x\""},
        {"\"Ёж\" wildcard \"ё*\"", "\"1\""},
    });
}

// A base of 1 still gives binary, so 5 becomes 101. basenum gives an empty result without an error
// for invalid digits and for values above 2147483647, such as 80000000 in hex. By default replace
// changes every match and ignores case, so aAa becomes bbb; a fourth argument of 0 stops after the
// first match, and a fifth of 0 makes matching case-sensitive, which gives bAb. Replaced text is
// not searched again, so aaa becomes aaaaaa.
TEST_F(FormulaFunctionsTest, FunctionsWithArguments) {
    // copy counts from 1 and clamps its start and length: a start of 0 acts as 1, a start of 7 in
    // six characters gives empty text, and a huge length stops at the end. copyto takes the
    // characters from its first to its second position, so copyto(abcdef, 2, 3) is bc. iff is true
    // only for 1, so 2 picks the second branch, and it returns text: iff(1 < 2, 10, 20) is "10".
    // insert clamps its position, so 99 appends and -5 prepends.
    ExpectAll({
        {"numbase(255, 16)", "\"FF\""},
        {"numbase(0, 2)", "\"0\""},
        {"numbase(5, 1)", "\"101\""},
        {"numbase(2147483647, 2)", "\"1111111111111111111111111111111\""},
        {"basenum(\"ff\", 16)", "255"},
        {"basenum(\"00101\", 2)", "5"},
        {"basenum(\"0\", 2)", ""},
        {"basenum(\"xyz\", 16)", ""},
        {"basenum(\"80000000\", 16)", ""},
        {"basenum(\"7FFFFFFF\", 16)", "2147483647"},
        {"maxval(1, minval(2,3), 4)", "4"},
        {"maxval(5)", "5"},
        {"minval(3, 1, 2)", "1"},
        {"sumval(1, 2, 3)", "6"},
        {"avgval(1,2,3,4)", "2.5"},
        {"maxval(1, \"a\")", "", "Error, convert to numeric value:a"},
        {"copy(\"abcdef\", 2, 3)", "\"bcd\""},
        {"copy(\"abcdef\", 4)", "\"def\""},
        {"copy(\"abcdef\", 0, 2)", "\"ab\""},
        {"copy(\"abcdef\", 7, 2)", "\"\""},
        {"copy(\"abcdef\", 2, 2147483647)", "\"bcdef\""},
        {"copy(\"abc\")", "", "Not enough params"},
        {"copyto(\"abcdef\", 2, 3)", "\"bc\""},
        {"copyto(\"abcdef\", 5)", "\"ef\""},
        {"copyto(\"abcdef\", 3, 2)", "\"\""},
        {"pos(\"c\", \"abcabc\")", "3"},
        {"pos(\"x\", \"abc\")", "0"},
        {"delete(\"abcdef\", 2, 3)", "\"aef\""},
        {"delete(\"abcdef\", 0, 3)", "\"abcdef\""},
        {"delete(\"abcdef\", 3)", "\"ab\""},
        {"replace(\"aAa\", \"a\", \"b\")", "\"bbb\""},
        {"replace(\"aAa\", \"a\", \"b\", 0)", "\"bAa\""},
        {"replace(\"aAa\", \"a\", \"b\", 1, 0)", "\"bAb\""},
        {"replace(\"aaa\", \"a\", \"aa\")", "\"aaaaaa\""},
        {"iff(1, \"a\", \"b\")", "\"a\""},
        {"iff(2, \"a\", \"b\")", "\"b\""},
        {"iff(1 < 2, 10, 20)", "\"10\""},
        {"insert(\"abc\", \"X\", 99)", "\"abcX\""},
        {"insert(\"abc\", \"X\", -5)", "\"Xabc\""},
        {"insert(\"abc\", \"X\", 2)", "\"aXbc\""},
        {"insert(\"\", \"X\", 5)", "\"X\""},
        {"maxval(copy(\"5\", 1, 1, 1, 1, 9), 3)", "5"},
        {"maxval((2,3), 1)", "3"},
    });
}

// A value outside 32-bit integers is refused where an integer is needed: -2147483648 div -1 would
// be 2147483648, and 1e10 div 2, char(1e20), trunc(1e30) and numbase(3e9, 2) fail the same way,
// while -2147483648 div 2 stays valid because -1073741824 fits.
TEST_F(FormulaFunctionsTest, FaultsEndInAnError) {
    ExpectAll({
        // A "," outside the argument list of a function of several arguments.
        {"(1,2)", "", "invalid formule"},
        {"sin(1,2)", "", "invalid formule"},
        {"maxval(sin(1,2), 3)", "", "invalid formule"},
        {"numbase(-5, 2)", "", "invalid formule"},
        {"replace(\"aaa\", \"\", \"b\")", "", "invalid formule"},
        {"pos(\"\", \"abc\")", "", "invalid formule"},
        {"lastday(-700000)", "", "invalid formule"},
        {"lastday(3000000)", "", "invalid formule"},
        {"(-2147483648) div (-1)", "", "invalid formule"},
        {"(-2147483648) mod (-1)", "", "invalid formule"},
        {"(-2147483648) div 2", "-1073741824"},
        {"7 mod 0", "", "invalid formule"},
        {"1e10 div 2", "", "invalid formule"},
        {"char(1e20)", "", "invalid formule"},
        {"trunc(1e30)", "", "invalid formule"},
        {"numbase(3e9, 2)", "", "invalid formule"},
        {"iff(1e300, 1, 2)", "", "invalid formule"},
        {"sqrt(-1)", "", "invalid formule"},
        {"ln(0)", "", "invalid formule"},
        {"ln(-1)", "", "invalid formule"},
        {"exp(100000)", "", "invalid formule"},
        {"1e4000*1e4000", "", "invalid formule"},
        {"1e5000+0", "", "invalid formule"},
        {"arcsin(2)", "", "invalid formule"},
        {"arccos(-1.5)", "", "invalid formule"},
        {"ctg(0)", "", "invalid formule"},
        {"cth(0)", "", "invalid formule"},
        {"th(100000)", "", "invalid formule"},
        {"0^(-1)", "", "invalid formule"},
        {"(-8)^0.5", "", "invalid formule"},
        {"10^5000", "", "invalid formule"},
        {"stamptostr(1e10)", "", "invalid formule"},
        {"strtostamp(\"10000/1/1\")", "", "invalid formule"},
    });
}

// Large digits with a small exponent are still too large.
TEST_F(FormulaFunctionsTest, NumberBeyondTheRangeIsAFault) {
    // 5000 zeros followed by e-10 make 1e4990, which is beyond the range; 1000000e-4936 is
    // 1e-4930, which is inside it and prints as 0.
    std::string large = "\"1" + std::string(5000, '0') + "e-10\" * 1";
    ExpectAll({{large.c_str(), "", "invalid formule"}, {"\"1000000e-4936\" * 1", "0"}});
}

// Each replace doubles the text: 2^21 characters are refused, not built.
TEST_F(FormulaFunctionsTest, TextsThatGrowWithoutBoundAreRefused) {
    // Starting from "a", each loop wraps the formula in one more replace, so 21 loops ask for 2^21
    // characters while the formula text itself grows only linearly.
    std::string doubling = "\"a\"";
    for (int i = 0; i < 21; ++i) doubling = "replace(" + doubling + ", \"a\", \"aa\")";
    // Wrapped in length, a text that did get built would show up only as a number, so the row
    // checks the error alone.
    std::string lengthOf = "length(" + doubling + ")";
    ExpectAll({{lengthOf.c_str(), "", "invalid formule"}});
}

TEST_F(FormulaFunctionsTest, FirstErrorWins) {
    // Both runs share one evaluator. zz is the first unknown name, so foo is never reported.
    TCalcul calc;
    Expect(calc, {"zz + foo", "", "Unknown variable:zz"});
    // A new calculation starts without the old error.
    Expect(calc, {"1+1", "2"});
}

}  // namespace
