/*
 * Checks that FixedFloatText first rounds a double to a given count of significant digits (half
 * up), then writes it with a fixed count of decimals. It switches to an exponent form when the
 * integer part needs more digits than that count, and it takes its decimal separator from the
 * global locale settings.
 */
#include "core/FixedFloat.h"

#include "platform/Locale.h"

#include <gtest/gtest.h>

// Rounded to the significant digits first (half up), then padded with zeros
// to the decimals; too many integer digits give scientific notation.
TEST(FixedFloat, SignificantDigitsThenDecimals) {
    // precision is the count of significant digits and digits the count of decimals. For example,
    // 1234.5678 at 5 significant digits rounds to 1234.6 and is padded to "1234.60". 99999.5
    // rounds up to 100000, whose six integer digits exceed 5, so it is written "1E5".
    const struct {
        double value;
        int precision, digits;
        const char* text;
    } cases[] = {
        {4.5, 5, 2, "4.50"},
        {1234.5678, 5, 2, "1234.60"},
        {12345.678, 5, 1, "12346.0"},
        {0.004, 5, 2, "0.00"},
        {0.005, 5, 2, "0.01"},
        {1.4999999, 5, 2, "1.50"},
        {99999.5, 5, 1, "1E5"},
        {123456.0, 5, 1, "1.2346E5"},
        {5656471.1204, 7, 1, "5656471.0"},
        {4289423.409, 7, 1, "4289423.0"},
        {172.83, 5, 1, "172.8"},
        {0, 5, 1, "0.0"},
        {-17.35, 5, 1, "-17.4"},
        {150.0, 5, 0, "150"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedFloatText(c.value, c.precision, c.digits), c.text) << c.value;
}

TEST(FixedFloat, UsesTheUsersDecimalSeparator) {
    TLocaleSettings comma;
    comma.DecimalSeparator = ',';
    // Locale settings are process-wide, so the defaults are set back at the end for the tests that
    // follow.
    SetLocaleSettings(comma);
    EXPECT_EQ(FixedFloatText(4.5, 5, 2), "4,50");
    EXPECT_EQ(FixedFloatText(123456.0, 5, 1), "1,2346E5");
    SetLocaleSettings(TLocaleSettings{});
}
