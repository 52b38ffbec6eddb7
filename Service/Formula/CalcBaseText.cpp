/*
 * Converts non-negative 32-bit integers to and from digit texts in bases 2 to 16. IntToBaseText
 * collects digits least significant first and then reverses them. BaseTextToInt upper-cases the
 * text, drops leading zeros and adds up each digit times its positional power, returning -1 as
 * soon as a power or the total passes INT32_MAX.
 */
#include "Service/Formula/CalcBaseText.h"

#include "platform/Cp1251.h"

#include <cmath>

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string IntToBaseText(int32_t value, int base) {
    if (base < 2 || base > 16 || value < 0) return {};
    if (value == 0) return "0";
    std::string reversed;
    // Example: 10 in base 2 yields digits 0, 1, 0, 1, which are reversed to "1010".
    for (int32_t v = value; v != 0 && reversed.size() < 32; v /= base) reversed += kDigits[v % base];
    return std::string(reversed.rbegin(), reversed.rend());
}

int32_t BaseTextToInt(std::string_view text, int base) {
    if (base < 2 || base > 16) return -1;
    std::string s = Cp1251UpperString(text);
    // A text of zeros alone becomes empty here, so the result is 0.
    s.erase(0, s.find_first_not_of('0'));
    int64_t sum = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        int digit = DigitValue(s[i]);
        if (digit < 0) return -1;
        if (digit == 0) continue;
        // The power in floating point, nudged up before truncation so that
        // an inexact result cannot lose one.
        long double power = std::pow(static_cast<long double>(base), static_cast<long double>(s.size() - 1 - i)) + 0.1L;
        if (power > INT32_MAX) return -1;
        sum += digit * static_cast<int64_t>(power);
        if (sum > INT32_MAX) return -1;
    }
    return static_cast<int32_t>(sum);
}
