/*
 * Converts between the formula language's number text and long double. ReadCalcNumber checks the
 * shape by hand and rebuilds a plain string for std::from_chars. When that string is out of range,
 * it decides between overflow and zero from where the first significant digit stands.
 * CalcNumberToText prints fixed with twelve decimals, then strips the zeros.
 */
#include "Service/Formula/CalcNumberText.h"

#include "Service/Formula/CalcFault.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipDigits(std::string_view s, size_t i) {
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i;
}

// Roughly the power of ten of the first significant digit, saturated; only
// its sign matters.
long long DecimalMagnitude(const std::string& mantissa, const std::string& fraction, const std::string& exponent,
                           bool negativeExponent) {
    long long e = 0;
    // The exponent saturates at 1e9, so a long run of exponent digits cannot overflow e.
    for (char c : exponent) e = std::min(e * 10 + (c - '0'), 1000000000LL);
    if (negativeExponent) e = -e;
    size_t first = mantissa.find_first_not_of('0');
    // A nonzero integer part counts its digits from the first nonzero one: "00123" with e = 2
    // gives 3 + 2 = 5, which is large.
    if (first != std::string::npos) return e + static_cast<long long>(mantissa.size() - first);
    size_t firstFraction = fraction.find_first_not_of('0');
    // An all-zero number returns -1, so it counts as small and never as overflow.
    if (firstFraction == std::string::npos) return -1;  // zero
    // A fraction "0005" with exponent -4000 has its first nonzero digit at index 3, giving -4003,
    // which is small.
    return e - static_cast<long long>(firstFraction);
}

}  // namespace

TCalcNumberRead ReadCalcNumber(std::string_view s, long double& value) {
    value = 0;
    size_t i = 0;
    bool negative = false;
    // The sign is taken off here because from_chars takes no "+"; it is applied again at the end.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    size_t intBegin = i;
    i = SkipDigits(s, i);
    std::string mantissa(s.substr(intBegin, i - intBegin));
    bool point = i < s.size() && s[i] == '.';
    std::string fraction;
    if (point) {
        size_t fracBegin = ++i;
        i = SkipDigits(s, i);
        fraction = std::string(s.substr(fracBegin, i - fracBegin));
    }
    // A lone "." gets past this check because point is set, and it is read as "0.0".
    if (mantissa.empty() && fraction.empty() && !point) return TCalcNumberRead::Invalid;
    bool negativeExponent = false;
    std::string exponent;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
        size_t expBegin = i;
        i = SkipDigits(s, i);
        // "5e" and "5e+" are rejected: an exponent mark needs a digit.
        if (i == expBegin) return TCalcNumberRead::Invalid;
        exponent = std::string(s.substr(expBegin, i - expBegin));
    }
    // Anything left over, such as a trailing blank, makes the whole text invalid.
    if (i != s.size()) return TCalcNumberRead::Invalid;

    // from_chars wants no "+" and at least one digit before the exponent.
    std::string normal = (mantissa.empty() ? "0" : mantissa) + "." + (fraction.empty() ? "0" : fraction);
    // For example, ".5e-3" becomes "0.5e-3".
    if (!exponent.empty()) normal += (negativeExponent ? "e-" : "e") + exponent;
    long double v = 0;
    auto r = std::from_chars(normal.data(), normal.data() + normal.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large or too small: the place of the first significant digit tells.
        if (DecimalMagnitude(mantissa, fraction, exponent, negativeExponent) > 0) return TCalcNumberRead::Overflow;
        // Underflow reads as zero, with the sign from the input still applied below.
        v = 0;
    } else if (r.ec != std::errc() || r.ptr != normal.data() + normal.size()) {
        return TCalcNumberRead::Invalid;
    }
    value = negative ? -v : v;
    return TCalcNumberRead::Ok;
}

std::string CalcNumberToText(long double x) {
    if (!std::isfinite(x)) RaiseCalcFault("number out of range");
    // The largest long double has 4933 integer digits.
    std::vector<char> buf(5000);
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, 12);
    std::string text(buf.data(), r.ptr);
    while (text.size() > 1 && text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
    // Then "6.0" becomes "6".
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
    // A tiny negative value gives "-0.000000000000", then "-0.0", then "-0", which turns into "0".
    if (text == "-0") text = "0";
    return text;
}
