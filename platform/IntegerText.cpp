/*
 * Reads a 32-bit integer from text: the sign and the "$" or "0x" prefix by hand, the digits by
 * std::from_chars into a 64-bit value, and the range last.
 */
#include "platform/IntegerText.h"

#include <charconv>

namespace {

bool IsDigitOf(char c, int base) {
    if (c >= '0' && c <= '9') return true;
    return base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

}  // namespace

bool ParseInt32(std::string_view text, int32_t& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // from_chars would take a second sign.
    if (i >= text.size() || !IsDigitOf(text[i], base)) return false;
    int64_t v = 0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), v, base);
    // The digits must reach the text's end, so "12z" is refused, as is a value too large for 64
    // bits.
    if (error != std::errc() || end != text.data() + text.size()) return false;
    if (negative) v = -v;
    // This is applied after the sign, so "$80000000" (2147483648) becomes -2147483648, while
    // "-$FFFFFFFF" stays -4294967295 and fails the range check.
    if (base == 16 && v > INT32_MAX && v <= int64_t{UINT32_MAX}) v = static_cast<int32_t>(static_cast<uint32_t>(v));
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}
