// Functions of one number. An argument outside a function's domain, and any
// result beyond the extended range, ends the calculation with the generic
// error.
#include "Service/Formula/Calc.h"

#include "Service/Formula/CalcFault.h"

#include <cmath>
#include <numbers>

namespace {

long double Checked(bool inDomain, long double value) {
    if (!inDomain) RaiseCalcFault("argument out of range");
    return value;
}

long double Cotangent(long double x) {
    long double t = std::tan(x);
    return Checked(t != 0, 1 / t);
}

// sh, ch, th and cth from e^x and e^-x, as the language defines them (an
// overflow of either ends the calculation, also where the quotient would be
// finite).
long double Hyperbolic(int32_t op, long double x) {
    const long double ePlus = std::exp(x), eMinus = std::exp(-x);
    switch (op) {
    case 24: return (ePlus - eMinus) / 2;
    case 25: return (ePlus + eMinus) / 2;
    case 26: return (ePlus - eMinus) / (ePlus + eMinus);
    default: return (ePlus + eMinus) / (ePlus - eMinus);
    }
}

}  // namespace

std::string TCalcul::MathFunction(int32_t op, const std::string& text) {
    long double x = TextToNumber(text);
    if (FError) return {};
    switch (op) {
    case 11: return NumberToText(std::cos(x));
    case 12: return NumberToText(std::sin(x));
    case 13: return NumberToText(std::tan(x));
    case 14: return NumberToText(Cotangent(x));
    case 15: return NumberToText(std::fabs(x));
    case 16: return x < -1e-7L ? "-1" : x > 1e-8L ? "1" : "0";  // the two bounds differ
    case 17: return NumberToText(Checked(x >= 0, std::sqrt(x)));
    case 18: return NumberToText(Checked(x > 0, std::log(x)));
    case 19: return NumberToText(std::exp(x));
    case 20: return NumberToText(Checked(x >= -1 && x <= 1, std::asin(x)));
    case 21: return NumberToText(Checked(x >= -1 && x <= 1, std::acos(x)));
    case 22: return NumberToText(std::atan(x));
    case 23: return NumberToText(std::numbers::pi_v<long double> / 2 - std::atan(x));
    case 24: case 25: case 26: case 27: return NumberToText(Hyperbolic(op, x));
    case 28: return x < 0 ? "0" : "1";
    case 33: return NumberToText(x - std::trunc(x));
    case 34: return std::to_string(CheckedTruncToInt64(x));
    default: return x < 1 ? "1" : "0";  // 47, "not("
    }
}
