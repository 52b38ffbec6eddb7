// The arithmetic operators. Operands are evaluated once each, left before
// right, so that a definition on the left is in place for the right.
#include "Service/Formula/Calc.h"

#include "Service/Formula/CalcFault.h"
#include "Service/Formula/CalcNode.h"

#include <climits>
#include <cmath>

using namespace calc;

namespace {

// Base to an integral power by repeated squaring (negative bases work).
long double IntPower(long double base, long double exponent) {
    unsigned long long n = static_cast<unsigned long long>(std::fabs(exponent));
    long double result = 1;
    for (long double b = base; n != 0; n >>= 1, b *= b)
        if (n & 1) result *= b;
    return exponent < 0 ? 1 / result : result;
}

long double Power(long double base, long double exponent) {
    if (exponent == 0) return 1;
    if (base == 0 && exponent > 0) return 0;
    if (exponent == std::trunc(exponent) && std::fabs(exponent) <= INT_MAX) return IntPower(base, exponent);
    if (base <= 0) RaiseCalcFault("power of a negative number");
    return std::exp(exponent * std::log(base));
}

}  // namespace

std::string TCalcul::EvaluateArithmetic(TCalcNode* node) {
    if (node->Op == opNegate) {
        std::string x = Evaluate(node->Left);
        if (FError) return {};
        return NumberToText(-TextToNumber(x));
    }
    std::string left = Evaluate(node->Left);
    std::string right = Evaluate(node->Right);
    if (FError) return {};
    if (node->Op == tkDivide) {
        // A divisor near zero gives 0 and leaves the dividend unread.
        long double divisor = TextToNumber(right);
        if (FError) return {};
        if (std::fabs(divisor) < 1e-8L) return "0";
        return NumberToText(TextToNumber(left) / divisor);
    }
    long double a = TextToNumber(left);
    long double b = TextToNumber(right);
    if (FError) return {};
    switch (node->Op) {
    case tkPlus: return NumberToText(a + b);
    case tkMinus: return NumberToText(a - b);
    case tkMultiply: return NumberToText(a * b);
    default: return NumberToText(Power(a, b));
    }
}

// "div" and "mod" on 32-bit integers, truncating toward zero.
std::string TCalcul::EvaluateIntegerDivision(TCalcNode* node) {
    std::string left = Evaluate(node->Left);
    std::string right = Evaluate(node->Right);
    int32_t divisor = TextToInteger(right);
    if (FError) return {};
    if (divisor == 0) {
        if (node->Op == opDiv) return "0";
        RaiseCalcFault("remainder by zero");
    }
    int32_t dividend = TextToInteger(left);
    if (FError) return {};
    if (dividend == INT32_MIN && divisor == -1) RaiseCalcFault("integer overflow");
    return std::to_string(node->Op == opDiv ? dividend / divisor : dividend % divisor);
}
