#pragma once
// Numbers as the formula language writes and reads them.
#include <string>
#include <string_view>

enum class TCalcNumberRead { Ok, Invalid, Overflow };

// Reads a decimal number: an optional sign, digits, optionally "." and
// digits, optionally "e" or "E" with an optional sign and at least one digit.
// Digits may be missing on either side of the point (".5", "5.", and a lone
// "." reads as 0). Nothing else may stand in `s` (no blanks, no ",").
// A value beyond the extended range is Overflow; one too small to hold is 0.
TCalcNumberRead ReadCalcNumber(std::string_view s, long double& value);

// Fixed notation rounded at the twelfth decimal, trailing zeros and a bare
// ".0" removed: 6, 2.5, 0.333333333333, 1e-13 gives 0. A value that rounds
// to zero carries no sign. NaN and infinity raise ECalcFault: they come only
// from an overflow or an operation outside its domain.
std::string CalcNumberToText(long double x);
