// Number masks of label values.
#include "Service/VectorMap/FormatFloat.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The mask, the value, and the text FormatFloat is expected to give.
struct TMaskCase {
    std::string mask;
    double value;
    std::string text;
};

// Prints the mask in quotes and the value, so a failing case can be told apart.
void PrintTo(const TMaskCase& c, std::ostream* os) { *os << '"' << c.mask << "\" " << c.value; }

class FormatFloatTest : public ::testing::TestWithParam<TMaskCase> {};

TEST_P(FormatFloatTest, AppliesTheMask) { EXPECT_EQ(FormatFloat(GetParam().mask, GetParam().value), GetParam().text); }

// Cases cover rounding halves up, no "-0.00" for tiny negatives, "0" padding, optional "#" digits,
// grouping with a space, ";" sections for negative and zero values, quoted literal text, exponent
// forms, and an empty mask giving the general format.
INSTANTIATE_TEST_SUITE_P(
    Masks, FormatFloatTest,
    ::testing::Values(TMaskCase{"0.00", 2, "2.00"}, TMaskCase{"0.00", 1.125, "1.13"}, TMaskCase{"0.00", -0.004, "0.00"},
                      TMaskCase{"0.00", -12.345, "-12.35"}, TMaskCase{"000", 7, "007"}, TMaskCase{"000", 12345, "12345"},
                      TMaskCase{"0", 2.5, "3"}, TMaskCase{"#.##", 0.5, ".5"}, TMaskCase{"0.##", 2, "2"},
                      TMaskCase{"0.0#", 2.125, "2.13"}, TMaskCase{"#,##0.0", 1234567.25, "1 234 567.3"},
                      TMaskCase{"0.00;(0.00);zero", -3, "(3.00)"}, TMaskCase{"0.00;(0.00);zero", 0, "zero"},
                      TMaskCase{"\"X=\"0.0", 5, "X=5.0"}, TMaskCase{"0.00E+00", 12345, "1.23E+04"},
                      TMaskCase{"0.0E-0", 0.00012, "1.2E-4"}, TMaskCase{"", 0.1, "0.1"}, TMaskCase{"", -2.5, "-2.5"}));

}  // namespace
