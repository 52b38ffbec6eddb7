#pragma once
// Numbers shown to the operator in fixed notation with a limited number of
// significant digits, the way the preview's facts and report show sizes,
// resolutions and coordinates: the value is rounded once (half up, on its
// 17 significant digits, as Format does) to at most `precision` significant
// digits and at most `digits` decimals, then written with exactly `digits`
// decimals in the user's decimal separator. A value with more integer
// digits than `precision` is written in scientific notation instead
// ("1.2346E5").
//
//   FixedFloatText(1234.5678, 5, 2) == "1234.60"
//   FixedFloatText(4.5, 5, 2)       == "4.50"
//   FixedFloatText(17.35, 5, 1)     == "17.4"
//   FixedFloatText(123456.0, 5, 1)  == "1.2346E5"
#include <string>

std::string FixedFloatText(double value, int precision, int digits);
