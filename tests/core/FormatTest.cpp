/*
 * Tests Format, a printf-like formatter over TVarRec argument lists. It covers integer, hex,
 * string, fixed, exponent, general and number conversions, with width, precision, index and star
 * forms. It checks the locale's separators and checks that EConvertError is raised for arguments
 * that do not match their conversion. Tests that need a comma decimal separator use the
 * CommaLocale fixture, which sets the global locale settings before each test and restores the
 * defaults after it.
 */
#include "core/Format.h"

#include "core/Exception.h"
#include "platform/Locale.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const char* pattern;
    std::initializer_list<TVarRec> args;
    const char* expected;
};

// Sets a comma as the decimal separator and a space as the thousand separator, then puts the
// defaults back in TearDown, because the settings are global.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        TLocaleSettings s;
        s.DecimalSeparator = ',';
        s.ThousandSeparator = ' ';
        SetLocaleSettings(s);
    }
    void TearDown() override { SetLocaleSettings(TLocaleSettings{}); }
};

}  // namespace

TEST(Format, MessageTextForms) {
    // Another test may have left the global settings changed, so the defaults are set first.
    SetLocaleSettings(TLocaleSettings{});
    // Some cases show the less common forms. In "%1:s %0:s %s" the plain %s carries on after the
    // last index used, so it takes argument 1 again. "%*d" takes its width, 5, from the first
    // argument. Under the default settings "%n" groups thousands with a space and keeps two
    // decimals.
    const FormatCase cases[] = {
        {"Обрабатывается файл: %s", {"/a/b.tif"}, "Обрабатывается файл: /a/b.tif"},
        {"Найдено файлов для обработки: %d", {12}, "Найдено файлов для обработки: 12"},
        {"%4.2f м", {1.5}, "1.50 м"},
        {"%4.2f", {0.125}, "0.13"},           // half up on the decimal digits
        {"%4.2f", {2.675}, "2.67"},           // 2.67499999... stays down
        {"%.0f", {-0.4}, "0"},  // no negative zero
        {"%8.3f|", {-3.14159}, "  -3.142|"},
        {"%f", {1234.0}, "1234.00"},
        {"%-6d|", {42}, "42    |"},
        {"%6d|", {-42}, "   -42|"},
        {"%.5d", {42}, "00042"},
        {"%x", {255}, "FF"},
        {"%.4x", {26}, "001A"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%s%%", {"50"}, "50%"},
        {"%5s|%-5s|", {"ab", "cd"}, "   ab|cd   |"},
        {"%3s|", {"ёжик"}, "ёжик|"},            // width counts characters
        {"%.2s", {"абв"}, "аб"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"%*d", {5, 7}, "    7"},
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%.3e", {-0.00012345}, "-1.23E-004"},
        {"%g", {0.5}, "0.5"},
        {"%g", {200.0}, "200"},
        {"%g", {1e-7}, "1E-7"},
        {"%g", {0.00001}, "1E-5"},
        {"%g", {0.0001}, "0.0001"},
        {"%g", {-2.5e20}, "-2.5E20"},
        {"%n", {1234567.891}, "1 234 567.89"},
        {"%d%s", {1, ""}, "1"},
    };
    // The pattern is streamed after each check so that a failure names its case.
    for (const auto& c : cases) EXPECT_EQ(Format(c.pattern, c.args), c.expected) << c.pattern;
}

TEST_F(CommaLocale, UsesTheLocaleDecimalSeparator) {
    EXPECT_EQ(Format("%4.2f", {1.5}), "1,50");
    EXPECT_EQ(Format("%g", {0.25}), "0,25");
    // FormatWithSeparator overrides the locale's separator for this one call.
    EXPECT_EQ(FormatWithSeparator("%.3f", {12.5}, '.'), "12.500");
}

// No conversions are made between kinds: a string is refused by %d, and an integer is refused by
// %s and %f. Too few arguments, a lone "%" and an unknown conversion letter also raise
// EConvertError.
TEST(Format, MismatchedArgumentsRaise) {
    EXPECT_THROW(Format("%d", {"text"}), EConvertError);
    EXPECT_THROW(Format("%s", {1}), EConvertError);
    EXPECT_THROW(Format("%f", {1}), EConvertError);
    EXPECT_THROW(Format("%s %s", {"one"}), EConvertError);
    EXPECT_THROW(Format("%", {}), EConvertError);
    EXPECT_THROW(Format("%q", {1}), EConvertError);
}
