#pragma once
// Number masks as the platform's FormatFloat reads them: label values are
// shown with masks like "0.00", "000" or "#,##0.0".
//
//   0      a digit, shown also when it is a leading or trailing zero
//   #      a digit, left out when it is a leading or trailing zero
//   .      the decimal point (the user's decimal separator); only the first
//   ,      anywhere before the point: thousand separators (the user's)
//   E+ E-  e+ e-  scientific notation; the "0"s after it give the least
//          number of exponent digits, "+" also shows positive exponents
//   "xx" 'xx'  literal text; any other character is copied as it is
//   ;      separates sections for positive, negative and zero values
// An empty mask (or an empty section for positive values) gives the general
// format with up to 15 significant digits. Digits are rounded half away
// from zero on the value's 17 significant digits.
#include <string>

std::string FormatFloat(const std::string& mask, double value);
