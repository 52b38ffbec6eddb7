/*
 * Turns a double into fixed-notation text with a bounded number of significant digits. Decimal
 * writes the magnitude with 17 significant digits through to_chars, strips the point and rounds
 * half up once, keeping whichever is tighter: precision significant digits or decimals places
 * after the point. FixedFloatText then lays those digits out, filling places beyond them with
 * zeros through DigitAt, or switches to scientific notation when the integer part needs more
 * digits than precision.
 */
#include "core/FixedFloat.h"

#include "platform/Locale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

struct TDecimal {
    std::string digits;  // no leading zeros; empty for zero
    int exponent = 0;
};

// |value| = 0.d1 d2 d3 ... x 10^exponent, rounded half up once, to at most
// `precision` significant digits and at most `decimals` after the point.
TDecimal Decimal(double value, int precision, int decimals) {
    TDecimal d;
    if (value == 0) return d;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 16);
    const std::string text(buf, res.ptr);
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.digits += text[i];
    // to_chars gives d.ddd e N, which equals 0.dddd times 10^(N+1), so 1234.5678 gets exponent 4.
    d.exponent = std::atoi(text.c_str() + e + 1) + 1;
    // With precision 5 and decimals 2, 1234.5678 keeps min(5, 4 + 2) = 5 digits, 12346, written as
    // 1234.60.
    const int keep = std::min(precision, d.exponent + decimals);
    if (keep < 0) return TDecimal{};
    if (static_cast<int>(d.digits.size()) > keep) {
        bool up = d.digits[static_cast<size_t>(keep)] >= '5';
        d.digits.resize(static_cast<size_t>(keep));
        for (int i = keep - 1; up && i >= 0; --i) {
            char& c = d.digits[static_cast<size_t>(i)];
            up = c == '9';
            c = up ? '0' : static_cast<char>(c + 1);
        }
        // Also reached with keep 0: 0.006 with 2 decimals has exponent -2, keeps no digit, rounds
        // up and becomes digits 1 with exponent -1, that is 0.01.
        if (up) {  // 999.. became 1000..
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.exponent = 0;
    return d;
}

char DigitAt(const TDecimal& d, int i) {
    return i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0';
}

}  // namespace

std::string FixedFloatText(double value, int precision, int digits) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    const char separator = LocaleSettings().DecimalSeparator;
    const TDecimal d = Decimal(value, precision < 1 ? 1 : precision, digits < 0 ? 0 : digits);
    const std::string sign = value < 0 && !d.digits.empty() ? "-" : "";
    if (d.exponent > precision) {
        std::string text = sign + d.digits.substr(0, 1);
        if (d.digits.size() > 1) text += separator + d.digits.substr(1);
        return text + "E" + std::to_string(d.exponent - 1);
    }
    std::string text = sign;
    for (int i = 0; i < d.exponent; ++i) text += DigitAt(d, i);
    if (d.exponent <= 0) text += '0';
    if (digits > 0) {
        text += separator;
        for (int i = 0; i < digits; ++i) text += DigitAt(d, d.exponent + i);
    }
    return text;
}
